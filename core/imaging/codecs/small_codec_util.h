#pragma once
// Bounds-checked byte access and the few raster helpers the small codecs share (TGA, PCX, PNM,
// RAS, WBMP, ICO, SKA, PGX, JPEG 2000). Every reader goes through ByteReader, so a truncated or
// hostile file can only make a read fail, never make it run past the buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo::codec_util {

// No file of ours may ask for more knots than this (a 16384 x 16384 raster); a carpet of
// 10 m at 1000 knots per metre has 10^8 knots, well below.
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

// Reads past the end set a sticky failure flag and yield zeros, so a header can be read field
// by field and checked once with Ok().
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t pos = 0)
      : bytes_(bytes), pos_(pos <= bytes.size() ? pos : bytes.size()), ok_(pos <= bytes.size()) {}

  size_t Size() const { return bytes_.size(); }
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  bool Seek(size_t pos) {
    if (pos > bytes_.size()) return ok_ = false;
    pos_ = pos;
    return true;
  }
  bool Skip(size_t n) {
    if (n > Remaining()) return ok_ = false;
    pos_ += n;
    return true;
  }
  // The next n bytes, or nullptr (and failure) when fewer remain.
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
  }
  uint8_t U8() {
    if (pos_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[pos_++];
  }
  uint8_t Peek() const { return pos_ < bytes_.size() ? bytes_[pos_] : 0; }
  uint16_t U16Le() {
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] | p[1] << 8) : 0;
  }
  uint16_t U16Be() {
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] << 8 | p[1]) : 0;
  }
  uint32_t U32Le() {
    const uint8_t* p = Take(4);
    return p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
             : 0;
  }
  uint32_t U32Be() {
    const uint8_t* p = Take(4);
    return p ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3])
             : 0;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
  bool ok_;
};

inline void PutU8(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v)); }
inline void PutU16Le(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutU16Be(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
inline void PutU32Le(std::vector<uint8_t>& out, uint32_t v) {
  PutU16Le(out, v & 0xFFFF);
  PutU16Le(out, v >> 16);
}
inline void PutU32Be(std::vector<uint8_t>& out, uint32_t v) {
  PutU16Be(out, v >> 16);
  PutU16Be(out, v & 0xFFFF);
}

// Creates the frame a reader fills, after the size checks every reader shares. The caller has
// already checked that the file holds enough bytes for this raster.
// The decimal digits at the reader's position as one number; fails when there is no digit or
// the value passes limit, so a text header can never claim more than its caller allows.
inline bool ReadDecimal(ByteReader& in, uint32_t limit, uint32_t& value) {
  if (in.AtEnd() || in.Peek() < '0' || in.Peek() > '9') return false;
  uint64_t v = 0;
  while (!in.AtEnd() && in.Peek() >= '0' && in.Peek() <= '9') {
    v = v * 10 + (in.U8() - '0');
    if (v > limit) return false;
  }
  value = uint32_t(v);
  return true;
}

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
