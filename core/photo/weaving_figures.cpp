#include "core/photo/weaving_figures.h"

#include <algorithm>
#include <bitset>

namespace nilgo {

WeavingFigures ComputeWeavingFigures(const DesignImage& image, const WeavingRates& rates) {
  WeavingFigures f;
  if (!image.IsValid() || !image.IsIndexed()) return f;
  const int w = image.GetWidth(), h = image.GetHeight();
  f.width = w;
  f.height = h;
  f.rows.resize(size_t(h));
  int64_t colourSum = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.RawRow(y);
    const uint8_t* below = y > 0 ? image.RawRow(y - 1) : nullptr;
    const uint8_t* above = y + 1 < h ? image.RawRow(y + 1) : nullptr;
    RowFigures& r = f.rows[size_t(y)];
    std::bitset<kPaletteSize> seen;
    for (int x = 0; x < w; ++x) {
      const uint8_t own = row[x];
      seen.set(own);
      if (x == 0 || row[x - 1] != own) ++r.runs;
      const bool hasNeighbour = w > 1 || h > 1;
      const bool alone = hasNeighbour && (x == 0 || row[x - 1] != own) &&
                         (x + 1 == w || row[x + 1] != own) && (!below || below[x] != own) &&
                         (!above || above[x] != own);
      if (alone) ++r.loneKnots;
    }
    r.colours = int(seen.count());
    f.runs += r.runs;
    f.loneKnots += r.loneKnots;
    colourSum += r.colours;
    f.mostColoursInRow = std::max(f.mostColoursInRow, r.colours);
  }
  f.knots = int64_t(w) * h;
  f.colourChanges = f.runs - h;
  f.meanColoursPerRow = h ? double(colourSum) / h : 0;
  f.meanRunLength = f.runs ? double(f.knots) / double(f.runs) : 0;
  ApplyWeavingRates(f, rates);
  return f;
}

void ApplyWeavingRates(WeavingFigures& f, const WeavingRates& rates) {
  f.tyingDays = rates.knotsPerDay > 0 ? double(f.knots) / rates.knotsPerDay : 0;
  f.changingDays = rates.hoursPerDay > 0
                       ? double(f.colourChanges) * rates.secondsPerChange / (rates.hoursPerDay * 3600)
                       : 0;
}

}  // namespace nilgo
