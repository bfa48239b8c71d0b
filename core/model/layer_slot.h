#pragma once
// One layer of a document: its image, where it lies on the design, and the colour-card marks
// (ticks and list selection) with the eligible colours derived from them.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

struct LayerSlot {
  std::unique_ptr<DesignImage> image;  // may be absent
  int32_t offsetX = 0;                 // in knots from the left
  int32_t offsetY = 0;                 // in knots from the bottom
  std::array<uint8_t, kPaletteSize> ticked{};
  std::array<uint8_t, kPaletteSize> listSelected{};
  // Ticked enabled colours in ascending index order; every enabled colour when none is ticked.
  std::vector<int32_t> activeColors;
  int32_t tickFilterOn = 0;

  void RebuildActiveColors();
  // Enabled and, while the tick filter is on, ticked.
  bool IsUsable(int index) const;
  void SetTicked(int index, bool on);
  void ClearMarks();
};

}  // namespace nilgo
