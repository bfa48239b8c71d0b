/*
 * Rasterises the pen's circle into a square mask of screen pixels to invert.
 */
#include "core/tools/round_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nilgo {

int RoundCursorRadius(int size, double zoom) {
  // The cap keeps a huge product within int's range.
  return int(std::trunc(std::min(double(size) * zoom, 1e9)));
}

RoundCursorShape MakeRoundCursor(int a) {
  RoundCursorShape shape;
  const bool small = a < 5;
  shape.side = small ? 30 : 2 * a + 1;
  const int b = shape.side, c = b / 2;
  shape.inverted.assign(size_t(b) * b, 0);
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < b && y < b) shape.inverted[size_t(y) * b + x] = 1;
  };
  // Steps of 1/a radians advance about one pixel; radius 0 would divide by zero.
  if (a > 0)
    for (double t = 0; t < 6.28; t += 1.0 / a)
      set(c + int(std::trunc(a * std::cos(t))), c - int(std::trunc(a * std::sin(t))));
  if (small)
    for (int i = 0; i < b; ++i) {
      // With centre 15 the arms cover 0..9 and 21..29, leaving the middle open.
      if (std::abs(i - c) <= 5) continue;
      set(i, c);
      set(c, i);
    }
  return shape;
}

}  // namespace nilgo
