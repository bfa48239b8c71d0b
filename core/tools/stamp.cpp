/*
 * Copies knots by mapping a target knot back to a cell of source knots through two anchors and a
 * scale. Hover moves the target anchor along until StartStroke fixes it and opens the undo step;
 * StampDab paints only after that. Both designs are held as plain pointers, so Forget has to run
 * before a design is destroyed.
 */
#include "core/tools/stamp.h"

#include <algorithm>
#include <cmath>

#include "core/tools/pen_tools.h"

namespace nilgo {

PixelCell StampState::StampSourceCell(int tx, int ty) const {
  const double s = stampScale;
  // A scale of 0 or below (the field takes any number) copies the anchor knot alone.
  if (!(s > 0)) return {stampSourceAnchor.x, stampSourceAnchor.y, stampSourceAnchor.x,
                        stampSourceAnchor.y};
  // At scale 0.5 a target knot 3 right of its anchor gives sx 6 right of the source anchor and n
  // 2, so columns 6 to 7; at scale 2 the offsets -1, 0 and 1 all truncate to 0.
  const int sx = stampSourceAnchor.x + int(std::trunc((tx - stampTargetAnchor.x) / s));
  const int sy = stampSourceAnchor.y + int(std::trunc((ty - stampTargetAnchor.y) / s));
  const int n = s < 1 ? int(std::trunc(1 / s)) : 1;
  return {sx, sy, sx + n - 1, sy + n - 1};
}

bool StampState::Hover(CDemoDoc* doc, int x, int y) {
  if (!stampSource) return false;
  stampHoverKnot = {x, y};
  stampHover = doc;
  if (!stampActive) {
    stampTargetAnchor = {x, y};
    stampTarget = doc;
  }
  return true;
}

void StampState::StartStroke(CDemoDoc* doc, int x, int y, bool ctrl) {
  if (!stampActive) {
    if (!stampSource) stampSource = doc;
    if (ctrl) stampSourceAnchor = {x, y};
    stampActive = true;
    stampTargetAnchor = {x, y};
    stampTarget = doc;
  }
  // The stroke's one step: the dabs that follow go into it.
  UndoStep step(*doc);
}

bool StampState::StampDab(CDemoDoc& doc, int cx, int cy) {
  DesignImage* target = doc.Background();
  if (!target || !target->IsValid() || &doc != stampTarget || !stampActive || !stampSource)
    return false;
  const DesignImage* source = stampSource->Background();
  if (!source || !source->IsValid() || !(stampScale > 0)) return false;
  if (stampSize < 1) return false;
  const std::vector<int32_t>& eligible = doc.Slot(0).activeColors;
  ForEachDabKnot(cx, cy, stampSize, target->GetWidth(), target->GetHeight(), [&](int tx, int ty) {
    const PixelCell cell = StampSourceCell(tx, ty);
    if (cell.right < 0 || cell.bottom < 0 || cell.left >= source->GetWidth() ||
        cell.top >= source->GetHeight())
      return;
    if (target->IsIndexed()) {
      const int index = MajorityCardColor(*source, cell, *target, eligible, doc.metric);
      if (index >= 0) target->SetPixelIndex(tx, ty, uint8_t(index));
    } else {
      target->SetPixelColor(tx, ty, source->GetPixelColor((cell.left + cell.right) / 2,
                                                          (cell.top + cell.bottom) / 2));
    }
  });
  // The changed box reaches size - 1 knots each way, 4 for size 5; the cap keeps it bounded
  // however large the size is.
  const int r = std::min(stampSize - 1, target->GetWidth() + target->GetHeight());
  doc.NotifyStrokeKnots({cx - r, cy + r, cx + r, cy - r});
  return true;
}

void StampState::Forget(const CDemoDoc* doc) {
  // Losing the source drops the target too, which ends the stamp below; the next StartStroke then
  // adopts the design pressed on as source.
  if (stampSource == doc) stampSource = stampTarget = nullptr;
  if (stampTarget == doc) stampTarget = nullptr;
  // An active stamp without a target could never paint again; the next stroke starts afresh.
  if (!stampTarget) stampActive = false;
  if (stampHover == doc) stampHover = nullptr;
}

}  // namespace nilgo
