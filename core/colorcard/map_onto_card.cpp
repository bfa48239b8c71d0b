/*
 * Makes a new indexed design from a picture by giving each pixel the number of a nearby colour on
 * an existing card. The card's colour data is first copied onto a blank raster, so the indices the
 * mapper writes mean the same colours in both designs. A failure returns null with a message, and
 * a half-made design is freed by its unique_ptr.
 */
#include "core/colorcard/map_onto_card.h"

#include <algorithm>
#include <vector>

#include "core/imaging/color_mapping.h"

namespace nilgo {

std::unique_ptr<DesignImage> BlankDesignOnCard(const DesignImage& card, int width, int height,
                                               std::string& error) {
  auto design = std::make_unique<DesignImage>();
  if (!design->Create(width, height, 8)) {
    error = design->GetLastError();
    return nullptr;
  }
  design->SetNumColors(card.GetNumColors());
  for (int i = 0; i < card.GetNumColors(); ++i) design->SetPaletteColor(i, card.GetPaletteColor(i));
  design->colorNames = card.colorNames;
  design->colorMaterials = card.colorMaterials;
  design->SetXDPM(card.GetXDPM());
  design->SetYDPM(card.GetYDPM());
  return design;
}

std::unique_ptr<DesignImage> MapPictureOntoCard(const DesignImage& picture, CDemoDoc& card,
                                                std::string& error) {
  const DesignImage* cardImage = card.Background();
  if (!cardImage || !cardImage->IsIndexed()) {
    error = "a true-colour picture has no colour card";
    return nullptr;
  }
  // Has to precede the mapper, which is built from activeColors. This refresh is why the card
  // document is taken as non-const.
  card.Slot(0).RebuildActiveColors();
  CardColorMapper mapper(*cardImage, card.Slot(0).activeColors, card.metric);
  if (!mapper.HasEligible()) {
    error = "the colour card has no colour";
    return nullptr;
  }
  auto design = BlankDesignOnCard(*cardImage, picture.GetWidth(), picture.GetHeight(), error);
  if (!design) return nullptr;
  const int w = picture.GetWidth();
  if (picture.GetBpp() == 24) {
    for (int y = 0; y < picture.GetHeight(); ++y) mapper.MapBgrRow(picture.RawRow(y), w, design->RawRow(y));
  } else {
    // Other depths are mapped in one go into a buffer with exactly w indices per row, then copied
    // row by row.
    std::vector<uint8_t> indices;
    mapper.MapPicture(picture, indices);
    for (int y = 0; y < picture.GetHeight(); ++y)
      std::copy_n(indices.data() + size_t(y) * w, w, design->RawRow(y));
  }
  design->RebuildColorCard();
  return design;
}

}  // namespace nilgo
