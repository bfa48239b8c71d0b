#pragma once
// The round cursor of the pen and the stamp pen: a circle as wide as the pen is on the screen,
// with a cross-hair through its centre while the circle is too small to aim with.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nilgo {

struct RoundCursorShape {
  int side = 0;  // the bitmap is side × side, its hot spot at (side / 2, side / 2)
  std::vector<uint8_t> inverted;  // 1 where the screen is inverted, rows top first
  bool At(int x, int y) const { return inverted[size_t(y) * side + x] != 0; }
};

// The cursor for a pen radius of a screen pixels (pen size × zoom, truncated).
RoundCursorShape MakeRoundCursor(int a);

// The radius the cursor is made for: trunc(size × zoom).
int RoundCursorRadius(int size, double zoom);

}  // namespace nilgo
