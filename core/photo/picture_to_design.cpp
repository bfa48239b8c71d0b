/*
 * Wraps an already reduced image in a new document, taking names and metric from a true-colour
 * picture, and reads from a design's card the colours a reduction can keep. The picture must not
 * be indexed, while the card's image must be. Neither function changes the document it reads.
 */
#include "core/photo/picture_to_design.h"

#include <filesystem>

namespace nilgo {

bool CanMakeDesignFromPicture(const CDemoDoc& doc) {
  return doc.HasDesign() && doc.activeLayer == 0 && !doc.Background()->IsIndexed();
}

std::unique_ptr<CDemoDoc> MakeDesignFromPicture(const CDemoDoc& picture, DesignImage design) {
  // design is taken by value, so a caller that moved it in has lost it even when null comes back.
  if (!CanMakeDesignFromPicture(picture) || !design.IsValid() || !design.IsIndexed())
    return nullptr;
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(design)));
  doc->carpetName = picture.carpetName;
  doc->carpetNameLatin = picture.carpetNameLatin;
  doc->metric = picture.metric;
  if (!picture.path.empty()) {
    // A photo kept as a BMP has the design's natural name already: the design gets its own.
    const std::filesystem::path photo(picture.path);
    std::filesystem::path proposed = photo.parent_path() / (photo.stem().string() + ".bmp");
    if (proposed == photo) proposed = photo.parent_path() / (photo.stem().string() + kDesignSuffix);
    doc->proposedPath = proposed.string();
  } else {
    doc->proposedPath = picture.proposedPath;
  }
  doc->SetModifiedFlag(true);
  return doc;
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
  // Ticks on disabled colours don't count: a card whose only tick is on one still yields every
  // enabled colour.
  if (colours.empty()) take(false);
  return colours;
}

}  // namespace nilgo
