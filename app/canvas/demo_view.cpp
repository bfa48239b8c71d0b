/*
 * Shows one design in a scrolling window and keeps the scroll bars, the zoom and the picture in
 * step with the document it observes. Changes arrive in OnDocumentChanged, which marks what must
 * be drawn again; paintEvent later builds the knots into frameCache_ and copies them to the
 * window. Two flags steer that step: frameStale_ says that the copy is out of date, and antsOnly_
 * that only the moving outline or the text frame changed. A window position plus the scroll
 * position gives a point on the zoomed design, from which knots are found, with rows counted from
 * the bottom. Timers drive the outline, the animation, the mask's blinking, the scrolling at the
 * edges and the automatic saving.
 */
#include "app/canvas/demo_view.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "app/canvas/frame_builder.h"
#include "app/shell/shell_context.h"
#include "core/edit/floating_layer.h"
#include "core/io/design_files.h"
#include "core/model/canvas_geometry.h"
#include "core/settings/carpet_settings.h"
#include "core/settings/folders.h"
#include "core/tools/ants_outline.h"

namespace nilgo {

namespace {

// Timer periods in milliseconds: the outline moves about three times a second, the mask changes
// colour twice, and a drag at the edge scrolls up to ten times.
constexpr int kAntsMs = 333;
constexpr int kAnimationMs = 200;
constexpr int kBlinkMs = 500;
constexpr int kDragScrollMs = 100;
// How often the view asks whether a recovery copy is due; the period between copies comes from the
// settings.
constexpr int kAutosaveMs = 1000;
constexpr int kEdgeBand = 2;  // pixels at a window edge that scroll during a drag
const QColor kOverlayGrey(50, 50, 50);

// Alt pressed and released alone opens the menu bar; Alt held for a wheel zoom is no such
// press. The menu bar watches the application's events for anything that ends a lone Alt
// press (a click, a focus or activation change) but not for the wheel, so it is told here.
void ForgetAltPress() {
  // The event goes to a throwaway object, so no widget reacts to it, while a filter on the
  // application still sees it pass.
  QObject bystander;
  QEvent change(QEvent::ActivationChange);
  QCoreApplication::sendEvent(&bystander, &change);
}

// An outline of fewer than three points encloses nothing, so by itself it does not keep the
// animation running.
bool HasOutline(const CDemoDoc& doc) {
  return doc.selection.outline.size() >= 3 || HasSelection(doc);
}

}  // namespace

// The view registers itself with the document and unregisters in the destructor, so the document
// has to outlive it. The shell may be null; the code tests it before use.
CDemoView::CDemoView(CDemoDoc* doc, ShellContext* shell, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), shell_(shell) {
  // The canvas keeps the carpet's own orientation whatever the interface direction is.
  setLayoutDirection(Qt::LeftToRight);
  // Qt does not clear the background with this attribute, so paintEvent has to fill the whole
  // exposed area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is down, and the hover display and cursor
  // changes would stop working.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  doc_->AddObserver(this);
  lastContent_ = ContentSize();
  lastZoom_ = doc_->zoom;

  antsTimer_.setInterval(kAntsMs);
  connect(&antsTimer_, &QTimer::timeout, this, &CDemoView::StepOutlineAnimation);
  animationTimer_.setInterval(kAnimationMs);
  connect(&animationTimer_, &QTimer::timeout, this, &CDemoView::StepAnimation);
  blinkTimer_.setInterval(kBlinkMs);
  connect(&blinkTimer_, &QTimer::timeout, this, &CDemoView::StepBlink);
  dragTimer_.setInterval(kDragScrollMs);
  // A timer brings no mouse event, so the pointer's position is read from the system and turned
  // into viewport coordinates.
  connect(&dragTimer_, &QTimer::timeout, this,
          [this] { StepDragScroll(viewport()->mapFromGlobal(QCursor::pos())); });
  autosaveTimer_.setInterval(kAutosaveMs);
  connect(&autosaveTimer_, &QTimer::timeout, this, &CDemoView::OnAutosaveTimer);
  clock_.start();
  autosaveTimer_.start();
  UpdateScrollRange();
}

CDemoView::~CDemoView() {
  // The view leaves the document's observers first, so no change can reach it while it is being
  // taken down.
  doc_->RemoveObserver(this);
  // The design is closing: a stamp that copies from it or paints on it forgets it.
  if (shell_) shell_->Stamp().Forget(doc_);
  // A design closed normally needs no recovery copy.
  DeleteAutosave(*doc_, AutoRecoverFolder());
}

// --- zoom and geometry -----------------------------------------------------------------------

QSize CDemoView::ContentSize() const {
  // The size in pixels at the current zoom. Without a design it is {0, 0}, which gives both scroll
  // bars an empty range.
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return {0, 0};
  return {DisplayedExtent(image->GetWidth(), doc_->zoom),
          DisplayedExtent(image->GetHeight(), doc_->zoom)};
}

void CDemoView::UpdateScrollRange() {
  const QSize content = ContentSize();
  const QSize view = viewport()->size();
  for (auto [bar, extent, page] :
       {std::tuple{horizontalScrollBar(), content.width(), view.width()},
        std::tuple{verticalScrollBar(), content.height(), view.height()}}) {
    // The range is what does not fit: content of 1000 in a page of 400 scrolls from 0 to 600, and
    // content of 300 gets 0 to 0. QScrollBar pulls a value outside the new range back into it.
    bar->setRange(0, std::max(0, extent - page));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(ScrollLine(page, doc_->zoom));
  }
  // Kept for the next RefitAfterSizeOrZoom, which compares it with the new size and therefore has
  // to read it before calling this method.
  lastContent_ = content;
  Redraw();
}

// Keeps the same part of the design in view after its size or zoom changed. The new positions are
// worked out first, because setting the range may clip the old scroll values. The range is set
// again after FitFrameWindow, which can change the viewport, and the positions go in last so that
// they are limited by the final range.
void CDemoView::RefitAfterSizeOrZoom() {
  const QSize before = lastContent_;
  const QSize after = ContentSize();
  const QSize view = viewport()->size();
  const int x = ProportionalScroll(horizontalScrollBar()->value(), before.width(), after.width(),
                                   view.width());
  const int y = ProportionalScroll(verticalScrollBar()->value(), before.height(), after.height(),
                                   view.height());
  UpdateScrollRange();
  FitFrameWindow();
  UpdateScrollRange();
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
  if (!HasOutline(*doc_)) StopOutlineAnimation();
}

void CDemoView::FitFrameWindow() {
  // The canvas may sit in a splitter beside the design's tool windows.
  QMdiSubWindow* sub = nullptr;
  // The nearest MDI window above the canvas is the one to resize. A canvas placed anywhere else
  // keeps its size, and so does a maximized or minimized window.
  for (QWidget* w = parentWidget(); w && !sub; w = w->parentWidget())
    sub = qobject_cast<QMdiSubWindow*>(w);
  if (!sub || sub->isMaximized() || sub->isMinimized()) return;
  QMdiArea* area = sub->mdiArea();
  if (!area) return;
  // Everything in the window that is not viewport: title bar, frame, scroll bars and neighbours in
  // the splitter. A window 500 wide with a viewport of 460 has 40 of it, so content 300 wide asks
  // for a window of 340.
  const QSize chrome = sub->size() - viewport()->size();
  QSize wanted = ContentSize() + chrome;
  const QSize room = area->viewport()->size() - QSize(12, 12);
  // The minimum is applied after the limit of the area, so it wins when the area is very small.
  wanted = wanted.boundedTo(room).expandedTo(sub->minimumSizeHint());
  sub->resize(wanted);
  // A window that grew past the area's right or bottom edge moves back inside it.
  const QPoint inside(
      std::max(0, std::min(sub->x(), area->viewport()->width() - wanted.width())),
      std::max(0, std::min(sub->y(), area->viewport()->height() - wanted.height())));
  // With x at 300, a width of 250 and an area 500 wide, the window moves to 250. The lower bound
  // of 0 keeps the left and top edges in view if the window is larger than the area.
  if (inside != sub->pos()) sub->move(inside);
}

// The zoom belongs to the document, so every observing view is told. This one receives the news
// the same way, and its OnDocumentChanged does the refitting.
void CDemoView::SetZoom(double zoom) {
  doc_->zoom = zoom;
  doc_->UpdateAllViews(kHintSizeOrZoom);
}

// The namespace selects the function that takes a zoom value; the bare name would find this
// method.
bool CDemoView::CanZoomIn() const { return doc_->HasDesign() && nilgo::CanZoomIn(doc_->zoom); }
bool CDemoView::CanZoomOut() const { return doc_->HasDesign() && nilgo::CanZoomOut(doc_->zoom); }

// The limit is tested here again, so a call at the largest zoom does nothing.
void CDemoView::ZoomIn() {
  if (CanZoomIn()) SetZoom(ZoomedIn(doc_->zoom));
}
void CDemoView::ZoomOut() {
  if (CanZoomOut()) SetZoom(ZoomedOut(doc_->zoom));
}
void CDemoView::ZoomOne() { SetZoom(1.0); }

QPoint CDemoView::ScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CDemoView::SetScrollPosition(QPoint position) {
  horizontalScrollBar()->setValue(position.x());
  verticalScrollBar()->setValue(position.y());
}

// Finds the knot under a viewport position. x and y are written only on success, so after a false
// result the caller still has its own values.
bool CDemoView::KnotAt(QPoint pos, int* x, int* y) const {
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return false;
  const QPoint s = pos + ScrollPosition();
  if (s.x() < 0 || s.y() < 0) return false;
  const KnotPoint k = KnotUnderPoint(s.x(), s.y(), doc_->zoom, image->GetHeight());
  if (!image->Contains(k.x, k.y)) return false;
  *x = k.x;
  *y = k.y;
  return true;
}

// The right and bottom of a CellRect lie one past the cell, while the corners of a QRect belong to
// it, hence the - 1: a cell from 10 to 18 becomes 10 to 17, still 8 wide.
QRect CDemoView::KnotCellOnWindow(int x, int y) const {
  const DesignImage* image = doc_->Background();
  const int h = image ? image->GetHeight() : 0;
  const CellRect c = KnotCell(x, y, doc_->zoom, h);
  return QRect(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1))
      .translated(-ScrollPosition());
}

// Zooms one step and keeps the knot under lastMouse_ where it is, so callers set lastMouse_ first.
// At the end of the zoom range nothing changes and nobody is told.
void CDemoView::WheelZoom(bool up) {
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return;
  const double zoom = doc_->zoom;
  const double next = WheelZoomed(zoom, up);
  if (next == zoom) return;
  const QPoint s = lastMouse_ + ScrollPosition();
  // The knot has to be found with the old zoom and scroll position, before either is changed.
  const KnotPoint knot = KnotUnderPoint(s.x(), s.y(), zoom, image->GetHeight());
  doc_->zoom = next;
  // The range for the new zoom comes before the new positions, because a scroll bar cuts a value
  // down to its present maximum.
  UpdateScrollRange();
  const CellRect cell = KnotCell(knot.x, knot.y, next, image->GetHeight());
  horizontalScrollBar()->setValue(
      ScrollToKeep(cell.CentreX(), lastMouse_.x(), horizontalScrollBar()->maximum()));
  verticalScrollBar()->setValue(
      ScrollToKeep(cell.CentreY(), lastMouse_.y(), verticalScrollBar()->maximum()));
  // The general hint is used because kHintSizeOrZoom would make this view resize its window and
  // replace the scroll positions just set.
  doc_->UpdateAllViews(kHintAll);
}

// --- document changes ------------------------------------------------------------------------

void CDemoView::OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) {
  // A dab or a fill redraws only the knots it changed; markers only need the window again.
  if (change.hint == kHintStrokeKnots || (change.hint == kHintKnots && change.box != KnotBox{})) {
    // Nothing but knots changed, so the scroll range and zoom are left alone. A kHintKnots change
    // with an empty box does not come here and redraws the whole window.
    RedrawKnots(change.box);
    return;
  }
  if (change.hint == kHintOverlay) {
    Redraw();
    return;
  }
  // A paste or an undo may have taken the selection away.
  if (OutlineAnimating() && !HasOutline(*doc_)) StopOutlineAnimation();
  if (change.hint == kHintSizeOrZoom)
    RefitAfterSizeOrZoom();
  else
    UpdateScrollRange();
  // Views are also told of changes that keep the zoom, so it is compared with the last one
  // announced and the signal goes out only for a real change.
  if (doc_->zoom != lastZoom_) {
    lastZoom_ = doc_->zoom;
    emit ZoomChanged(lastZoom_);
  }
  if (change.hint == kHintSizeOrZoom) emit DesignInfoWanted();
  // The colour card switches the mask's colour change on and off through the document.
  if (doc_->maskBlink != blinkTimer_.isActive()) {
    // Starting or stopping the timer brings it in line with the flag, so the next change does not
    // enter here again. The redraw below can be left out because the scroll range update above has
    // already asked for one.
    SetMaskBlink(doc_->maskBlink);
    return;
  }
  Redraw();
}

// Asks for a complete new picture. update() only schedules the painting, so several calls in a row
// end in one paint, and frameStale_ overrules an antsOnly_ set earlier.
void CDemoView::Redraw() {
  frameStale_ = true;
  viewport()->update();
}

// --- painting --------------------------------------------------------------------------------

FrameLook CDemoView::Look() const {
  FrameLook look;
  look.zoom = doc_->zoom;
  look.tickMaskShown = doc_->tickMaskShown;
  // blinkColor_ is stored in the order blue, green, red, so the indexes run backwards here.
  look.maskColor = ScreenRgb(blinkColor_[2], blinkColor_[1], blinkColor_[0]);
  return look;
}

// Draws what lies over the knots, in window coordinates, with later layers covering earlier ones.
// The moving outline is left out, since the result is kept in frameCache_ and old phases would
// stay in it.
void CDemoView::Paint(QPainter& painter, const QRect& windowRect) const {
  painter.save();
  PaintMachineWeaving(painter);
  PaintStampMarkers(painter);
  if (gridOverlay_) PaintKnotGrid(painter, windowRect);
  if (selectionToolChosen_) PaintSelectionBox(painter);
  painter.restore();
}

// Makes a separate picture of part of the window without touching frameCache_ or its flags. The
// text frame is not included.
QImage CDemoView::RenderFrame(const QRect& windowRect) const {
  QImage frame(windowRect.size(), QImage::Format_RGB32);
  BuildFrame(*doc_, Look(), ScrollPosition(), windowRect, frame);
  QPainter painter(&frame);
  // Paint works in window coordinates, so the painter is shifted: for a rectangle starting at
  // (100, 50), that window point lands on pixel (0, 0).
  painter.translate(-windowRect.topLeft());
  Paint(painter, windowRect);
  if (AntsShown()) PaintAnts(painter);
  return frame;
}

void CDemoView::paintEvent(QPaintEvent* event) {
  const QRect area = event->rect();
  const QSize size = viewport()->size();
  // The off-screen copy of the window: a step of the selection animation only needs the knots
  // drawn last time, anything else converts the exposed area again.
  if (frameCache_.size() != size) {
    // A new QImage has undefined pixels, so the copy counts as stale even if only the outline was
    // due.
    frameCache_ = QImage(size, QImage::Format_RGB32);
    frameStale_ = true;
  }
  if (frameStale_ || !antsOnly_) {
    // The knots go straight into the copy: a view of its pixels at the exposed area.
    const QRect exposed = area.intersected(frameCache_.rect());
    // This image borrows the copy's memory, so it must not be used after frameCache_ is replaced.
    // A pixel takes 4 bytes: with lines of 3200 bytes, top 10 and left 20 start at 32000 + 80 =
    // 32080. The line length is passed on because rows of the part are as far apart as those of
    // the whole.
    QImage part(
        frameCache_.bits() + exposed.top() * frameCache_.bytesPerLine() + exposed.left() * 4,
        exposed.width(), exposed.height(), frameCache_.bytesPerLine(), QImage::Format_RGB32);
    BuildFrame(*doc_, Look(), ScrollPosition(), exposed, part);
    QPainter cache(&frameCache_);
    // The knots outside the exposed area were not rebuilt, so the layers must not draw over them a
    // second time.
    cache.setClipRect(exposed);
    Paint(cache, exposed);
  }
  // Both flags are cleared, so a paint that nobody announced, such as an uncovered window,
  // converts its area again.
  frameStale_ = false;
  antsOnly_ = false;
  QPainter painter(viewport());
  painter.drawImage(area.topLeft(), frameCache_, area);
  // The outline and the text frame go on the window and not into the copy. That is why they can
  // move without the knots being converted.
  if (AntsShown()) PaintAnts(painter);
  if (!textMark_.isNull()) {
    // A frame that shows on light and dark knots alike.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(textMark_);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(textMark_);
  }
}

// The box comes after the weaving and so lies on top of it. A layer with no overlay draws nothing.
void CDemoView::PaintMachineWeaving(QPainter& painter) const {
  for (OverlayLayer layer : {OverlayLayer::MachineWeaving, OverlayLayer::MachineBox})
    if (CanvasOverlay* overlay = overlays_[int(layer)]) overlay->Paint(painter, *this);
}

// One of three grids is drawn: that of an overlay, the stamp's grid on the design it copies from,
// or the design's own.
void CDemoView::PaintKnotGrid(QPainter& painter, const QRect& windowRect) const {
  if (CanvasOverlay* overlay = overlays_[int(OverlayLayer::Grid)]) {
    overlay->Paint(painter, *this);
    return;
  }
  // The stamp pen shows, over its source, the target's knots as the stamp maps them.
  if (StampShownHere() && shell_->Stamp().stampTarget) {
    PaintStampGrid(painter, windowRect);
    return;
  }
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return;
  const double zoom = doc_->zoom;
  const int w = image->GetWidth(), h = image->GetHeight();
  const QPoint scroll = ScrollPosition();
  const int top = -scroll.y(), bottom = DisplayedExtent(h, zoom) - scroll.y();
  const int left = -scroll.x(), right = DisplayedExtent(w, zoom) - scroll.x();
  QPen pen(kOverlayGrey);
  pen.setCapStyle(Qt::FlatCap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Lines outside the exposed area are skipped; at zoom 4 and below only every tenth is drawn.
  const int firstColumn = std::max(0, int(std::floor((windowRect.left() + scroll.x()) / zoom)) - 1);
  // One column more on each side keeps thick lines whose middle is outside the area. With the
  // right edge at 399, scroll 200 and zoom 10, 599 / 10 gives 59, so the loop goes up to column 60
  // or the last one.
  const int lastColumn = std::min(w - 1, int((windowRect.right() + scroll.x()) / zoom) + 1);
  for (int i = firstColumn; i <= lastColumn; ++i) {
    const int width = GridLineWidth(i, zoom);
    // Zero means that this column has no line at this zoom.
    if (width == 0) continue;
    pen.setWidth(width);
    painter.setPen(pen);
    const int x = int(std::trunc(i * zoom)) - scroll.x();
    painter.drawLine(x, bottom, x, top);
  }
  // Rows count from the bottom; row i's lower edge is the bottom of its cell.
  const int firstRow = std::max(0, h - int((windowRect.bottom() + scroll.y()) / zoom) - 2);
  // The top of the window shows the highest rows, so the window's bottom gives the first row and
  // its top the last. For 100 rows at zoom 10, unscrolled and 400 pixels high, the loop runs from
  // 59 to 99; rows 60 to 99 are visible.
  const int lastRow =
      std::min(h - 1, h - int(std::floor((windowRect.top() + scroll.y()) / zoom)) + 1);
  for (int i = firstRow; i <= lastRow; ++i) {
    const int width = GridLineWidth(i, zoom);
    if (width == 0) continue;
    pen.setWidth(width);
    painter.setPen(pen);
    const int y = KnotCell(0, i, zoom, h).bottom - scroll.y();
    painter.drawLine(left, y, right, y);
  }
}

// Draws the box through the centres of its corner knots, with the handles that HandleRect reports
// as shown. An empty box means there is nothing to draw.
void CDemoView::PaintSelectionBox(QPainter& painter) const {
  if (CanvasOverlay* overlay = overlays_[int(OverlayLayer::Selection)]) {
    overlay->Paint(painter, *this);
    return;
  }
  const DesignImage* image = doc_->Background();
  const KnotBox box = doc_->selection.selectionBox;
  if (!image || !image->IsValid() || box == KnotBox{}) return;
  const double zoom = doc_->zoom;
  const int h = image->GetHeight();
  const QPoint scroll = ScrollPosition();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::NoBrush);
  const CellRect a = KnotCell(box.left, box.top, zoom, h);
  const CellRect b = KnotCell(box.right, box.bottom, zoom, h);
  painter.drawRect(QRect(QPoint(a.CentreX(), a.CentreY()), QPoint(b.CentreX(), b.CentreY()))
                       .translated(-scroll));
  for (int k = 0; k < kHandleCount; ++k) {
    const HandleSquare s = HandleRect(box, k, zoom, h);
    // drawRect with a pen of width 1 covers one pixel more than the given size, so the - 1 makes
    // the square kHandleSize pixels wide.
    if (s.shown)
      painter.drawRect(
          QRect(s.left - scroll.x(), s.top - scroll.y(), kHandleSize - 1, kHandleSize - 1));
  }
}

void CDemoView::PaintAnts(QPainter& painter) const {
  const DesignImage* image = doc_->Background();
  if (!image || !image->IsValid()) return;
  const QPoint scroll = ScrollPosition();
  // The outline is walked in pixels of the zoomed design, so the window is moved there to limit
  // the walk. The last column and row of a QRect belong to it, hence the + 1 for the CellRect.
  // Points are collected by colour and drawn with one call for each.
  const QRect window = viewport()->rect().translated(scroll);
  const CellRect visible{window.left(), window.top(), window.right() + 1, window.bottom() + 1};
  QList<QPoint> dark, light;
  WalkAntsOutline(doc_->selection.outline, doc_->zoom, image->GetHeight(), antsPhase_, visible,
                  [&](int x, int y, bool isDark) {
                    (isDark ? dark : light).append(QPoint(x - scroll.x(), y - scroll.y()));
                  });
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(0, 0, 127), 1));
  painter.drawPoints(dark.data(), int(dark.size()));
  painter.setPen(QPen(QColor(255, 255, 127), 1));
  painter.drawPoints(light.data(), int(light.size()));
}

void CDemoView::SetGridOverlay(bool on) {
  gridOverlay_ = on;
  Redraw();
}

void CDemoView::SetSelectionToolChosen(bool on) {
  selectionToolChosen_ = on;
  Redraw();
}

// For the grid, selection and stamp layers an overlay replaces the built-in drawing, and null
// brings it back. Nothing in this class's code here deletes the overlay.
void CDemoView::SetOverlay(OverlayLayer layer, CanvasOverlay* overlay) {
  overlays_[int(layer)] = overlay;
  Redraw();
}

// --- timers ----------------------------------------------------------------------------------

void CDemoView::StartOutlineAnimation() {
  // A running timer is left alone; starting it again would restart its interval and delay the next
  // step.
  if (!antsTimer_.isActive()) antsTimer_.start();
}

void CDemoView::StopOutlineAnimation() {
  // No redraw is asked for when the animation was not running, so callers that changed something
  // else call Redraw themselves.
  if (!antsTimer_.isActive()) return;
  antsTimer_.stop();
  Redraw();
}

void CDemoView::StepOutlineAnimation() {
  antsPhase_ = (antsPhase_ + 1) % kAntsPhases;
  // A waiting conversion of the knots has to stay in force, so the shortcut is taken only when the
  // copy is up to date.
  if (!frameStale_) antsOnly_ = true;
  viewport()->update();
}

void CDemoView::SetTickMaskShown(bool on) {
  doc_->tickMaskShown = on;
  Redraw();
}

// Turning it on waits for the first timer step to change the colour. Turning it off goes back to
// red, since the last step may have left the inverted colour.
void CDemoView::SetMaskBlink(bool on) {
  doc_->maskBlink = on;
  if (on) {
    blinkTimer_.start();
    return;
  }
  blinkTimer_.stop();
  blinkColor_ = {0, 0, 255};
  Redraw();
}

QRgb CDemoView::BlinkColor() const { return qRgb(blinkColor_[2], blinkColor_[1], blinkColor_[0]); }

void CDemoView::StepBlink() {
  // Inverting the bytes turns {0, 0, 255}, red, into {255, 255, 0}, cyan, and the next step turns
  // it back.
  for (uint8_t& byte : blinkColor_) byte = uint8_t(~byte);
  Redraw();
}

void CDemoView::SetAnimationFrames(std::vector<DesignImage> frames, bool play) {
  animationFrames_ = std::move(frames);
  // The position starts on the last frame, so the first step shows frame 0: with five frames, (4 +
  // 1) % 5 is 0.
  animationFrame_ = animationFrames_.empty() ? 0 : int(animationFrames_.size()) - 1;
  SetAnimationPlaying(play);
}

void CDemoView::SetAnimationPlaying(bool play) {
  if (play && animationFrames_.size() > 1)
    animationTimer_.start();
  else
    animationTimer_.stop();
}

void CDemoView::StepAnimation() {
  if (animationFrames_.size() < 2 || !doc_->Background()) return;
  // The frame is copied over the document's own background, so all its views show it, and an
  // indexed picture needs its colour card counted again.
  animationFrame_ = (animationFrame_ + 1) % int(animationFrames_.size());
  *doc_->Background() = animationFrames_[animationFrame_];
  if (doc_->Background()->IsIndexed()) doc_->Background()->RebuildColorCard();
  doc_->UpdateAllViews(kHintAll);
}

void CDemoView::SetDragInProgress(bool on) {
  if (on)
    dragTimer_.start();
  else
    dragTimer_.stop();
}

// Each direction is tested by itself, so a corner scrolls both ways. In a viewport 400 high, y
// from 398 on scrolls down and y below 2 scrolls up; positions outside the window count too.
void CDemoView::StepDragScroll(QPoint pos) {
  const QSize size = viewport()->size();
  if (pos.y() < kEdgeBand)
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (pos.y() >= size.height() - kEdgeBand)
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (pos.x() < kEdgeBand)
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (pos.x() >= size.width() - kEdgeBand)
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

// Returns true only when a copy was saved. now is in seconds, like the period in the settings.
bool CDemoView::AutosaveTick(double now) {
  if (!settings_) return false;
  // The name is given before the tick, which takes it as an argument and decides whether a copy is
  // due.
  GiveAutosaveName(*doc_, std::rand());
  if (!autosave_.Tick(now, settings_->AutosavePeriodSeconds(), doc_->autosaveName)) return false;
  EnsureDataFolders();
  SilentPrompt quiet;
  return SaveDesignFile(*doc_, AutoRecoverFolder() + doc_->autosaveName, *settings_, quiet,
                        SaveKind::Automatic);
}

void CDemoView::OnAutosaveTimer() { AutosaveTick(clock_.elapsed() / 1000.0); }

// --- events ----------------------------------------------------------------------------------

void CDemoView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // Only the first showing fits the window to the design; later ones keep the size it has. The
  // timer is tied to this view, so the call is dropped if the view is deleted first.
  if (shownBefore_) return;
  shownBefore_ = true;
  // The design's window first opens at the size of the design, once its frame exists.
  QTimer::singleShot(0, this, [this] {
    FitFrameWindow();
    UpdateScrollRange();
  });
}

// Only the scroll range follows a new size. Fitting the frame here would undo the user's own
// resizing.
void CDemoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

// The copy holds the knots of the old scroll position, so it has to be marked stale; updating the
// viewport alone would not be enough.
void CDemoView::scrollContentsBy(int, int) { Redraw(); }

// The wheel scrolls, or zooms by one step per event when Space or Alt is held, whatever the size
// of the turn.
void CDemoView::wheelEvent(QWheelEvent* event) {
  const bool altHeld = event->modifiers() & Qt::AltModifier;
  const QPoint delta = event->angleDelta();
  if (!spaceHeld_ && !altHeld) {
    ScrollByWheel(delta, event->modifiers() & Qt::ShiftModifier);
    event->accept();
    return;
  }
  if (altHeld) ForgetAltPress();
  // With Alt held some platforms turn the wheel sideways.
  const int steps = delta.y() != 0 ? delta.y() : delta.x();
  if (steps == 0) return;
  lastMouse_ = event->position().toPoint();
  WheelZoom(steps > 0);
  event->accept();
}

void CDemoView::ScrollByWheel(QPoint angleDelta, bool sideways) {
  // One notch (120 eighths of a degree) is one scroll line; fine-stepping wheels add up.
  const bool horizontal = sideways || (angleDelta.y() == 0 && angleDelta.x() != 0);
  wheelRest_ += horizontal ? (angleDelta.x() != 0 ? angleDelta.x() : angleDelta.y())
                           : angleDelta.y();
  // Three turns of 40 add up to 120 and scroll one line at the third. The remainder keeps its
  // sign: -150 gives one notch back and leaves -30.
  const int notches = wheelRest_ / 120;
  wheelRest_ %= 120;
  if (notches == 0) return;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  // A positive turn goes toward the start of the design, so the lines are subtracted.
  bar->setValue(bar->value() - notches * bar->singleStep());
}

void CDemoView::mouseMoveEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  // While a drag lasts the pointer stays on the canvas: pushed past an edge it rests there,
  // where the drag scrolling takes over.
  const QRect client = viewport()->rect();
  // client.right() and client.bottom() are the last pixels inside, so a pointer held at the edge
  // lies in the band that StepDragScroll tests: 399 in a width of 400, where scrolling starts at
  // 398.
  if ((event->buttons() & Qt::LeftButton) && drag_.InProgress() && !client.contains(pos)) {
    pos = QPoint(std::clamp(pos.x(), client.left(), client.right()),
                 std::clamp(pos.y(), client.top(), client.bottom()));
    QCursor::setPos(viewport()->mapToGlobal(pos));
  }
  ToolMove(pos, event->buttons(), event->modifiers());
}

void CDemoView::leaveEvent(QEvent* event) {
  MarkText(QRect());
  // (-1, -1) is no knot and tells the listeners that the pointer has left.
  emit KnotHovered(-1, -1);
  QAbstractScrollArea::leaveEvent(event);
}

void CDemoView::keyPressEvent(QKeyEvent* event) {
  // A held key sends repeated events; only the first press counts, and keyReleaseEvent likewise
  // waits for the real release. The cursor is refreshed at once, without waiting for a mouse move.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    spaceHeld_ = true;
    RefreshCursor();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    emit EscapePressed();
    return;
  }
  // The arrow keys move a pasted layer by one knot; rows count upward from the bottom.
  if (HasFloatingLayer(*doc_) && doc_->activeLayer == 1) {
    int dx = 0, dy = 0;
    switch (event->key()) {
      case Qt::Key_Left:
        dx = -1;
        break;
      case Qt::Key_Right:
        dx = 1;
        break;
      case Qt::Key_Up:
        dy = 1;
        break;
      case Qt::Key_Down:
        dy = -1;
        break;
      default:
        break;
    }
    if (dx != 0 || dy != 0) {
      MoveFloatingLayer(*doc_, dx, dy);
      return;
    }
  }
  // Without an active pasted layer the arrow keys arrive here too, and the scroll area scrolls
  // with them.
  QAbstractScrollArea::keyPressEvent(event);
}

void CDemoView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    spaceHeld_ = false;
    RefreshCursor();
    return;
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

void CDemoView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  emit DesignInfoWanted();
}

}  // namespace nilgo
