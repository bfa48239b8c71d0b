#pragma once
// The weaver's walk through a design: row by row from the bottom, in each row colour by colour
// in number order, and for each colour its runs — maximal stretches of consecutive knots of that
// colour — from left to right. Colours are palette index + 1 and range over the colour-card
// list; all positions are 1-based as the weaver sees them, 0 meaning none yet.
#include <cstdint>

#include "core/model/demo_doc.h"

namespace nilgo {

// Which advance a step tries first.
enum class NextAdvance { Run, Color, Row };
// What the current step speaks.
enum class Announcement { Nothing, Run, Color, Row };

struct WalkPosition {
  int row = 0;
  int color = 0;
  int runStart = 0;
  int runEnd = 0;
  NextAdvance next = NextAdvance::Run;
  Announcement announcement = Announcement::Nothing;
  bool operator==(const WalkPosition&) const = default;
};

class WeavingWalk {
 public:
  // The walk reads the document's knots as they are at each step; doc outlives the walk.
  explicit WeavingWalk(const CDemoDoc& doc) : doc_(&doc) {}

  int Width() const;
  int Height() const;
  // The number of entries of the colour-card list.
  int ColorCount() const;

  const WalkPosition& Position() const { return pos_; }
  void SetPosition(const WalkPosition& pos) { pos_ = pos; }

  // Weaving starts from the typed fields (0 for an empty field): the typed row (1 when empty,
  // the top row when above it), the first colour at or above the typed one with a run in that
  // row, the first run starting at or after the typed knot. The position shown is taken as the
  // last one woven, so nothing is announced and the first step goes past it.
  void Start(int typedRow, int typedColor, int typedKnot);

  // One advance of the state machine; false for "nothing further".
  bool Advance();
  // Up to three advances: the next run of the colour, else the next colour of the row, else
  // the next row. False when all three found nothing: the design is woven to its end.
  bool Step();
  // The previous run of the current colour in the current row; false (and no change) when the
  // current run is the colour's first.
  bool Back();

 private:
  int Knot(int knot, int row) const;  // colour number of a knot, both 1-based
  bool NextRun();
  bool PreviousRun();
  bool NextColor();
  bool NextRow();
  // The first colour above `after` that has a knot in the row, 0 when none.
  int FirstColorAbove(int after) const;
  // The first run of the current colour starting at or right of knot `from`.
  bool RunFrom(int from);

  const CDemoDoc* doc_;
  WalkPosition pos_;
};

}  // namespace nilgo
