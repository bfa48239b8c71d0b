#pragma once
// The weaver's figures of a design: what each row costs at the loom. Every run of a row is
// one length of a yarn; every change from one run to the next is a yarn cut and a new yarn
// tied in, and a knot alone in its colour is two of them for one knot.
#include <cstdint>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

// The rates of the weaving-time estimate. A skilled weaver ties about 10 000 knots in a working
// day of 8 hours; taking up another yarn, tying its first knot and cutting the last takes
// about 4 seconds.
struct WeavingRates {
  double knotsPerDay = 10000;
  double secondsPerChange = 4;
  double hoursPerDay = 8;
};

struct RowFigures {
  int runs = 0;       // runs of one colour along the row
  int loneKnots = 0;  // knots whose four neighbours all have other colours
  int colours = 0;    // different colours in the row
};

struct WeavingFigures {
  int width = 0, height = 0;
  std::vector<RowFigures> rows;  // rows[0] is the first row woven
  int64_t knots = 0;
  int64_t runs = 0;
  int64_t colourChanges = 0;  // runs less one per row
  int64_t loneKnots = 0;
  int mostColoursInRow = 0;
  double meanColoursPerRow = 0;
  double meanRunLength = 0;
  double tyingDays = 0;    // knots ÷ knots per day
  double changingDays = 0; // colour changes × seconds each, in working days
  double Days() const { return tyingDays + changingDays; }
};

// Figures of an 8-bit design; empty figures (width 0) for a true-colour picture. A knot is
// alone when it has a neighbour at all and none of its four shares its colour.
WeavingFigures ComputeWeavingFigures(const DesignImage& image, const WeavingRates& rates = {});

// The weaving time of figures at other rates; the counts stay as they are.
void ApplyWeavingRates(WeavingFigures& figures, const WeavingRates& rates);

}  // namespace nilgo
