#include "core/tools/ants_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/model/canvas_geometry.h"

namespace nilgo {

namespace {

// The steps k of 0..steps-1 whose pixel may lie inside visible: the pixel at k is
// start + round(delta * k / steps) on each axis, so the continuous range widened by one pixel
// holds every step that lands inside. Empty when last < first.
void StepsInside(int start, int delta, int steps, int low, int high, double& first,
                 double& last) {
  if (delta == 0) {
    if (start < low || start >= high) last = -1;
    return;
  }
  double a = double(low - 1 - start) * steps / delta;
  double b = double(high + 1 - start) * steps / delta;
  if (a > b) std::swap(a, b);
  first = std::max(first, a);
  last = std::min(last, b);
}

}  // namespace

void WalkAntsOutline(const std::vector<KnotPoint>& outline, double zoom, int height, int phase,
                     const CellRect& visible,
                     const std::function<void(int x, int y, bool dark)>& plot) {
  if (outline.size() < 3) return;
  // Counts run 1..8; held here as 0..7 before the raise, so step k of a segment shows
  // (counter + k) mod 8 + 1.
  int counter = ((phase % kAntsPhases) + kAntsPhases) % kAntsPhases;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const KnotPoint a = outline[i], b = outline[i + 1];
    if (a.x < 0 || b.x < 0) continue;
    const CellRect ca = KnotCell(a.x, a.y, zoom, height), cb = KnotCell(b.x, b.y, zoom, height);
    const int x0 = ca.CentreX(), y0 = ca.CentreY();
    const int dx = cb.CentreX() - x0, dy = cb.CentreY() - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    double first = 0, last = steps - 1;
    StepsInside(x0, dx, steps, visible.left, visible.right, first, last);
    StepsInside(y0, dy, steps, visible.top, visible.bottom, first, last);
    if (first <= last) {
      const int k0 = int(std::floor(first)), k1 = int(std::ceil(last));
      for (int k = std::max(0, k0); k <= std::min(steps - 1, k1); ++k) {
        const int x = x0 + int(std::lround(double(dx) * k / steps));
        const int y = y0 + int(std::lround(double(dy) * k / steps));
        if (x < visible.left || x >= visible.right || y < visible.top || y >= visible.bottom)
          continue;
        plot(x, y, (counter + k) % kAntsPhases >= 4);
      }
    }
    counter = int((int64_t(counter) + steps) % kAntsPhases);
  }
}

}  // namespace nilgo
