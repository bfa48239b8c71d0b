#include "tools/ants_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/canvas_geometry.h"

namespace nilgo {

void WalkAntsOutline(const std::vector<KnotPoint>& outline, double zoom, int height, int phase,
                     const std::function<void(int x, int y, bool dark)>& plot) {
  if (outline.size() < 3) return;
  int counter = ((phase % kAntsPhases) + kAntsPhases) % kAntsPhases;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const KnotPoint a = outline[i], b = outline[i + 1];
    if (a.x < 0 || b.x < 0) continue;
    const CellRect ca = KnotCell(a.x, a.y, zoom, height), cb = KnotCell(b.x, b.y, zoom, height);
    const int x0 = ca.CentreX(), y0 = ca.CentreY();
    const int dx = cb.CentreX() - x0, dy = cb.CentreY() - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 0; k < steps; ++k) {
      counter = counter % kAntsPhases + 1;
      const int x = x0 + int(std::lround(double(dx) * k / steps));
      const int y = y0 + int(std::lround(double(dy) * k / steps));
      plot(x, y, counter > 4);
    }
  }
}

}  // namespace nilgo
