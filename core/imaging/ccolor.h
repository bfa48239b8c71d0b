#pragma once
// One colour-card entry: the yarn colour with its knot count and the colour values the prints
// and the lightness metric read (H, S, L bytes and C, M, Y, K), computed once by SetC.
#include <cstdint>

namespace nilgo {

// The colour value 0x69000000 marks an empty colour-card slot. In a palette it is black with the
// reserved byte 0x69, so it survives every file format that keeps the reserved byte.
inline constexpr uint32_t kDisabledColor = 0x69000000u;
inline constexpr uint8_t kDisabledReserved = 0x69;

// A palette entry as files store it: blue, green, red, reserved.
struct RgbQuad {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// Colour value layout: R in bits 0-7, G 8-15, B 16-23, D (reserved byte) 24-31.
constexpr uint32_t MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t d = 0) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(d) << 24;
}
constexpr uint8_t ColorR(uint32_t c) { return uint8_t(c); }
constexpr uint8_t ColorG(uint32_t c) { return uint8_t(c >> 8); }
constexpr uint8_t ColorB(uint32_t c) { return uint8_t(c >> 16); }
constexpr uint8_t ColorD(uint32_t c) { return uint8_t(c >> 24); }
constexpr RgbQuad QuadFromColor(uint32_t c) {
  return RgbQuad{ColorB(c), ColorG(c), ColorR(c), ColorD(c)};
}
constexpr uint32_t ColorFromQuad(RgbQuad q) { return MakeColor(q.red, q.green, q.blue, q.reserved); }

struct Hsl {
  uint8_t h = 0, s = 0, l = 0;
  friend bool operator==(const Hsl&, const Hsl&) = default;
};

// Hue, saturation and value bytes of a colour, in the truncating double arithmetic the colour
// card and the lightness metric share (L is the largest of R, G, B).
Hsl RGBtoHSL(uint32_t color);

class CColor {
 public:
  CColor() { SetC(0); }
  virtual ~CColor() = default;
  CColor(const CColor&) = default;
  CColor& operator=(const CColor&) = default;

  void SetC(uint32_t color);
  uint32_t GetCOLORREF() const { return color_; }
  RgbQuad GetRGBQUAD() const { return QuadFromColor(color_); }
  bool IsEnable() const { return color_ != kDisabledColor; }
  uint8_t GetR() const { return ColorR(color_); }
  uint8_t GetG() const { return ColorG(color_); }
  uint8_t GetB() const { return ColorB(color_); }
  uint8_t GetD() const { return ColorD(color_); }

  int32_t knotCount = 0;
  int32_t topRowColumn = -1;
  uint8_t H = 0, S = 0, L = 0;
  int32_t C = 0, M = 0, Y = 0, K = 0;

 private:
  uint32_t color_ = 0;
};

}  // namespace nilgo
