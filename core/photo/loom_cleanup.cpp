/*
 * Removes lone knots and short runs from an indexed raster by giving them a neighbour's palette
 * index, so no new colour ever appears. CleanUpRaster builds one table of palette distances,
 * repeats the lone-knot pass over the whole picture, then treats each row by itself as a list of
 * runs. CleanUpWithFigures wraps this for a loose image, while CleanUpForLoom works on a copy and
 * writes it back to the document under an undo step.
 */
#include "core/photo/loom_cleanup.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/photo/lab_colour.h"

namespace nilgo {

namespace {

struct Run {
  uint8_t index;
  int length;
};

using DistanceTable = std::vector<float>;  // 256 × 256 squared CIELAB distances

// Computed once per clean-up and indexed by palette entry, so it holds only while the palette
// stays unchanged.
DistanceTable Distances(const DesignImage& image) {
  std::array<LabColour, kPaletteSize> labs;
  for (int i = 0; i < kPaletteSize; ++i) labs[size_t(i)] = LabFromColor(image.GetPaletteColorValue(i));
  DistanceTable d(size_t(kPaletteSize) * kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i)
    for (int j = 0; j < kPaletteSize; ++j)
      d[size_t(i) * kPaletteSize + size_t(j)] = LabDistance2(labs[size_t(i)], labs[size_t(j)]);
  return d;
}

inline float Distance(const DistanceTable& d, uint8_t a, uint8_t b) {
  return d[size_t(a) * kPaletteSize + b];
}

int64_t MergeLoneKnots(DesignImage& image, const DistanceTable& distances) {
  const int w = image.GetWidth(), h = image.GetHeight();
  int64_t changed = 0;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = image.RawRow(y);
    const uint8_t* below = y > 0 ? image.RawRow(y - 1) : nullptr;
    const uint8_t* above = y + 1 < h ? image.RawRow(y + 1) : nullptr;
    for (int x = 0; x < w; ++x) {
      const uint8_t own = row[x];
      uint8_t neighbours[4];
      int n = 0;
      if (x > 0) neighbours[n++] = row[x - 1];
      if (x + 1 < w) neighbours[n++] = row[x + 1];
      if (below) neighbours[n++] = below[x];
      if (above) neighbours[n++] = above[x];
      // A 1 × 1 picture has no neighbours, so its knot is not alone and neighbours[0] is never
      // read.
      bool alone = n > 0;
      for (int i = 0; i < n && alone; ++i) alone = neighbours[i] != own;
      if (!alone) continue;
      uint8_t best = neighbours[0];
      for (int i = 1; i < n; ++i)
        if (Distance(distances, own, neighbours[i]) < Distance(distances, own, best)) best = neighbours[i];
      // Written in place, so the knots to the right and in the next row already compare against
      // the new colour.
      row[x] = best;
      ++changed;
    }
  }
  return changed;
}

int64_t MergeShortRuns(uint8_t* row, int width, int minRun, const DistanceTable& distances) {
  std::vector<Run> runs, next;
  for (int x = 0; x < width; ++x) {
    if (!runs.empty() && runs.back().index == row[x])
      ++runs.back().length;
    else
      runs.push_back({row[x], 1});
  }
  int64_t changed = 0;
  // Joins equal colours that meet once the run between them is gone: with lengths A2 B1 A3, B goes
  // left to make A3, and the next push makes A6.
  auto push = [&](const Run& r) {
    if (!next.empty() && next.back().index == r.index)
      next.back().length += r.length;
    else
      next.push_back(r);
  };
  // Each pass starts with no run shorter than length, so testing for equality is enough to find
  // the short ones.
  for (int length = 1; length < minRun && runs.size() > 1; ++length) {
    next.clear();
    for (size_t i = 0; i < runs.size(); ++i) {
      Run& r = runs[i];
      if (r.length != length) {
        push(r);
        continue;
      }
      const bool hasLeft = !next.empty(), hasRight = i + 1 < runs.size();
      if (!hasLeft && !hasRight) {  // the whole row
        push(r);
        continue;
      }
      const bool left = hasLeft && (!hasRight || Distance(distances, r.index, next.back().index) <=
                                                     Distance(distances, r.index, runs[i + 1].index));
      // Counts knots as they join, so one that is moved again by a longer pass is counted again.
      changed += r.length;
      if (left) {
        next.back().length += r.length;
      } else {
        // The right run grows before the loop reaches it, so it is now longer than length and
        // survives this pass.
        runs[i + 1].length += r.length;
      }
    }
    runs.swap(next);
  }
  // Merging only moves lengths between runs, so they still add up to width and fill the row
  // exactly.
  int x = 0;
  for (const Run& r : runs)
    for (int i = 0; i < r.length; ++i) row[x++] = r.index;
  return changed;
}

}  // namespace

CleanupCounts CleanUpRaster(DesignImage& image, int minRun) {
  CleanupCounts counts;
  if (minRun <= 0 || !image.IsValid() || !image.IsIndexed()) return counts;
  const DistanceTable distances = Distances(image);
  // A knot that changes can leave a neighbour already passed alone; a few passes settle it,
  // and with K >= 2 the runs pass below leaves no knot alone in its row anyway.
  for (int pass = 0; pass < 8; ++pass) {
    const int64_t changed = MergeLoneKnots(image, distances);
    counts.loneKnots += changed;
    if (changed == 0) break;
  }
  if (minRun >= 2)
    for (int y = 0; y < image.GetHeight(); ++y)
      counts.runKnots += MergeShortRuns(image.RawRow(y), image.GetWidth(), minRun, distances);
  return counts;
}

LoomCleanup CleanUpWithFigures(DesignImage& image, int minRun, const WeavingRates& rates) {
  LoomCleanup done;
  // Must come before the clean-up, which overwrites the raster these figures are taken from.
  done.before = ComputeWeavingFigures(image, rates);
  done.counts = CleanUpRaster(image, minRun);
  image.RebuildColorCard();
  done.after = ComputeWeavingFigures(image, rates);
  return done;
}

bool CleanUpForLoom(CDemoDoc& doc, int minRun, CleanupCounts* counts) {
  DesignImage* image = doc.Background();
  if (!image || !image->IsValid() || !image->IsIndexed()) return false;
  // The copy shows whether anything changes before an undo step is opened or the document is
  // touched.
  DesignImage work;
  work.Copy(*image);
  const CleanupCounts done = CleanUpRaster(work, minRun);
  if (counts) *counts = done;
  if (done.Changed() == 0) return true;
  UndoStep step(doc);
  // Only the indices are copied back, since the clean-up leaves the palette as it was.
  for (int y = 0; y < image->GetHeight(); ++y)
    std::copy_n(work.RawRow(y), image->GetWidth(), image->RawRow(y));
  doc.RebuildColorCard();
  doc.UpdateAllViews();
  return true;
}

}  // namespace nilgo
