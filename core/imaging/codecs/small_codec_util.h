#pragma once
// The few raster helpers the small codecs share (TGA, PCX, PNM, RAS, WBMP, ICO, SKA, PGX,
// JPEG 2000). Every reader goes through ByteReader (util/byte_io.h), so a truncated or hostile
// file can only make a read fail, never make it run past the buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/util/byte_io.h"

namespace nilgo::codec_util {

// The byte reader and writers every codec uses and the raster limit, under the codecs' own names.
using nilgo::ByteReader;
using nilgo::kMaxPixels;
using nilgo::PutU16Be;
using nilgo::PutU16Le;
using nilgo::PutU32Be;
using nilgo::PutU32Le;
using nilgo::PutU8;
using nilgo::ReadDecimal;

// Creates the frame a reader fills, after the size checks every reader shares. The caller has
// already checked that the file holds enough bytes for this raster.
bool CreateFrame(DesignImage& image, int64_t width, int64_t height, int bpp, const char* format,
                 std::string& error);

// Entries 0..count-1 of an evenly spaced grey ramp from black to white.
void SetGreyPalette(DesignImage& image, int count);

// Palette entries as plain colours: the formats that use this store no reserved byte.
inline void SetRgb(DesignImage& image, int index, uint8_t r, uint8_t g, uint8_t b) {
  image.SetPaletteColor(index, RgbQuad{b, g, r, 0});
}

// Integer luminance (Rec. 601 weights), rounded; a grey colour keeps its level exactly.
inline uint8_t Luma(uint8_t r, uint8_t g, uint8_t b) {
  return uint8_t((r * 299u + g * 587u + b * 114u + 500u) / 1000u);
}

// The colour of knot x of a row as B, G, R, through the palette for an 8-bit image.
inline void PixelBgr(const DesignImage& image, const uint8_t* row, int x, uint8_t bgr[3]) {
  if (image.GetBpp() == 8) {
    const RgbQuad q = image.GetPaletteColor(row[x]);
    bgr[0] = q.blue;
    bgr[1] = q.green;
    bgr[2] = q.red;
  } else {
    bgr[0] = row[3 * x];
    bgr[1] = row[3 * x + 1];
    bgr[2] = row[3 * x + 2];
  }
}

// Maps a sample of 0..maxValue onto 0..255, rounding; values above maxValue count as maxValue.
inline uint8_t ScaleToByte(uint32_t value, uint32_t maxValue) {
  if (maxValue == 0) return 0;
  if (value >= maxValue) return 255;
  return uint8_t((uint64_t(value) * 255 + maxValue / 2) / maxValue);
}

// Whether the image is one the writers accept: valid, 8-bit or 24-bit.
bool CheckWritable(const DesignImage& image, const char* format, std::string& error);

}  // namespace nilgo::codec_util
