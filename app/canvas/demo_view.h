#pragma once
// The canvas of one design: knots drawn as cells of zoom × zoom screen pixels, the top row of
// the carpet at the top of the window, overlays over them (machine-weaving row, stamp markers,
// knot grid, selection box), and the view's timers: automatic saving, the animated selection
// outline, blinking of ticked colours, scrolling while a drag reaches the edge, and playing a
// picture of several frames.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <array>
#include <vector>

#include "core/io/autosave.h"
#include "core/model/demo_doc.h"
#include "core/model/knot_frame.h"
#include "core/print/coded_map_layout.h"
#include "core/tools/selection_tool.h"

namespace nilgo {

class ShellContext;

class CDemoView;
struct CarpetSettings;

// Something drawn over the knots by a later tool (stamp markers, the machine-weaving row, a
// replacement grid). The painter draws in window coordinates; the view's KnotCell and
// ScrollPosition give the geometry.
class CanvasOverlay {
 public:
  virtual ~CanvasOverlay() = default;
  virtual void Paint(QPainter& painter, const CDemoView& view) = 0;
};

// The overlays in the order they are drawn. An overlay set on Grid replaces the knot grid
// while the grid is on (the stamp pen shows the target design's grid there). The audio
// weaving box frames its run on MachineWeaving, the machine weaving box its row and weavers'
// knots on MachineBox, drawn right after it.
enum class OverlayLayer : int { MachineWeaving = 0, Stamp = 1, Grid = 2, Selection = 3, MachineBox = 4 };
inline constexpr int kOverlayLayerCount = 5;

class CDemoView : public QAbstractScrollArea, public DocumentObserver {
  Q_OBJECT
 public:
  // The tools, the active colour and the status line come from shell, which must outlive the
  // view; a view given none (a canvas on its own) shows the design and takes no tool.
  explicit CDemoView(CDemoDoc* doc, ShellContext* shell = nullptr, QWidget* parent = nullptr);
  ~CDemoView() override;

  CDemoDoc* Document() const { return doc_; }
  // Automatic saving needs the period and the JPEG quality; without settings it never saves.
  void SetSettings(const CarpetSettings* settings) { settings_ = settings; }

  // --- zoom and geometry ------------------------------------------------------------------
  double Zoom() const { return doc_->zoom; }
  // Sets the document's zoom and tells every view of the design to refit.
  void SetZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  void ZoomOne();
  bool CanZoomIn() const;
  bool CanZoomOut() const;
  QPoint ScrollPosition() const;
  void SetScrollPosition(QPoint position);
  // The knot under a point of the viewport; false outside the design.
  bool KnotAt(QPoint viewportPos, int* x, int* y) const;
  // The cell of a knot in window (viewport) coordinates.
  QRect KnotCellOnWindow(int x, int y) const;
  // Viewport position of the last mouse event; wheel zoom keeps this point fixed.
  QPoint LastMouse() const { return lastMouse_; }
  void SetLastMouse(QPoint pos) { lastMouse_ = pos; }
  // The wheel zoom step around LastMouse(): up zooms in by 1.25, down out by 0.8.
  void WheelZoom(bool up);
  // The wheel without Alt or the space bar: one notch scrolls one line (ScrollLine), up or
  // left for a positive angle; sideways scrolls the columns.
  void ScrollByWheel(QPoint angleDelta, bool sideways);

  // --- frame --------------------------------------------------------------------------------
  // The frame of a viewport rectangle exactly as paintEvent draws it, overlays included.
  QImage RenderFrame(const QRect& windowRect) const;

  // --- overlays -----------------------------------------------------------------------------
  bool GridOverlay() const { return gridOverlay_; }
  void SetGridOverlay(bool on);
  // The selection box and its handles are drawn only while a selection tool is chosen.
  void SetSelectionToolChosen(bool on);
  bool SelectionToolChosen() const { return selectionToolChosen_; }
  void SetOverlay(OverlayLayer layer, CanvasOverlay* overlay);

  // --- animated selection outline (every 333 ms while a selection exists) -----------------
  void StartOutlineAnimation();
  void StopOutlineAnimation();
  bool OutlineAnimating() const { return antsTimer_.isActive(); }
  int AntsPhase() const { return antsPhase_; }
  // One step of the animation: the phase moves on and the outline is drawn on the window.
  void StepOutlineAnimation();

  // --- ticked colours (the colour card's mask display and its blinking) -------------------
  // The switches are the document's (tickMaskShown, maskBlink); these set them and redraw.
  void SetTickMaskShown(bool on);
  bool TickMaskShown() const { return doc_->tickMaskShown; }
  void SetMaskBlink(bool on);
  bool MaskBlink() const { return blinkTimer_.isActive(); }
  QRgb BlinkColor() const;
  void StepBlink();

  // --- pictures of several frames (timer 2) ------------------------------------------------
  // The frames of an opened picture; with play on, the design shows them in turn, each for
  // 200 ms, until playing is switched off.
  void SetAnimationFrames(std::vector<DesignImage> frames, bool play);
  void SetAnimationPlaying(bool play);
  bool AnimationPlaying() const { return animationTimer_.isActive(); }
  int AnimationFrame() const { return animationFrame_; }
  void StepAnimation();

  // --- drag scrolling (timer 5) ----------------------------------------------------------
  // A tool's drag began or ended; while it lasts, the pointer near an edge scrolls.
  void SetDragInProgress(bool on);
  void StepDragScroll(QPoint viewportPos);

  // --- the drawing tools -------------------------------------------------------------------
  // What a mouse event does with the current tool; the event handlers call these, and so can
  // a test. Positions are viewport positions.
  void ToolPress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void ToolMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void ToolRelease(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  const SelectionDrag& Drag() const { return drag_; }
  QRect TextMark() const { return textMark_; }
  bool SpaceHeld() const { return spaceHeld_; }
  // Picks the cursor for the tool, the space bar and the handle under the pointer.
  void RefreshCursor();
  // Rows a to b (from 1 at the bottom) become the selection.
  void SelectRows(int a, int b);
  void CancelSelection();

  // --- printing --------------------------------------------------------------------------
  // The kind of the design's last print job (0, the plain picture, before any) and, for a
  // coded map, its rows and knots: the tool bar's print command prints that again.
  int PrintKind() const { return printKind_; }
  const CodedMapRange& PrintRange() const { return printRange_; }
  void SetPrintKind(int kind, const CodedMapRange& range = {}) {
    printKind_ = kind;
    printRange_ = range;
  }

  // --- automatic saving (timer 6) --------------------------------------------------------
  // One tick at now seconds since the view opened; true when the design was saved.
  bool AutosaveTick(double now);

  void OnDocumentChanged(const CDemoDoc& doc, const DocumentChange& change) override;

 signals:
  // The knot under the pointer (knot coordinates, y from the bottom); -1, -1 when it left the
  // window. Over the background around the design nothing is sent.
  void KnotHovered(int x, int y);
  void ZoomChanged(double zoom);
  // The design's size and type belong in the status bar now (focus, refit).
  void DesignInfoWanted();
  // Escape: the main window leaves full-screen mode.
  void EscapePressed();
  // A selection was made, changed or cancelled.
  void SelectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

  // Paint layers, in drawing order; later tools override or register overlays.
  virtual void PaintMachineWeaving(QPainter& painter) const;
  virtual void PaintStampMarkers(QPainter& painter) const;
  virtual void PaintKnotGrid(QPainter& painter, const QRect& windowRect) const;
  virtual void PaintSelectionBox(QPainter& painter) const;

 private:
  // Marks the off-screen copy out of date and asks for a repaint.
  void Redraw();
  FrameLook Look() const;
  void Paint(QPainter& painter, const QRect& windowRect) const;
  void PaintAnts(QPainter& painter) const;
  void PaintStampGrid(QPainter& painter, const QRect& windowRect) const;
  bool StampShownHere() const;
  // The outline is drawn while it animates and while a selection tool draws it.
  bool AntsShown() const {
    return OutlineAnimating() || (selectionToolChosen_ && drag_.InProgress());
  }
  // The parts of the tools (canvas_tools.cpp).
  int CurrentTool() const;
  void Pan(QPoint pos);
  void Untick(int x, int y);
  void StampHover(int x, int y);
  void EndDrag();
  int HandleUnder(QPoint pos) const;
  void ZoomClick(QPoint pos, bool out);
  void RedrawKnots(const KnotBox& box);
  void AfterSelectionChange(bool exists);
  // The text tool's frame follows the pointer; an empty rectangle removes it.
  void MarkText(const QRect& mark);
  QRect TextMarkAt(int x, int y) const;
  void UpdateScrollRange();
  void RefitAfterSizeOrZoom();
  void FitFrameWindow();
  QSize ContentSize() const;
  void OnAutosaveTimer();

  CDemoDoc* doc_;
  ShellContext* shell_;
  const CarpetSettings* settings_ = nullptr;
  bool gridOverlay_ = false;
  bool selectionToolChosen_ = false;
  std::array<uint8_t, 3> blinkColor_{0, 0, 255};  // blue, green, red
  int antsPhase_ = 0;
  QPoint lastMouse_;
  bool spaceHeld_ = false;
  int wheelRest_ = 0;  // eighths of a degree short of a whole notch
  SelectionDrag drag_;
  int printKind_ = 0;
  QRect textMark_;  // where a click of the text tool puts the lettering, in window pixels
  CodedMapRange printRange_;
  int cursorRadius_ = -1;  // the radius the round cursor was last made for
  bool shownBefore_ = false;
  QSize lastContent_;
  double lastZoom_ = 1.0;
  QImage frameCache_;       // the off-screen copy of the window
  bool frameStale_ = true;  // something changed since the copy was drawn
  bool antsOnly_ = false;   // the next paint only moves the selection outline
  std::array<CanvasOverlay*, kOverlayLayerCount> overlays_{};

  QTimer antsTimer_, animationTimer_, blinkTimer_, dragTimer_, autosaveTimer_;
  QElapsedTimer clock_;
  AutosaveTicker autosave_;
  std::vector<DesignImage> animationFrames_;
  int animationFrame_ = 0;
};

}  // namespace nilgo
