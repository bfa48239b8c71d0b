#include "core/tools/selection_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/model/canvas_geometry.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

constexpr KnotPoint kBreak{-1, 0};

bool IsBreak(const KnotPoint& p) { return p.x == -1; }

// Outline points stay within a range no design comes near, so that moving and stretching an
// outline off the design again and again cannot overflow. A point moved onto column -1 would
// read as a break marker and cut its outline in two; it goes one column further out, where no
// knot is either.
constexpr int64_t kFarOut = 1 << 24;
int Bounded(int64_t v) { return int(std::clamp(v, -kFarOut, kFarOut)); }
KnotPoint OutlinePoint(int64_t x, int64_t y) {
  const int bx = Bounded(x);
  return {bx == -1 ? -2 : bx, Bounded(y)};
}

// Starts a new outline: the list is emptied, or in the adding mode the new outline follows
// the last one (closed off by a break marker first), as long as the list has room for it.
void BeginOutline(SelectionOutline& s, int mode) {
  std::vector<KnotPoint>& points = s.outline;
  if (mode != kSelectionAdd || points.size() + 8 > size_t(SelectionOutline::kMaxPoints)) {
    points.clear();
    s.outlineStart = 0;
    return;
  }
  if (!points.empty() && !IsBreak(points.back())) points.push_back(kBreak);
  s.outlineStart = int(points.size());
}

// The design image's selection from every outline of the list but its last point (the final
// break marker, or the closing point of a row range).
void MakeMaskFromOutline(CDemoDoc& doc, DesignImage& image, int first, int count) {
  image.SelectionDelete();
  if (count > 0) image.SelectionAddPolygon(doc.selection.outline.data() + first, count);
}

void PrepareTurn(SelectionDrag& drag, const std::vector<KnotPoint>& points) {
  double cx = 0, cy = 0;
  for (int i = 0; i < 4; ++i) {
    cx += points[i].x;
    cy += points[i].y;
  }
  drag.rotateCentre[0] = cx / 4;
  drag.rotateCentre[1] = cy / 4;
  for (int i = 0; i < 5; ++i) drag.rotateCorners[i] = {double(points[i].x), double(points[i].y)};
  drag.rotateReady = true;
}

}  // namespace

int HitHandle(const KnotBox& box, int docX, int docY, double zoom, int height) {
  for (int k = 0; k < kHandleCount; ++k)
    if (HandleRect(box, k, zoom, height).Contains(docX, docY)) return k;
  return -1;
}

bool HasSelection(const CDemoDoc& doc) {
  const DesignImage* design = doc.Background();
  return design && design->SelectionIsValid();
}

void SelectionPress(CDemoDoc& doc, SelectionDrag& drag, int tool, int x, int y, bool ctrl,
                    bool shift, int mode) {
  SelectionOutline& s = doc.selection;
  drag.dragAnchor = drag.lastKnot = {x, y};
  drag.dragHandle = drag.hoverHandle;
  drag.rotateReady = false;
  drag.movingOutline = false;
  if (drag.dragHandle >= 0) return;
  if (ctrl) {
    drag.movingOutline = true;
    return;
  }
  if (shift) {
    // A rectangle drawn before is opened again (its break marker taken off) to be turned.
    std::vector<KnotPoint>& p = s.outline;
    if (s.outlineIsRect == 1 && s.outlineStart == 0 && p.size() == 6 && IsBreak(p[5])) p.pop_back();
    if (s.outlineIsRect == 1 && p.size() == 5) PrepareTurn(drag, p);
    return;
  }
  BeginOutline(s, mode);
  s.outline.push_back({x, y});
  if (tool == kToolRectSelect) s.outlineIsRect = 1;
}

bool SelectionDragStep(CDemoDoc& doc, SelectionDrag& drag, int tool, int x, int y, bool ctrl,
                       bool shift) {
  SelectionOutline& s = doc.selection;
  std::vector<KnotPoint>& points = s.outline;
  const int dx = x - drag.lastKnot.x, dy = y - drag.lastKnot.y;
  if (drag.dragHandle >= 0 && drag.dragHandle < kHandleCount) {
    KnotBox& b = s.selectionBox;
    switch (drag.dragHandle) {
      case 0: b.left += dx, b.top += dy; break;
      case 1: b.right += dx, b.top += dy; break;
      case 2: b.right += dx, b.bottom += dy; break;
      case 3: b.left += dx, b.bottom += dy; break;
      case 4: b.top += dy; break;
      case 5: b.right += dx; break;
      case 6: b.bottom += dy; break;
      case 7: b.left += dx; break;
      default: b.left += dx, b.right += dx, b.top += dy, b.bottom += dy; break;
    }
    drag.lastKnot = {x, y};
    return dx != 0 || dy != 0;
  }
  if (ctrl) {
    for (KnotPoint& p : points)
      if (!IsBreak(p)) p = OutlinePoint(int64_t(p.x) + dx, int64_t(p.y) + dy);
    drag.lastKnot = {x, y};
    return dx != 0 || dy != 0;
  }
  if (!shift) {
    const int start = s.outlineStart;
    if (tool == kToolRectSelect) {
      s.outlineIsRect = 1;
      if (int(points.size()) == start || points[start] == KnotPoint{x, y}) {
        points.resize(start + 1);
        points[start] = {x, y};
      } else {
        const KnotPoint a = points[start];
        points.resize(start + 5);
        points[start + 1] = {x, a.y};
        points[start + 2] = {x, y};
        points[start + 3] = {a.x, y};
        points[start + 4] = a;
      }
      return true;
    }
    // A move within the same knot adds nothing to the outline, so the points are spent on
    // the shape and not on the pointer's pixels.
    if (!points.empty() && int(points.size()) > start && points.back() == KnotPoint{x, y})
      return false;
    if (int(points.size()) < kMaxDrawnPoints) points.push_back({x, y});
    return true;
  }
  if (s.outlineIsRect != 1 || points.size() != 5) return false;
  if (!drag.rotateReady) PrepareTurn(drag, points);
  const double cx = drag.rotateCentre[0], cy = drag.rotateCentre[1];
  const double a1 = std::atan2(y - cy, x - cx);
  const double a0 = std::atan2(drag.lastKnot.y - cy, drag.lastKnot.x - cx);
  const double t = a1 - a0;
  drag.lastKnot = {x, y};
  for (int i = 0; i < 5; ++i) {
    auto& [px, py] = drag.rotateCorners[i];
    const double nx = cx + (px - cx) * std::cos(t) - (py - cy) * std::sin(t);
    const double ny = cy + (py - cy) * std::cos(t) + (px - cx) * std::sin(t);
    px = nx;
    py = ny;
    points[i] = OutlinePoint(int64_t(std::trunc(px)), int64_t(std::trunc(py)));
  }
  return true;
}

bool SelectionRelease(CDemoDoc& doc, SelectionDrag& drag, int x, int y) {
  SelectionOutline& s = doc.selection;
  std::vector<KnotPoint>& points = s.outline;
  DesignImage* image = doc.Background();
  const int handle = drag.dragHandle;
  const KnotPoint anchor = drag.dragAnchor;
  drag.dragAnchor = {-1, -1};
  drag.dragHandle = -1;
  if (!image || !image->IsValid()) return false;

  // A grabbed handle rescales the outline into the box it was dragged to: points on the
  // moving edge go the whole way, points on the opposite edge stay, the rest in proportion.
  const KnotBox b = image->SelectionGetBox();
  const int w = std::max(1, b.right - b.left + 1), hb = std::max(1, b.top - b.bottom + 1);
  const int dx = x - anchor.x, dy = y - anchor.y;
  auto has = [handle](std::initializer_list<int> list) {
    for (int k : list)
      if (k == handle) return true;
    return false;
  };
  if (handle >= 0) {
    for (KnotPoint& p : points) {
      if (IsBreak(p)) continue;
      int64_t px = p.x, py = p.y;
      if (has({0, 3, 7})) px += dx * (b.right - px + 1) / w;
      if (has({0, 1, 4})) py += dy * (py - b.bottom + 1) / hb;
      if (has({1, 2, 5})) px += dx * (px - b.left + 1) / w;
      if (has({2, 3, 6})) py += dy * (b.top - py + 1) / hb;
      if (handle == 8) px += dx, py += dy;
      p = OutlinePoint(px, py);
    }
  }

  // A click, or an outline too short to enclose anything, removes the selection in either
  // mode, so a click beside the outline is how a selection is let go.
  if (handle < 0 && !drag.movingOutline && int(points.size()) - s.outlineStart < 3) {
    points.clear();
    s.outlineStart = 0;
  }

  bool exists = false;
  if (points.size() < 3) {
    image->SelectionDelete();
    s.selectionBox = {};
  } else {
    if (handle < 0 && !IsBreak(points.back())) {
      if (s.outlineIsRect != 1 && points.size() + 2 <= size_t(SelectionOutline::kMaxPoints))
        points.push_back(points[s.outlineStart]);
      if (points.size() < size_t(SelectionOutline::kMaxPoints)) points.push_back(kBreak);
    }
    // Every outline of the list makes the selection; while new outlines replace the list that
    // is the newest one alone.
    MakeMaskFromOutline(doc, *image, 0, int(points.size()) - 1);
    if (handle < 0) s.selectionBox = image->SelectionGetBox();
    exists = true;
  }
  drag.movingOutline = false;
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintAll);
  return exists;
}

bool SelectRowRange(CDemoDoc& doc, int a, int b) {
  DesignImage* image = doc.Background();
  if (!image || !image->IsValid()) return false;
  const int w = image->GetWidth(), h = image->GetHeight();
  const int low = std::max(std::min(a, b), 1), high = std::min(std::max(a, b), h);
  if (low > high) {
    CancelSelection(doc);
    return false;
  }
  // The outline keeps the order typed: "from" is where it starts.
  const int from = a <= b ? low : high, to = a <= b ? high : low;
  SelectionOutline& s = doc.selection;
  s.outlineStart = 0;
  s.outline = {{0, from - 1}, {w - 1, from - 1}, {w - 1, to - 1}, {0, to - 1}, {0, from - 1}};
  MakeMaskFromOutline(doc, *image, 0, 4);
  s.selectionBox = image->SelectionGetBox();
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintAll);
  return true;
}

void CancelSelection(CDemoDoc& doc) {
  if (DesignImage* image = doc.Background()) image->SelectionDelete();
  SelectionOutline& s = doc.selection;
  s.selectionBox = {};
  s.outline.clear();
  s.outlineStart = 0;
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintAll);
}

}  // namespace nilgo
