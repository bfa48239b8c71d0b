// The canvas's part of the drawing tools: the press, the drag dispatcher and the release turn
// mouse events into the tools' knot operations, pick the cursor, and draw the stamp's markers
// and grid. The knot logic itself lives in the core.
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <climits>
#include <cmath>
#include <map>

#include "app/canvas/demo_view.h"
#include "app/canvas/tool_cursors.h"
#include "app/common/shell_context.h"
#include "core/model/canvas_geometry.h"
#include "core/tools/pen_tools.h"
#include "core/tools/round_cursor.h"
#include "core/tools/stamp.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

// Each cursor is made at its first request and kept in a static map. The returned reference stays
// good when more cursors are added, because std::map does not move its entries.
const QCursor& CachedCursor(ToolCursor which) {
  static std::map<ToolCursor, QCursor> cursors;
  auto it = cursors.find(which);
  if (it == cursors.end()) it = cursors.emplace(which, MakeToolCursor(which)).first;
  return it->second;
}

}  // namespace

// A view without a shell behaves as if kInitialTool were chosen, so callers need a null test only
// for their own use of the shell.
int CDemoView::CurrentTool() const {
  const ShellContext* shell = shell_;
  return shell ? shell->CurrentTool() : kInitialTool;
}

// --- press, move, release ---------------------------------------------------------------------

void CDemoView::ToolPress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // Stored before the knot test, so a press beside the design also moves the point that WheelZoom
  // holds still.
  lastMouse_ = pos;
  int x = 0, y = 0;
  if (!KnotAt(pos, &x, &y)) return;
  ShellContext* shell = shell_;
  const int tool = CurrentTool();
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool alt = modifiers & Qt::AltModifier;
  // The right button returns before the anchor is set, so it never begins a drag. It zooms out or
  // removes a tick; ToolMove goes on removing ticks while it is held.
  if (button == Qt::RightButton) {
    if (tool == kToolZoom) ZoomClick(pos, true);
    if (tool == kToolColorTick) Untick(x, y);
    return;
  }
  if (button != Qt::LeftButton) return;
  // Every drag starts here: the knot pressed on is the anchor of the whole drag.
  drag_.dragAnchor = drag_.lastKnot = {x, y};
  // With Space held the tool does nothing at the press, but the anchor above is already set and
  // the moves that follow pan from it.
  if (spaceHeld_) return;
  switch (tool) {
    case kToolFreeSelect:
    case kToolRectSelect:
      // The box may have changed under a pointer that has not moved since (a release just
      // made it), so the handle under the press is looked up again.
      drag_.hoverHandle = HandleUnder(pos);
      SelectionPress(*doc_, drag_, tool, x, y, ctrl, shift,
                     shell ? shell->SelectionMode() : kSelectionReplace);
      Redraw();
      break;
    case kToolPen:
      if (shell) PenPress(*doc_, x, y, shell->PenSize(), shell->ActiveColor(), shell->Messages());
      break;
    case kToolStampPen:
      if (!shell) break;
      // The stroke is started before the hover is shown and the first dab is laid. The later dabs
      // of the same drag come from ToolMove.
      shell->Stamp().StartStroke(doc_, x, y, ctrl);
      StampHover(x, y);
      shell->Stamp().StampDab(*doc_, x, y);
      break;
    case kToolColorTick:
      // Alt reverses the tick tool at the press, as the right button does, and ToolMove applies
      // the same rule to the rest of the drag.
      if (alt)
        Untick(x, y);
      else
        TickColorUnder(*doc_, x, y, true);
      break;
    case kToolColorPicker: {
      uint32_t color = 0;
      // The colour is handed on only when PickColor succeeds; otherwise the initial 0 would become
      // the active colour.
      if (shell && PickColor(*doc_, x, y, &color)) shell->SetActiveColor(color);
      break;
    }
    case kToolFill:
      if (shell)
        FillAt(*doc_, x, y, shell->ActiveColor(), shell->FillTolerance(), shell->Messages());
      break;
    case kToolZoom:
      ZoomClick(pos, alt);
      break;
    case kToolText:
      if (shell) shell->PlaceText(*doc_, x, y);
      break;
    default:
      break;
  }
}

// A move is handled in two parts. The first serves hovering: the knot under the pointer, the text
// frame, the handle and the cursor. The second runs only for a left-button drag that began with a
// press on the design, and sends the knot to the tool.
void CDemoView::ToolMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  lastMouse_ = pos;
  const DesignImage* image = doc_->Background();
  // Pan and the other steps below use the image without testing it again, so this return has to
  // stay ahead of them.
  if (!image || !image->IsValid()) return;
  int x = 0, y = 0;
  const bool inside = KnotAt(pos, &x, &y);
  if (!inside) {
    MarkText(QRect());
    RefreshCursor();
    // A drag is not ended out here; it goes on when the pointer comes back over the design.
    return;
  }
  emit KnotHovered(x, y);
  const int tool = CurrentTool();
  // With another tool, or while Space is held, the null rectangle takes the text frame away.
  MarkText(tool == kToolText && !spaceHeld_ ? TextMarkAt(x, y) : QRect());
  // The hover state is brought up to date before RefreshCursor, which reads hoverHandle to choose
  // between the sizing cursor and the cross-hair.
  if (!spaceHeld_) {
    if (IsSelectionTool(tool)) {
      drag_.hoverHandle = HandleUnder(pos);
    } else if (tool == kToolStampPen) {
      StampHover(x, y);
    }
  }
  RefreshCursor();
  const bool left = buttons & Qt::LeftButton;
  // Without the left button or a drag this is plain hovering. Ticks are removed under a held right
  // button; otherwise EndDrag also clears a drag whose release never reached the view.
  if (!left || !drag_.InProgress()) {
    if (buttons & Qt::RightButton)
      Untick(x, y);
    else
      EndDrag();
    return;
  }
  // Alt suspends the drag's own step. The tick tool removes ticks instead, and for any other tool
  // Untick does nothing, so the knot is passed over. This comes before the panning test, so Alt
  // holds back a pan as well.
  if (modifiers & Qt::AltModifier) {
    Untick(x, y);
    return;
  }
  // Starting a running QTimer begins its interval again, so each move puts off the edge scrolling.
  // It steps once the pointer has rested for a whole interval.
  SetDragInProgress(true);
  if (spaceHeld_ || tool == kToolMove) {
    Pan(pos);
    return;
  }
  ShellContext* shell = shell_;
  switch (tool) {
    case kToolFreeSelect:
    case kToolRectSelect:
      if (SelectionDragStep(*doc_, drag_, tool, x, y, modifiers & Qt::ControlModifier,
                            modifiers & Qt::ShiftModifier)) {
        // The outline is drawn at once, so it keeps up with the pointer.
        Redraw();
        viewport()->repaint();
      }
      break;
    case kToolColorTick:
      TickColorUnder(*doc_, x, y, true);
      break;
    case kToolPen:
      if (shell) PenDab(*doc_, x, y, shell->PenSize(), shell->ActiveColor(), shell->Messages());
      break;
    case kToolStampPen:
      if (shell) shell->Stamp().StampDab(*doc_, x, y);
      break;
    case kToolMoveLayer:
      MoveLayerStep(*doc_, drag_.lastKnot, x, y);
      Redraw();
      break;
    default:
      break;
  }
}

// Only a selection drag has work left at the release; pen and stamp strokes have already changed
// their knots and just refresh the colour card. While Space is held that part is skipped, but
// EndDrag still runs.
void CDemoView::ToolRelease(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) {
  if (button != Qt::LeftButton) return;
  const int tool = CurrentTool();
  ShellContext* shell = shell_;
  if (!spaceHeld_ && drag_.InProgress()) {
    if (IsSelectionTool(tool)) {
      // Released beyond the design, the drag ends where it last was over it.
      int x = drag_.lastKnot.x, y = drag_.lastKnot.y;
      if (!KnotAt(pos, &x, &y)) x = drag_.lastKnot.x, y = drag_.lastKnot.y;
      QElapsedTimer clock;
      // The clock is read after AfterSelectionChange, so the time shown includes the immediate
      // repaint. It is passed in seconds: 2,500,000 ns becomes 0.0025.
      clock.start();
      const bool exists = SelectionRelease(*doc_, drag_, x, y);
      AfterSelectionChange(exists);
      emit KnotHovered(x, y);
      if (shell) shell->ShowDesignStatus(*doc_, clock.nsecsElapsed() / 1e9);
    } else if (tool == kToolPen || tool == kToolStampPen) {
      // The colour card shows the counts the stroke changed.
      if (const DesignImage* image = doc_->Image(); image && image->IsIndexed())
        doc_->UpdateAllViews(kHintColorCard);
    }
  }
  EndDrag();
}

// Gives the handle of the selection box at a viewport position, or -1 when there is no design. The
// scroll position is added because handles are laid out in the pixels of the whole zoomed design.
int CDemoView::HandleUnder(QPoint pos) const {
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return -1;
  const QPoint s = pos + ScrollPosition();
  return HitHandle(doc_->selection.selectionBox, s.x(), s.y(), doc_->zoom, image->GetHeight());
}

// Gives the window rectangle the lettering would cover, or a null one when there is nothing to
// place. Lettering 10 wide and 4 high at knot (5, 20) reaches to knot (14, 17), and the union of
// those two cells is the frame.
QRect CDemoView::TextMarkAt(int x, int y) const {
  const ShellContext* shell = shell_;
  const DesignImage* image = doc_->Background();
  if (!shell || !image || shell->TextWidth() < 1 || shell->TextHeight() < 1) return {};
  // The lettering's top-left knot is the one under the pointer; its rows run downward.
  return KnotCellOnWindow(x, y).united(
      KnotCellOnWindow(x + shell->TextWidth() - 1, y - shell->TextHeight() + 1));
}

void CDemoView::MarkText(const QRect& mark) {
  // Moves within one knot give the same rectangle and end here without a repaint.
  if (mark == textMark_) return;
  // Only the frame moves: the knots are drawn from the window's copy.
  if (!frameStale_) antsOnly_ = true;
  // Both the old and the new place are repainted, or the old frame would stay on the window. The
  // margin of 2 takes in the right and bottom lines, which drawRect puts one pixel outside the
  // rectangle.
  for (const QRect& r : {textMark_, mark})
    if (!r.isNull()) viewport()->update(r.adjusted(-2, -2, 2, 2));
  textMark_ = mark;
}

// Returns the anchor and the dragged handle to their "none" values and stops the edge scrolling.
// It may be called when no drag is going on: ToolMove does so on plain hovering.
void CDemoView::EndDrag() {
  drag_.dragAnchor = {-1, -1};
  drag_.dragHandle = -1;
  SetDragInProgress(false);
}

void CDemoView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  ToolPress(event->position().toPoint(), event->button(), event->modifiers());
}

void CDemoView::mouseReleaseEvent(QMouseEvent* event) {
  ToolRelease(event->position().toPoint(), event->button(), event->modifiers());
}

// --- the steps --------------------------------------------------------------------------------

void CDemoView::Pan(QPoint pos) {
  // The shift is worked out from where the anchor knot lies now, not from the previous pointer
  // position, so rounding does not add up over a long pan. With the knot's centre at window x 200
  // and the pointer at 230, the scroll value falls by 30 and the knot moves right under the
  // pointer.
  const DesignImage* image = doc_->Background();
  const CellRect cell =
      KnotCell(drag_.dragAnchor.x, drag_.dragAnchor.y, doc_->zoom, image->GetHeight());
  const QPoint centre = QPoint(cell.CentreX(), cell.CentreY()) - ScrollPosition();
  const QSize content = ContentSize();
  // The knot pressed on stays under the pointer, along each direction the design can scroll.
  if (content.width() > viewport()->width())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + centre.x() - pos.x());
  if (content.height() > viewport()->height())
    verticalScrollBar()->setValue(verticalScrollBar()->value() + centre.y() - pos.y());
  Redraw();
}

// The tool is tested here, so the press and move code can call this for a right button or Alt with
// any tool chosen.
void CDemoView::Untick(int x, int y) {
  if (CurrentTool() == kToolColorTick) TickColorUnder(*doc_, x, y, false);
}

// When Hover returns true the source anchor is shown and the source's views are told. The source
// may be another design than the one under the pointer, so redrawing this view alone would leave
// its markers behind.
void CDemoView::StampHover(int x, int y) {
  ShellContext* shell = shell_;
  if (!shell) return;
  StampState& stamp = shell->Stamp();
  if (!stamp.Hover(doc_, x, y)) return;
  shell->ShowStampAnchor(stamp.stampSourceAnchor.x, stamp.stampSourceAnchor.y);
  stamp.stampSource->UpdateAllViews(kHintOverlay);
}

// WheelZoom keeps the knot under lastMouse_ in place, so the click position has to be stored
// first.
void CDemoView::ZoomClick(QPoint pos, bool out) {
  lastMouse_ = pos;
  WheelZoom(!out);
}

// Repaints only the window area of the given knots. paintEvent converts just the exposed area and
// then clears frameStale_, so a change outside the box needs an update of its own. The margin
// takes in lines drawn along the edges of the cells.
void CDemoView::RedrawKnots(const KnotBox& box) {
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return;
  frameStale_ = true;
  viewport()->update(KnotCellOnWindow(box.left, box.top)
                         .united(KnotCellOnWindow(box.right, box.bottom))
                         .adjusted(-1, -1, 2, 2));
}

// Redraw is called in both cases because starting the animation draws nothing and stopping it
// draws only if it was running. repaint() then shows the selection at once, before the listeners
// of SelectionChanged run.
void CDemoView::AfterSelectionChange(bool exists) {
  if (exists)
    StartOutlineAnimation();
  else
    StopOutlineAnimation();
  Redraw();
  viewport()->repaint();
  emit SelectionChanged();
}

void CDemoView::SelectRows(int a, int b) {
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return;
  // The outline starts from its first phase; the reset comes before AfterSelectionChange because
  // that paints immediately.
  antsPhase_ = 0;
  AfterSelectionChange(SelectRowRange(*doc_, a, b));
}

void CDemoView::CancelSelection() {
  // The namespace is needed: the bare name would find this method, which takes no document.
  nilgo::CancelSelection(*doc_);
  StopOutlineAnimation();
  antsPhase_ = 0;
  Redraw();
  emit SelectionChanged();
}

// --- cursors ----------------------------------------------------------------------------------

void CDemoView::RefreshCursor() {
  const ShellContext* shell = shell_;
  const int tool = CurrentTool();
  // The frame is removed here too, since Space or a change of tool can call for it without any
  // mouse move.
  if (tool != kToolText || spaceHeld_) MarkText(QRect());
  int radius = -1;
  if (!spaceHeld_ && shell && tool == kToolPen)
    radius = RoundCursorRadius(shell->PenSize(), doc_->zoom);
  else if (!spaceHeld_ && shell && tool == kToolStampPen)
    radius = RoundCursorRadius(shell->StampSize(), doc_->zoom);
  // A circle over the limit is dropped, and the cursor falls through to the cross-hair below.
  if (radius > kMaxRoundCursorRadius) radius = -1;
  if (radius >= 0) {
    // The round cursor is made again only when the pen or the zoom changed its size.
    if (radius != cursorRadius_) {
      cursorRadius_ = radius;
      viewport()->setCursor(RoundCursor(radius));
    }
    return;
  }
  // Forgetting the radius makes the next round cursor count as changed. Otherwise, returning to a
  // pen of the same size would leave the other cursor in place.
  cursorRadius_ = -1;
  ToolCursor which = ToolCursor::CrossHair;
  // Space comes first because it turns any tool into panning. The sizing cursor needs a handle
  // index from 0 to kHandleCount - 1; -1 means that none is under the pointer.
  if (spaceHeld_)
    which = ToolCursor::PanZoomHand;
  else if (tool == kToolMove)
    which = ToolCursor::Hand;
  else if (IsSelectionTool(tool) && drag_.hoverHandle >= 0 && drag_.hoverHandle < kHandleCount)
    which = ToolCursor::SizeAll;
  else if (tool == kToolZoom)
    which = ToolCursor::Magnifier;
  else if (tool == kToolColorTick)
    which = ToolCursor::TickCrossHair;
  else if (tool == kToolColorPicker)
    which = ToolCursor::Eyedropper;
  viewport()->setCursor(CachedCursor(which));
}

// --- the stamp's markers and grid ---------------------------------------------------------------

bool CDemoView::StampShownHere() const {
  // True only on a view of the design the stamp copies from, and only while the stamp pen is
  // chosen. The painting code relies on it to know that shell_ is not null.
  ShellContext* shell = shell_;
  return shell && shell->CurrentTool() == kToolStampPen && shell->Stamp().stampSource == doc_;
}

// An overlay set for the stamp layer replaces this drawing entirely. Otherwise the source anchor
// gets a red ring, and the place being copied gets a blue square.
void CDemoView::PaintStampMarkers(QPainter& painter) const {
  if (CanvasOverlay* overlay = overlays_[int(OverlayLayer::Stamp)]) {
    overlay->Paint(painter, *this);
    return;
  }
  if (!StampShownHere()) return;
  const StampState& stamp = shell_->Stamp();
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return;
  const int h = image->GetHeight();
  const QPoint scroll = ScrollPosition();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  // A mark 32 pixels across: a ring (the source anchor) or a square, with a cross, drawn over
  // a white halo so it shows on any knot.
  const auto mark = [&](QPoint c, const QColor& color, bool ring) {
    // The white pen of width 4 goes first and the coloured one of width 2 over it, which leaves
    // one white pixel on either side of each line.
    for (const auto& [pen, width] : {std::pair{QColor(Qt::white), 4}, std::pair{color, 2}}) {
      painter.setPen(QPen(pen, width));
      if (ring)
        painter.drawEllipse(c, 12, 12);
      else
        painter.drawRect(QRect(c - QPoint(11, 11), QSize(22, 22)));
      painter.drawLine(c - QPoint(16, 0), c + QPoint(16, 0));
      painter.drawLine(c - QPoint(0, 16), c + QPoint(0, 16));
    }
  };
  const CellRect a = KnotCell(stamp.stampSourceAnchor.x, stamp.stampSourceAnchor.y, doc_->zoom, h);
  mark(QPoint(a.CentreX(), a.CentreY()) - scroll, Qt::red, true);
  // Where the next dab under the pointer copies from.
  if (stamp.stampActive && stamp.stampHover && stamp.stampHover == stamp.stampTarget) {
    const PixelCell cell = stamp.StampSourceCell(stamp.stampHoverKnot.x, stamp.stampHoverKnot.y);
    // The middle is taken between the facing edges of the corner cells. With three rows at zoom
    // 10, the lowest cell starts at 20 and the highest ends at 10, which gives 15, the centre of 0
    // to 30.
    const CellRect c0 = KnotCell(cell.left, cell.bottom, doc_->zoom, h);
    const CellRect c1 = KnotCell(cell.right, cell.top, doc_->zoom, h);
    mark(QPoint((c0.left + c1.right) / 2, (c0.top + c1.bottom) / 2) - scroll, Qt::blue, false);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
}

// Draws the knot edges of the stamp's target over its source. It uses shell_ untested, so the
// caller has to check StampShownHere first, as PaintKnotGrid does.
void CDemoView::PaintStampGrid(QPainter& painter, const QRect& windowRect) const {
  const StampState& stamp = shell_->Stamp();
  const DesignImage* image = doc_->Background();
  const DesignImage* target = stamp.stampTarget ? stamp.stampTarget->Background() : nullptr;
  if (!image || !image->IsValid() || !target || !target->IsValid()) return;
  const double zoom = doc_->zoom;
  // Line widths follow the zoom divided by the stamp's scale: zoom 8 at scale 2 uses the widths of
  // zoom 4. A scale of 0 or less leaves the zoom as it is, which also avoids the division by zero.
  const double lineZoom = stamp.stampScale > 0 ? zoom / stamp.stampScale : zoom;
  const int w = image->GetWidth(), h = image->GetHeight();
  const QPoint scroll = ScrollPosition();
  const int top = -scroll.y(), bottom = DisplayedExtent(h, zoom) - scroll.y();
  const int left = -scroll.x(), right = DisplayedExtent(w, zoom) - scroll.x();
  QPen pen(QColor(50, 50, 50));
  pen.setCapStyle(Qt::FlatCap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The target's columns and rows as the stamp maps them onto this picture.
  int lastX = INT32_MIN;
  for (int i = 0; i < target->GetWidth(); ++i) {
    const int width = GridLineWidth(i, lineZoom);
    const int sx = stamp.StampSourceCell(i, 0).left;
    // A column mapped to w is kept, because its line is the right edge of the picture.
    if (width == 0 || sx < 0 || sx > w) continue;
    const int x = int(std::trunc(sx * zoom)) - scroll.x();
    // Several target columns can land on one pixel, and lastX lets only the first of them draw.
    // The margin of 2 keeps a thick line whose middle lies just outside the exposed area.
    if (x == lastX || x < windowRect.left() - 2 || x > windowRect.right() + 2) continue;
    lastX = x;
    pen.setWidth(width);
    painter.setPen(pen);
    painter.drawLine(x, bottom, x, top);
  }
  int lastY = INT32_MIN;
  for (int i = 0; i < target->GetHeight(); ++i) {
    const int width = GridLineWidth(i, lineZoom);
    const int sy = stamp.StampSourceCell(0, i).top;
    if (width == 0 || sy < 0 || sy >= h) continue;
    // Rows count from the bottom, so the line goes along the lower edge of the row's cell.
    const int y = KnotCell(0, sy, zoom, h).bottom - scroll.y();
    if (y == lastY || y < windowRect.top() - 2 || y > windowRect.bottom() + 2) continue;
    lastY = y;
    pen.setWidth(width);
    painter.setPen(pen);
    painter.drawLine(left, y, right, y);
  }
}

}  // namespace nilgo
