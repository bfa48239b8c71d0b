#include "core/imaging/ccolor.h"

#include <algorithm>

namespace nilgo {

// The bytes are floor(hue × 256 / 360), floor(saturation × 256) and the largest channel, with
// hue and saturation the usual double-precision ratios of the channels. Every ratio involved
// has a denominator below 2^10, so it is never within rounding distance of an integer unless it
// is one, and whole-number arithmetic gives the same bytes without a floating division (the
// colour mapping calls this once per picture colour).
Hsl RGBtoHSL(uint32_t color) {
  const int r = ColorR(color), g = ColorG(color), b = ColorB(color);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hsl out;
  out.l = uint8_t(mx);
  if (mx == mn) return out;  // grey (or black): no saturation, no hue
  const int d = mx - mn;
  out.s = uint8_t(std::min(256 * d / mx, 255));
  int n;  // hue in degrees × d
  if (r == mx)
    n = 60 * (g - b);
  else if (g == mx)
    n = 120 * d + 60 * (b - r);
  else
    n = 240 * d + 60 * (r - g);
  if (n < 0) n += 360 * d;
  out.h = uint8_t(n * 256 / (360 * d));
  return out;
}

void CColor::SetC(uint32_t color) {
  color_ = color;
  const Hsl hsl = RGBtoHSL(color);
  H = hsl.h;
  S = hsl.s;
  L = hsl.l;
  const int c = 255 - GetR(), m = 255 - GetG(), y = 255 - GetB();
  K = std::min({c, m, y});
  if (K == 255) {
    C = M = Y = 0;
  } else {
    C = (c - K) * 256 / (255 - K);
    M = (m - K) * 256 / (255 - K);
    Y = (y - K) * 256 / (255 - K);
  }
}

}  // namespace nilgo
