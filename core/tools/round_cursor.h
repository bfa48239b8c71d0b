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

// Window systems make no cursors beyond a few hundred pixels; a pen wider on the screen than
// this shows the plain cross-hair instead of a circle no one could see whole.
inline constexpr int kMaxRoundCursorRadius = 255;

}  // namespace nilgo
