/*
 * Moves a position through the design one spoken item at a time: a row, a colour in it, then that
 * colour's runs. Advance tries the kind of move held in pos_.next and, when a run or colour is not
 * found, switches next to the wider kind; Step repeats it until something is found. Start sets the
 * position from typed fields and Back goes one run left.
 */
#include "core/weaving/weaving_walk.h"

#include <algorithm>

namespace nilgo {

int WeavingWalk::Width() const {
  const DesignImage* image = doc_->Image();
  return image && image->IsValid() ? image->GetWidth() : 0;
}

int WeavingWalk::Height() const {
  const DesignImage* image = doc_->Image();
  return image && image->IsValid() ? image->GetHeight() : 0;
}

int WeavingWalk::ColorCount() const { return int(doc_->ColorCardList().size()); }

int WeavingWalk::Knot(int knot, int row) const { return doc_->GetKnot(knot - 1, row - 1) + 1; }

// When from falls inside a run, the result begins at from: with the colour on knots 4 to 9, from 6
// gives 6 to 9. On failure pos_ keeps its old values.
bool WeavingWalk::RunFrom(int from) {
  if (pos_.row < 1 || pos_.row > Height() || pos_.color < 1) return false;
  const int width = Width();
  for (int k = std::max(from, 1); k <= width; ++k) {
    if (Knot(k, pos_.row) != pos_.color) continue;
    int end = k;
    while (end < width && Knot(end + 1, pos_.row) == pos_.color) ++end;
    pos_.runStart = k;
    pos_.runEnd = end;
    return true;
  }
  return false;
}

bool WeavingWalk::NextRun() { return RunFrom(pos_.runEnd + 1); }

bool WeavingWalk::PreviousRun() {
  if (pos_.row < 1 || pos_.row > Height() || pos_.color < 1) return false;
  for (int k = std::min(pos_.runStart - 1, Width()); k >= 1; --k) {
    if (Knot(k, pos_.row) != pos_.color) continue;
    int start = k;
    while (start > 1 && Knot(start - 1, pos_.row) == pos_.color) --start;
    pos_.runStart = start;
    pos_.runEnd = k;
    return true;
  }
  return false;
}

int WeavingWalk::FirstColorAbove(int after) const {
  if (pos_.row < 1 || pos_.row > Height()) return 0;
  // One pass over the row finds the smallest colour number above `after`, which is the colour
  // a search colour by colour from after + 1 would stop at.
  const int count = ColorCount();
  int best = 0;
  for (int k = 1, width = Width(); k <= width; ++k) {
    const int c = Knot(k, pos_.row);
    // Colours beyond the colour-card list are passed over. A row holding colours 3, 1 and 5 gives
    // 3 for after = 1.
    if (c > after && c <= count && (best == 0 || c < best)) best = c;
  }
  return best;
}

bool WeavingWalk::NextColor() {
  const int color = FirstColorAbove(pos_.color);
  if (color == 0) return false;
  pos_.color = color;
  return RunFrom(1);
}

bool WeavingWalk::NextRow() {
  if (pos_.row >= Height()) return false;
  pos_.row += 1;
  pos_.color = FirstColorAbove(0);
  pos_.runStart = pos_.runEnd = 0;
  if (pos_.color != 0) RunFrom(1);
  return true;
}

void WeavingWalk::Start(int typedRow, int typedColor, int typedKnot) {
  // One row short of the typed one, as NextRow then climbs onto it. With 10 rows, typed 15 is
  // clamped to 10, NextRow refuses and the top row stays.
  pos_.row = std::clamp(typedRow - 1, 0, Height());
  NextRow();
  const int color = std::clamp(typedColor - 1, 0, ColorCount());
  if (const int found = FirstColorAbove(color)) {
    pos_.color = found;
    RunFrom(1);
  } else {
    // No colour at or above the typed one is left in the row: the row is woven and the first
    // step goes on to the next row.
    pos_.color = color;
    pos_.runStart = pos_.runEnd = 0;
  }
  const int runEnd = std::max(typedKnot - 1, 0);
  // With typed knot 7 and no run from there on, both ends become 6, so the first step again finds
  // no run and looks for the next colour.
  if (!RunFrom(runEnd + 1)) pos_.runStart = pos_.runEnd = std::min(runEnd, Width());
  pos_.next = NextAdvance::Run;
  pos_.announcement = Announcement::Nothing;
}

bool WeavingWalk::Advance() {
  switch (pos_.next) {
    case NextAdvance::Run: {
      const WalkPosition before = pos_;
      if (NextRun()) {
        pos_.announcement = Announcement::Run;
        return true;
      }
      pos_ = before;
      pos_.next = NextAdvance::Color;
      return false;
    }
    case NextAdvance::Color: {
      const WalkPosition before = pos_;
      if (NextColor()) {
        pos_.announcement = Announcement::Color;
        // Drops the run NextColor found: this step names only the colour, and the next one
        // searches from knot 1. Otherwise the first run would be skipped.
        pos_.runStart = pos_.runEnd = 0;
        pos_.next = NextAdvance::Run;
        return true;
      }
      pos_ = before;
      pos_.next = NextAdvance::Row;
      return false;
    }
    case NextAdvance::Row: {
      if (NextRow()) {
        pos_.announcement = Announcement::Row;
        pos_.color = 0;
        pos_.runStart = pos_.runEnd = 0;
        pos_.next = NextAdvance::Color;
        return true;
      }
      return false;
    }
  }
  return false;
}

bool WeavingWalk::Step() {
  for (int attempt = 0; attempt < 3; ++attempt)
    if (Advance()) return true;
  return false;
}

// Just after a colour or row is announced runStart is 0, so this returns false.
bool WeavingWalk::Back() {
  const WalkPosition before = pos_;
  if (PreviousRun()) {
    pos_.announcement = Announcement::Run;
    return true;
  }
  pos_ = before;
  return false;
}

}  // namespace nilgo
