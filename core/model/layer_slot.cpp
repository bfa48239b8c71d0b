/*
 * Keeps the list of eligible colours in step with the ticks and the colour card. SetTicked and
 * ClearMarks rebuild it themselves; after any direct change to ticked, image or a colour's enabled
 * state RebuildActiveColors has to run, because IsUsable relies on the stored tickFilterOn.
 */
#include "core/model/layer_slot.h"

namespace nilgo {

void LayerSlot::RebuildActiveColors() {
  activeColors.clear();
  if (!image || !image->IsIndexed()) {
    tickFilterOn = 0;
    return;
  }
  for (int i = 0; i < kPaletteSize; ++i)
    if (ticked[i] && image->colorCard[i].IsEnable()) activeColors.push_back(i);
  if (!activeColors.empty()) {
    tickFilterOn = 1;
    return;
  }
  // Ticks on disabled colours alone leave the filter off.
  tickFilterOn = 0;
  for (int i = 0; i < kPaletteSize; ++i)
    if (image->colorCard[i].IsEnable()) activeColors.push_back(i);
}

bool LayerSlot::IsUsable(int index) const {
  if (!image || index < 0 || index >= kPaletteSize) return false;
  if (!image->colorCard[index].IsEnable()) return false;
  return tickFilterOn == 0 || ticked[index] != 0;
}

void LayerSlot::SetTicked(int index, bool on) {
  if (index < 0 || index >= kPaletteSize) return;
  ticked[index] = on ? 1 : 0;
  RebuildActiveColors();
}

void LayerSlot::ClearMarks() {
  ticked.fill(0);
  listSelected.fill(0);
  RebuildActiveColors();
}

}  // namespace nilgo
