/*
 * Tallies the knots of a design into the four channels through one shared helper, so indexed and
 * true-colour rasters end up counted by the same rule. An invalid image gives an all-zero result.
 */
#include "core/imaging/histogram.h"

#include <algorithm>

namespace nilgo {

uint64_t Histogram::Peak() const {
  uint64_t peak = 0;
  for (const auto* channel : {&red, &green, &blue, &brightness})
    peak = std::max(peak, *std::max_element(channel->begin(), channel->end()));
  return peak;
}

uint8_t Brightness(uint8_t r, uint8_t g, uint8_t b) {
  // The weights add up to 1000 and the 500 rounds to nearest: white gives 255500 / 1000 = 255, so
  // the result fits a byte.
  return uint8_t((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

namespace {

void Add(Histogram& h, uint8_t r, uint8_t g, uint8_t b, uint64_t count) {
  h.red[r] += count;
  h.green[g] += count;
  h.blue[b] += count;
  h.brightness[Brightness(r, g, b)] += count;
  h.knots += count;
}

}  // namespace

Histogram ComputeHistogram(const DesignImage& image) {
  Histogram h;
  if (!image.IsValid()) return h;
  const int width = image.GetWidth(), height = image.GetHeight();
  if (image.IsIndexed()) {
    std::array<uint64_t, kPaletteSize> perIndex{};
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = image.RawRow(y);
      for (int x = 0; x < width; ++x) ++perIndex[row[x]];
    }
    for (int i = 0; i < kPaletteSize; ++i) {
      if (!perIndex[i]) continue;
      const RgbQuad q = image.GetPaletteColor(i);
      Add(h, q.red, q.green, q.blue, perIndex[i]);
    }
    return h;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = image.RawRow(y);
    // Raw knots lie as blue, green, red, so red is at offset 2.
    for (int x = 0; x < width; ++x) Add(h, row[3 * x + 2], row[3 * x + 1], row[3 * x], 1);
  }
  return h;
}

}  // namespace nilgo
