#pragma once
// Where knots fall on the canvas: the zoom steps and their limits, the knot under a screen
// point, the screen cell of a knot, the knot row and column a frame pixel shows, and the
// squares of the selection handles. Screen positions here are document coordinates (window
// position plus scroll position); rows on screen count from the top, knots from the bottom.
#include <array>

#include "core/imaging/design_image.h"

namespace nilgo {

inline constexpr char kZoomInMenuText[] = "بزرگنمايي\t+";
inline constexpr char kZoomOutMenuText[] = "كوچك نمايي\t-";
inline constexpr char kZoomOneMenuText[] = "نمايش استاندارد (1:1)";
inline constexpr char kGridMenuText[] = "ابزار شطرنجي";
inline constexpr char kGridToolTip[] = "نمايش ابزار شطرنجي مناسب بر روي تصوير\nشطرنجي";

inline constexpr double kZoomStep = 1.25;
inline constexpr double kWheelZoomOutFactor = 0.8;
// Zooming in stops once the zoom is above this, zooming out once it is below the other, so
// each limit can be passed by one step (16 × 1.25 = 20 is reached, 20 is the end).
inline constexpr double kZoomInLimit = 16.0;
inline constexpr double kZoomOutLimit = 0.125;

bool CanZoomIn(double zoom);
bool CanZoomOut(double zoom);
// The zoom after one step of the command; unchanged at the limit.
double ZoomedIn(double zoom);
double ZoomedOut(double zoom);
// One wheel step: up multiplies by 1.25, down by 0.8, with the same limits.
double WheelZoomed(double zoom, bool up);

// The scrollable extent of a number of knots: knots × zoom, truncated.
int DisplayedExtent(int knots, double zoom);

// The knot under a point: x = trunc(sx / zoom), y = H - trunc(sy / zoom) - 1. It may lie
// outside the design; callers check.
KnotPoint KnotUnderPoint(int sx, int sy, double zoom, int height);

// The screen cell of a knot, edges as the canvas draws them: left and top inside, right and
// bottom one past.
struct CellRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};
CellRect KnotCell(int x, int y, double zoom, int height);

// What a frame pixel shows. The row is taken at the pixel's lower edge, floor(H - (sy + 1) /
// zoom), never below 0; the column at its left edge, floor(sx / zoom).
int FrameKnotRow(int sy, double zoom, int height);
int FrameKnotColumn(int sx, double zoom);

// The scroll position after the scrollable extent changed: kept in proportion, 0 when the
// design now fits. The page of the scroll bar is a fixed share of the extent, so the ratio of
// the pages is the ratio of the extents.
int ProportionalScroll(int position, int oldExtent, int newExtent, int viewExtent);

// The canvas's scroll line, in pixels: a whole number of knots at the zoom, about a tenth of
// the window (never below one knot or one pixel, never above the window). A wheel notch and an
// arrow click move one line, so they move a few rows on the largest carpet as on the smallest.
int ScrollLine(int windowExtent, double zoom);

// The scroll position that puts the centre of the cell of the knot at the window point,
// clamped to the scroll range.
int ScrollToKeep(int cellCentre, int windowPos, int maxScroll);

// The nine handles of a selection box (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left,
// 4 top middle, 5 right middle, 6 bottom middle, 7 left middle, 8 centre), as 20 × 20 squares
// in document coordinates. A handle that is not shown has shown = false.
struct HandleSquare {
  bool shown = false;
  int left = 0, top = 0;  // the square spans [left, left + 20) × [top, top + 20)
  bool Contains(int px, int py) const {
    return shown && px >= left && px < left + 20 && py >= top && py < top + 20;
  }
};
inline constexpr int kHandleCount = 9;
inline constexpr int kHandleSize = 20;
HandleSquare HandleRect(const KnotBox& box, int k, double zoom, int height);

// The knot grid: which lines are drawn at a zoom, and how wide. Every tenth line is drawn
// 1 pixel wide up to zoom 4 and 2 pixels above; the others only above zoom 4, where they no
// longer merge. 0 means the line is not drawn.
int GridLineWidth(int index, double zoom);

}  // namespace nilgo
