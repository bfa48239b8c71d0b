/*
 * Converts between pixels of the zoomed picture and knots of the raster, and derives scroll
 * positions, handle squares and grid line widths from the same scale. Knot rows count up from the
 * bottom while pixels count down, hence the height argument wherever a row is involved.
 */
#include "core/model/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nilgo {

namespace {

int Trunc(double v) { return int(std::trunc(v)); }

}  // namespace

// A zoom exactly at the limit may still take a step, so the result can end beyond it.
bool CanZoomIn(double zoom) { return !(zoom > kZoomInLimit); }
bool CanZoomOut(double zoom) { return !(zoom < kZoomOutLimit); }

double ZoomedIn(double zoom) { return CanZoomIn(zoom) ? zoom * kZoomStep : zoom; }
double ZoomedOut(double zoom) { return CanZoomOut(zoom) ? zoom / kZoomStep : zoom; }

double WheelZoomed(double zoom, bool up) {
  if (up) return CanZoomIn(zoom) ? zoom * kZoomStep : zoom;
  return CanZoomOut(zoom) ? zoom * kWheelZoomOutFactor : zoom;
}

int DisplayedExtent(int knots, double zoom) { return Trunc(knots * zoom); }

KnotPoint KnotUnderPoint(int sx, int sy, double zoom, int height) {
  return {Trunc(sx / zoom), height - Trunc(sy / zoom) - 1};
}

// Edges are truncated, not widths, so neighbours meet at fractional zooms: at 1.5, columns 0, 1
// and 2 span 0-1, 1-3 and 3-4. Below 1 a cell can be empty.
CellRect KnotCell(int x, int y, double zoom, int height) {
  CellRect cell;
  cell.left = Trunc(x * zoom);
  cell.right = Trunc(x * zoom + zoom);
  cell.top = Trunc((height - y) * zoom - zoom);
  cell.bottom = Trunc((height - y) * zoom);
  return cell;
}

// Uses the pixel's lower edge: with height 100 and zoom 4, sy 3 gives row 99 and sy 4 gives 98.
// Only the low end is clamped.
int FrameKnotRow(int sy, double zoom, int height) {
  return std::max(0, int(std::floor(height - (sy + 1) / zoom)));
}

int FrameKnotColumn(int sx, double zoom) { return int(std::floor(sx / zoom)); }

int ProportionalScroll(int position, int oldExtent, int newExtent, int viewExtent) {
  if (newExtent <= viewExtent || oldExtent <= 0) return 0;
  // The product is taken in 64 bits because it can exceed an int. Position 900 of 1000 scaled to
  // 2000 gives 1800, which a view of 500 clamps to 1500.
  const int64_t scaled = int64_t(position) * newExtent / oldExtent;
  return int(std::clamp<int64_t>(scaled, 0, newExtent - viewExtent));
}

int ScrollLine(int windowExtent, double zoom) {
  // About a tenth of the window in whole knots: 800 pixels at zoom 3 give 26 knots, so 78 pixels.
  const int knots = std::max(1, int(windowExtent / 10 / zoom));
  const int pixels = std::max(1, int(std::lround(knots * zoom)));
  return std::min(pixels, std::max(1, windowExtent));
}

int ScrollToKeep(int cellCentre, int windowPos, int maxScroll) {
  return std::clamp(cellCentre - windowPos, 0, std::max(0, maxScroll));
}

HandleSquare HandleRect(const KnotBox& box, int k, double zoom, int height) {
  HandleSquare square;
  if (k < 0 || k >= kHandleCount) return square;
  if (box.right == box.left && box.bottom == box.top) return square;
  const int xl = KnotCell(box.left, 0, zoom, height).CentreX();
  const int xr = KnotCell(box.right, 0, zoom, height).CentreX();
  const int yt = KnotCell(0, box.top, zoom, height).CentreY();
  const int yb = KnotCell(0, box.bottom, zoom, height).CentreY();
  const int w = xr - xl, h = yb - yt;
  // A small box gets its corner handles pushed outward so they do not cover each other.
  const int dx = w < 50 ? 10 : 0, dy = h < 50 ? 10 : 0;
  const int half = kHandleSize / 2;
  int x = 0, y = 0;
  bool shown = true;
  // Corners are 0 to 3, edge middles 4 to 7, and the default is the centre. At exactly 50 pixels
  // corners are not pushed out, yet the middles are already hidden.
  switch (k) {
    case 0:
      x = xl - dx;
      y = yt - dy;
      break;
    case 1:
      x = xr + dx;
      y = yt - dy;
      break;
    case 2:
      x = xr + dx;
      y = yb + dy;
      break;
    case 3:
      x = xl - dx;
      y = yb + dy;
      break;
    case 4:
      x = (xl + xr) / 2;
      y = yt - dy;
      shown = w > 50;
      break;
    case 5:
      x = xr + dx;
      y = (yt + yb) / 2;
      shown = h > 50;
      break;
    case 6:
      x = (xl + xr) / 2;
      y = yb + dy;
      shown = w > 50;
      break;
    case 7:
      x = xl - dx;
      y = (yt + yb) / 2;
      shown = h > 50;
      break;
    default:
      x = (xl + xr) / 2;
      y = (yt + yb) / 2;
      shown = w > 50 && h > 50;
      break;
  }
  square.shown = shown;
  square.left = x - half;
  square.top = y - half;
  return square;
}

int GridLineWidth(int index, double zoom) {
  if (index % 10 == 0) return zoom > 4 ? 2 : 1;
  return zoom > 4 ? 1 : 0;
}

}  // namespace nilgo
