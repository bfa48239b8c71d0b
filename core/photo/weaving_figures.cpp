/*
 * Counts runs, lone knots and distinct colours row by row in an indexed image, sums them over the
 * design and turns the totals into days of work. The rates come last, because the days need the
 * finished knot and colour-change totals. They can be applied again without recounting.
 */
#include "core/photo/weaving_figures.h"

#include <algorithm>

namespace nilgo {

namespace {

// The lone knots of a row at x from..to-1, every one of them with a knot on each side and a row
// above and below: branch-free, so a 24-megapixel design is counted in a few hundredths of a
// second.
int LoneInside(const uint8_t* row, const uint8_t* below, const uint8_t* above, int from, int to) {
  int lone = 0;
  for (int x = from; x < to; ++x) {
    const uint8_t own = row[x];
    // Plain & on 0-or-1 values evaluates all four comparisons, where && could branch.
    lone += int(row[x - 1] != own) & int(row[x + 1] != own) & int(below[x] != own) &
            int(above[x] != own);
  }
  return lone;
}

}  // namespace

WeavingFigures ComputeWeavingFigures(const DesignImage& image, const WeavingRates& rates) {
  WeavingFigures f;
  if (!image.IsValid() || !image.IsIndexed()) return f;
  const int w = image.GetWidth(), h = image.GetHeight();
  f.width = w;
  f.height = h;
  f.rows.resize(size_t(h));
  int64_t colourSum = 0;
  // A 1 × 1 design has no neighbour to differ from, so its knot isn't counted as lone.
  const bool hasNeighbour = w > 1 || h > 1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.RawRow(y);
    const uint8_t* below = y > 0 ? image.RawRow(y - 1) : nullptr;
    const uint8_t* above = y + 1 < h ? image.RawRow(y + 1) : nullptr;
    RowFigures& r = f.rows[size_t(y)];
    int changes = 0;
    for (int x = 1; x < w; ++x) changes += int(row[x] != row[x - 1]);
    // The first knot opens a run without a change: colours 3 3 5 3 give 2 changes and 3 runs.
    r.runs = 1 + changes;
    auto alone = [&](int x) {
      const uint8_t own = row[x];
      return hasNeighbour && (x == 0 || row[x - 1] != own) && (x + 1 == w || row[x + 1] != own) &&
             (!below || below[x] != own) && (!above || above[x] != own);
    };
    // The fast count reads both neighbouring rows; at width 1 this split would count the single
    // knot twice, as first and as last.
    if (below && above && w > 2) {
      r.loneKnots = int(alone(0)) + LoneInside(row, below, above, 1, w - 1) + int(alone(w - 1));
    } else {
      for (int x = 0; x < w; ++x) r.loneKnots += int(alone(x));
    }
    uint8_t seen[kPaletteSize] = {};
    for (int x = 0; x < w; ++x) seen[row[x]] = 1;
    for (const uint8_t s : seen) r.colours += s;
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
  // 72 000 changes at 4 s are 288 000 s, or 10 days of 8 hours (28 800 s).
  f.changingDays = rates.hoursPerDay > 0
                       ? double(f.colourChanges) * rates.secondsPerChange / (rates.hoursPerDay * 3600)
                       : 0;
}

}  // namespace nilgo
