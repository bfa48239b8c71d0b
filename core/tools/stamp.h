#pragma once
// The stamp pen: copies knots from a source design or picture onto a target design, keeping
// the two anchors aligned for the whole time the stamp is active. One state serves every
// design of the program, since a source in one window paints into another.
#include "core/imaging/color_mapping.h"
#include "core/model/demo_doc.h"

namespace nilgo {

class StampState {
 public:
  // The source knots that target knot (tx, ty) takes its colour from, inclusive. Offsets from
  // the target anchor are divided by the scale and truncated toward zero; below scale 1 a cell
  // is a square of trunc(1 / scale) knots whose corner that gives.
  PixelCell StampSourceCell(int tx, int ty) const;

  // The pointer moved over knot (x, y) of doc with the stamp pen. Before the first stroke no
  // source is known and nothing happens (false); otherwise the hover knot follows, and while
  // the stamp is not active the target anchor follows too.
  bool Hover(CDemoDoc* doc, int x, int y);

  // The press that starts a stroke over knot (x, y) of doc. The first stroke of an inactive
  // stamp fixes the anchors: the design pressed on becomes the source when there is none yet,
  // Ctrl makes the pressed knot the source anchor. Takes the undo step of the stroke.
  void StartStroke(CDemoDoc* doc, int x, int y, bool ctrl);

  // One round dab centred on target knot (cx, cy) of doc; nothing unless doc is the target of
  // the active stamp. An 8-bit target takes the majority card colour of each source cell among
  // its eligible colours, a true-colour target the pixel at the cell's centre. Knots whose
  // source cell lies wholly outside the source picture keep their colour. Returns whether the
  // dab was made.
  bool StampDab(CDemoDoc& doc, int cx, int cy);

  // The next stroke sets new anchors (the stamp tool chosen anew, Escape).
  void Deactivate() { stampActive = false; }
  // A design is closing: the stamp forgets it.
  void Forget(const CDemoDoc* doc);

  bool stampActive = false;
  CDemoDoc* stampSource = nullptr;
  CDemoDoc* stampTarget = nullptr;
  CDemoDoc* stampHover = nullptr;
  KnotPoint stampSourceAnchor{};
  KnotPoint stampTargetAnchor{};
  KnotPoint stampHoverKnot{};
  double stampScale = 1.0;
  int stampSize = 5;
};

}  // namespace nilgo
