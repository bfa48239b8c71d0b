#pragma once
// The clean-up for the loom. Every knot that stands alone in its colour and every run of a row
// shorter than K knots is a yarn change the weaver pays for and the eye hardly sees, so it
// takes the colour of a neighbour: the one nearest to its own colour in CIELAB.
#include <cstdint>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"
#include "core/photo/weaving_figures.h"

namespace nilgo {

// K = 0 leaves the design alone; K = 1 takes away lone knots only; K >= 2 lone knots and every
// run shorter than K knots as well.
inline constexpr int kMostMinRun = 99;

struct CleanupCounts {
  int64_t loneKnots = 0;  // knots changed because they stood alone
  int64_t runKnots = 0;   // knots changed because their run was shorter than K
  int64_t Changed() const { return loneKnots + runKnots; }
};

// A knot stands alone when it has at least one of its four neighbours (left, right, the knot
// of the row below and of the row above) and none of them shares its colour. Lone knots are
// handled first, in reading order, each taking at once the neighbour colour nearest to its own
// (ties: left, right, below, above), so two lone knots side by side end as one pair. Then in
// each row, runs of length 1, 2, … K-1 in turn join the neighbouring run nearest in colour
// (ties: the left one); a run that joins grows to at least one knot more than the length being
// handled, so after the pass of length L none of length L or less is left. A row narrower than
// K keeps its last run. The raster is written directly; the caller rebuilds the colour card.
CleanupCounts CleanUpRaster(DesignImage& image, int minRun);

// The clean-up of a design not yet in a document (a new one, or a copy), its colour card
// rebuilt, with the weaver's figures at rates before and after it.
struct LoomCleanup {
  WeavingFigures before, after;
  CleanupCounts counts;
};
LoomCleanup CleanUpWithFigures(DesignImage& image, int minRun, const WeavingRates& rates = {});

// The clean-up of a document's design as one undo step, with its colour card rebuilt and its
// views told. Nothing is recorded when nothing changes. False for a true-colour picture.
bool CleanUpForLoom(CDemoDoc& doc, int minRun, CleanupCounts* counts = nullptr);

}  // namespace nilgo
