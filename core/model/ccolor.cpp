/*
 * Turns a packed colour into byte-sized hue, saturation and brightness (the largest component),
 * and SetC refills the HSL and CMYK fields from each colour it stores.
 */
#include "model/ccolor.h"

#include <algorithm>

namespace nilgo {

Hsl RGBtoHSL(uint32_t color) {
  const double r = ColorR(color) / 256.0, g = ColorG(color) / 256.0, b = ColorB(color) / 256.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double s = mx > 0 ? (mx - mn) / mx : 0.0;
  double hue = 0;
  if (s != 0) {
    const double d = mx - mn;
    if (r == mx)
      hue = (g - b) / d;
    else if (g == mx)
      hue = 2 + (b - r) / d;
    else
      hue = 4 + (r - g) / d;
    hue *= 60;
    if (hue < 0) hue += 360;
  }
  Hsl out;
  out.h = static_cast<uint8_t>(static_cast<int>(hue * 256 / 360));
  // A fully saturated colour gives 1.0 × 256, one past a byte, hence the cap.
  out.s = static_cast<uint8_t>(std::min(static_cast<int>(s * 256), 255));
  out.l = static_cast<uint8_t>(std::min(static_cast<int>(mx * 256), 255));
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
  // Black would divide by zero below, so it is K alone. RGB (200, 100, 50) gives K = 55, C = 0, M
  // = 128, Y = 192.
  if (K == 255) {
    C = M = Y = 0;
  } else {
    C = (c - K) * 256 / (255 - K);
    M = (m - K) * 256 / (255 - K);
    Y = (y - K) * 256 / (255 - K);
  }
}

}  // namespace nilgo
