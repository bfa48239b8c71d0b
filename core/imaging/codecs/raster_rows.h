#pragma once
// Row helpers the codecs share: files store rows top first, the design image bottom first,
// and formats without a palette need an 8-bit row spelled out as blue, green, red.
#include <algorithm>
#include <cstdint>

#include "core/imaging/design_image.h"

namespace nilgo::codec_rows {

// The design image row that holds the file's row r when the file lists rows top first.
inline int RowFromTop(const DesignImage& image, int r) { return image.GetHeight() - 1 - r; }

// Writes the row as blue, green, red bytes (width * 3), looking 8-bit knots up in the palette.
inline void RowAsBgr(const DesignImage& image, int y, uint8_t* out) {
  const uint8_t* row = image.RawRow(y);
  const int width = image.GetWidth();
  if (image.GetBpp() == 24) {
    std::copy(row, row + size_t(width) * 3, out);
    return;
  }
  for (int x = 0; x < width; ++x) {
    const RgbQuad q = image.GetPaletteColor(row[x]);
    out[3 * x] = q.blue;
    out[3 * x + 1] = q.green;
    out[3 * x + 2] = q.red;
  }
}

// The largest palette index a knot of an 8-bit image uses; palettes written by formats that
// forbid indexes past the palette's end must reach at least this far.
inline int MaxIndexUsed(const DesignImage& image) {
  int highest = 0;
  for (int y = 0; y < image.GetHeight() && highest < 255; ++y) {
    const uint8_t* row = image.RawRow(y);
    highest = std::max<int>(highest, *std::max_element(row, row + image.GetWidth()));
  }
  return highest;
}

}  // namespace nilgo::codec_rows
