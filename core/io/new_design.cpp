#include "core/io/new_design.h"

namespace nilgo {

std::unique_ptr<CDemoDoc> MakeNewDesign(const DimensionsDialogState& confirmed,
                                        uint32_t activeColor) {
  auto image = std::make_unique<DesignImage>();
  if (!image->Create(confirmed.Width(), confirmed.Height(), 8)) return nullptr;
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  DesignImage& design = *doc->Background();
  design.SetXDPM(int(confirmed.Density()));
  design.SetYDPM(int(confirmed.Density()));
  doc->carpetName = confirmed.CarpetName();
  doc->carpetNameLatin = confirmed.CarpetNameLatin();
  // The active colour carries no reserved byte, so it can never read as an empty slot.
  const int slot = doc->AddColor(activeColor & 0xFFFFFFu);
  for (int y = 0; y < design.GetHeight(); ++y)
    for (int x = 0; x < design.GetWidth(); ++x) design.SetPixelIndex(x, y, uint8_t(slot));
  doc->RebuildColorCard();
  doc->SetModifiedFlag(true);
  return doc;
}

}  // namespace nilgo
