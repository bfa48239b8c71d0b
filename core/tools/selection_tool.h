#pragma once
// The two selection tools (free outline and rectangle), the nine handles of the selection
// box, the row range and the cancelling of a selection. The outline lives in the document as
// knot points with break markers; the design image's selection mask is made from it only when
// a drag ends, so drawing an outline costs nothing per mouse move.
#include <array>

#include "core/model/demo_doc.h"

namespace nilgo {

inline constexpr char kCancelSelectionText[] = "لغو انتخاب\tCtrl+D";
inline constexpr char kCancelSelectionHint[] = "حذف انتخاب قبلي محدوده\nحذف انتخاب";
inline constexpr char kRowRangeText[] = "انتخاب چند رج";
inline constexpr char kRowRangeTitle[] = "انتخاب محدوده";
inline constexpr char kRowRangeFromLabel[] = "از رج";
inline constexpr char kRowRangeToLabel[] = "تا";

// The free tool keeps room for the closing point and the break marker.
inline constexpr int kMaxDrawnPoints = 3998;

// The selection bar's two mode buttons: a new outline replaces the selection, or adds to it.
// Replacing is chosen at start, so a second outline never joins the first unasked.
enum SelectionModeId : int { kSelectionAdd = 33159, kSelectionReplace = 33234 };

// What a selection drag remembers between mouse moves.
struct SelectionDrag {
  KnotPoint dragAnchor{-1, -1};  // (-1, -1): no drag in progress
  KnotPoint lastKnot{};
  int dragHandle = -1;  // 0..8 while a handle is dragged
  int hoverHandle = -1;
  // Turning a rectangle with Shift: the centre and the five outline points, kept in real
  // numbers so that many small turns do not wear the rectangle down.
  double rotateCentre[2] = {0, 0};
  std::array<std::array<double, 2>, 5> rotateCorners{};
  bool rotateReady = false;
  bool movingOutline = false;  // the drag moves the kept outline (Ctrl at the press)
  bool InProgress() const { return dragAnchor.x != -1 || dragAnchor.y != -1; }
};

// The handle under a document point (window point plus scroll position), 0..8, or -1.
int HitHandle(const KnotBox& box, int docX, int docY, double zoom, int height);

// The press of the left button over knot (x, y) with a selection tool. A grabbed handle
// stretches the box; Ctrl keeps the outline so that the drag moves it; Shift keeps a drawn
// rectangle so that the drag turns it; otherwise a new outline starts at (x, y), replacing
// the list or, in the adding mode, after its last outline.
void SelectionPress(CDemoDoc& doc, SelectionDrag& drag, int tool, int x, int y, bool ctrl,
                    bool shift, int mode);

// One move of a drag over knot (x, y). Returns true when the outline or the box changed and
// the view should redraw.
bool SelectionDragStep(CDemoDoc& doc, SelectionDrag& drag, int tool, int x, int y, bool ctrl,
                       bool shift);

// The release over knot (x, y): a grabbed handle rescales the outline into the dragged box;
// a new outline of at least three points joins the selection (every outline of the list makes
// it), a shorter one removes the whole selection. The colour card is then counted again.
// Returns whether a selection exists afterwards.
bool SelectionRelease(CDemoDoc& doc, SelectionDrag& drag, int x, int y);

// Rows a to b (either way round), counted from 1 at the bottom, across the whole width. The
// range is limited to the design's rows, so a typed row far outside costs no more than the
// design itself; a range that misses the design altogether removes the selection. Returns
// whether a selection exists afterwards.
bool SelectRowRange(CDemoDoc& doc, int a, int b);

bool HasSelection(const CDemoDoc& doc);
void CancelSelection(CDemoDoc& doc);

}  // namespace nilgo
