#include "core/photo/picture_to_design.h"

namespace nilgo {

bool CanMakeDesignFromPicture(const CDemoDoc& doc) {
  return doc.HasDesign() && doc.activeLayer == 0 && !doc.Background()->IsIndexed();
}

bool MakeDesignFromPicture(CDemoDoc& doc, DesignImage design) {
  if (!CanMakeDesignFromPicture(doc) || !design.IsValid() || !design.IsIndexed()) return false;
  UndoStep step(doc);
  *doc.Background() = std::move(design);
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintSizeOrZoom);
  return true;
}

std::vector<FixedColour> FixedColoursFromCard(const CDemoDoc& card) {
  std::vector<FixedColour> colours;
  const DesignImage* image = card.HasDesign() ? card.Background() : nullptr;
  if (!image || !image->IsIndexed()) return colours;
  const LayerSlot& slot = card.Slot(0);
  auto take = [&](bool tickedOnly) {
    for (int i = 0; i < kPaletteSize; ++i)
      if (image->colorCard[i].IsEnable() && (!tickedOnly || slot.ticked[i]))
        colours.push_back({image->GetPaletteColorValue(i) & 0xFFFFFFu, image->ColorName(i),
                           image->ColorMaterial(i)});
  };
  take(true);
  if (colours.empty()) take(false);
  return colours;
}

}  // namespace nilgo
