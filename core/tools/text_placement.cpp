#include "core/tools/text_placement.h"

#include <algorithm>
#include <optional>

#include "core/imaging/color_mapping.h"

namespace nilgo {

namespace {

// One channel of src laid over dst with coverage a (0..255), rounded to the nearest value.
uint8_t Over(uint8_t src, uint8_t dst, int a) {
  return uint8_t((src * a + dst * (255 - a) + 127) / 255);
}

}  // namespace

bool PlaceKnotPicture(CDemoDoc& doc, const KnotPicture& picture, int x, int y, Prompt& prompt) {
  LayerSlot& slot = doc.ActiveSlot();
  DesignImage* image = slot.image.get();
  if (!image || !image->IsValid() || picture.IsEmpty()) return false;
  if (picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4) return false;

  // The mapper caches colour -> card entry, so a large lettering costs a look-up per knot.
  std::optional<CardColorMapper> mapper;
  if (image->IsIndexed()) {
    mapper.emplace(*image, slot.activeColors, doc.metric);
    if (!mapper->HasEligible()) {
      prompt.Message(kNoColorChosenMessage);
      return false;
    }
  }

  // Picture pixel (c, r) lies on layer knot (x0 + c, y0 - r): rows run down from row y0.
  const int x0 = x - slot.offsetX, y0 = y - slot.offsetY;
  const int c0 = std::max(0, -x0), c1 = std::min(picture.width, image->GetWidth() - x0);
  const int r0 = std::max(0, y0 - (image->GetHeight() - 1)), r1 = std::min(picture.height, y0 + 1);
  if (c0 >= c1 || r0 >= r1) return false;
  auto pixel = [&](int c, int r) { return &picture.rgba[(size_t(r) * picture.width + c) * 4]; };
  bool drawn = false;
  for (int r = r0; r < r1 && !drawn; ++r)
    for (int c = c0; c < c1 && !drawn; ++c) drawn = pixel(c, r)[3] != 0;
  if (!drawn) return false;

  UndoStep step(doc);
  for (int r = r0; r < r1; ++r) {
    const int ky = y0 - r;
    for (int c = c0; c < c1; ++c) {
      const uint8_t* p = pixel(c, r);
      const int a = p[3];
      if (a == 0) continue;
      const int kx = x0 + c;
      uint32_t color = MakeColor(p[0], p[1], p[2]);
      if (a < 255) {
        const uint32_t under = image->GetPixelColor(kx, ky);
        color = MakeColor(Over(p[0], ColorR(under), a), Over(p[1], ColorG(under), a),
                          Over(p[2], ColorB(under), a));
      }
      if (mapper)
        image->SetPixelIndex(kx, ky, uint8_t(mapper->Map(color)));
      else
        image->SetPixelColor(kx, ky, color);
    }
  }
  doc.NotifyKnots(KnotBox{x + c0, y - r0, x + c1 - 1, y - (r1 - 1)});
  return true;
}

}  // namespace nilgo
