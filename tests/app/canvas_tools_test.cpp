// The drawing tools on the canvas: presses, drags and releases as the mouse sends them, with
// the program's shell state (current tool, active colour, option bars) behind them.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <memory>

#include "app/canvas/demo_view.h"
#include "app/dialogs/select_rows_dialog.h"
#include "app/common/shell_context.h"
#include "core/model/canvas_geometry.h"
#include "core/tools/pen_tools.h"
#include "core/tools/tool_ids.h"
#include "small_design.h"

using namespace nilgo;

namespace {

constexpr uint32_t kRed = MakeColor(200, 0, 0);

class CanvasToolsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellContext> shell_;
  std::unique_ptr<CDemoDoc> doc_;
  std::unique_ptr<CDemoView> view_;

  QPoint At(int x, int y) const { return view_->KnotCellOnWindow(x, y).center(); }
  void Press(int x, int y, Qt::KeyboardModifiers m = {}) {
    view_->ToolPress(At(x, y), Qt::LeftButton, m);
  }
  void MoveTo(int x, int y, Qt::MouseButtons b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    view_->ToolMove(At(x, y), b, m);
  }
  void Release(int x, int y) { view_->ToolRelease(At(x, y), Qt::LeftButton, {}); }
  int Index(int x, int y) const { return doc_->Background()->GetPixelIndex(x, y); }

 private slots:
  void init() {
    shell_ = std::make_unique<ShellContext>();
    doc_ = testing::MakeSmallDesign(100, 100);
    doc_->zoom = 4;
    view_ = std::make_unique<CDemoView>(doc_.get(), shell_.get());
    view_->resize(200, 200);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  }
  void cleanup() {
    view_.reset();
    doc_.reset();
    shell_.reset();
  }

  void penStrokeIsOneUndoStepAndSpacePans() {
    shell_->SelectTool(kToolPen);
    shell_->SetActiveColor(kRed);
    shell_->SetPenSize(2);
    view_->SetScrollPosition({0, 0});
    const int red = doc_->NearestCardColor(kRed);
    Press(3, 95);
    MoveTo(6, 95);
    MoveTo(9, 95);
    QCOMPARE(view_->Drag().dragAnchor, (KnotPoint{3, 95}));
    Release(9, 95);
    QVERIFY(!view_->Drag().InProgress());
    // Separate dabs, no knots painted between them.
    for (int x : {3, 4, 6, 9}) QCOMPARE(Index(x, 95), red);
    QVERIFY(Index(5, 94) != red || (5 + 94) % 5 == red);
    QVERIFY(doc_->Undo());
    QCOMPARE(Index(6, 95), (6 + 95) % 5);
    QVERIFY(!doc_->CanUndo());

    // With the space bar held the same drag pans and paints nothing.
    QTest::keyPress(view_.get(), Qt::Key_Space);
    QCOMPARE(view_->viewport()->cursor().hotSpot(), QPoint(9, 9));
    const QPoint before = view_->ScrollPosition();
    Press(20, 80);
    view_->ToolMove(At(20, 80) - QPoint(40, 20), Qt::LeftButton, {});
    // The pressed knot's centre comes under the pointer, which sat a pixel short of it.
    QCOMPARE(view_->ScrollPosition() - before, QPoint(41, 21));
    QCOMPARE(Index(20, 80), (20 + 80) % 5);
    Release(20, 80);
    QTest::keyRelease(view_.get(), Qt::Key_Space);
    // The pen's round cursor: size 2 at zoom 4 is a circle of radius 8.
    QCOMPARE(view_->viewport()->cursor().pixmap().width(), 17);
  }

  void cursorsFollowTheToolAndKeepTheirHotSpots() {
    const struct {
      int tool;
      QPoint hotSpot;
    } cases[] = {{kToolMove, {9, 9}},        {kToolZoom, {5, 5}}, {kToolColorTick, {8, 7}},
                 {kToolColorPicker, {9, 6}}, {kToolFill, {-1, -1}}};
    for (const auto& c : cases) {
      shell_->SelectTool(c.tool);
      view_->RefreshCursor();
      const QCursor cursor = view_->viewport()->cursor();
      if (c.hotSpot.x() < 0) {
        QCOMPARE(cursor.shape(), Qt::CrossCursor);
        continue;
      }
      QCOMPARE(cursor.shape(), Qt::BitmapCursor);
      QCOMPARE(cursor.hotSpot(), c.hotSpot);
      QVERIFY(!cursor.pixmap().isNull());
    }
    // The stamp's round cursor follows its size field: 10 at zoom 4 is a circle of radius 40.
    shell_->SelectTool(kToolStampPen);
    shell_->SetStampSize(10);
    view_->RefreshCursor();
    QCOMPARE(view_->viewport()->cursor().pixmap().width(), 81);
    QCOMPARE(view_->viewport()->cursor().hotSpot(), QPoint(40, 40));
    // A pen wider than any cursor shows the cross-hair.
    shell_->SetStampSize(100000);
    view_->RefreshCursor();
    QCOMPARE(view_->viewport()->cursor().shape(), Qt::CrossCursor);
  }

  void freeOutlineFollowsThePointer() {
    shell_->SelectTool(kToolFreeSelect);
    view_->SetSelectionToolChosen(true);
    view_->SetScrollPosition({0, 0});
    const QPoint centre(100, 100);
    auto on = [&](int degrees) {
      const double a = degrees * M_PI / 180;
      return centre + QPoint(int(60 * std::cos(a)), int(45 * std::sin(a)));
    };
    view_->ToolPress(on(0), Qt::LeftButton, {});
    for (int d = 10; d <= 360; d += 10) view_->ToolMove(on(d), Qt::LeftButton, {});
    // While the outline is drawn it is shown: its pixels differ from the knots beneath.
    const QImage drawing = view_->RenderFrame(view_->viewport()->rect());
    view_->ToolRelease(on(360), Qt::LeftButton, {});
    // The press, 36 moves, the closing point and the break marker.
    QCOMPARE(doc_->selection.outline.size(), size_t(1 + 36 + 2));
    KnotPoint k[4];
    for (int i = 0; i < 4; ++i) QVERIFY(view_->KnotAt(on(i * 90), &k[i].x, &k[i].y));
    QCOMPARE(doc_->selection.selectionBox, (KnotBox{k[2].x, k[3].y, k[0].x, k[1].y}));
    QVERIFY(view_->OutlineAnimating());
    view_->CancelSelection();
    QVERIFY(drawing != view_->RenderFrame(view_->viewport()->rect()));
  }

  void tickDragTicksAndRightButtonUnticks() {
    shell_->SelectTool(kToolColorTick);
    Press(0, 99);
    for (int x = 1; x <= 3; ++x) MoveTo(x, 99);
    Release(3, 99);
    // Knots (0..3, 99) carry indices 4, 0, 1, 2: four colours ticked.
    QCOMPARE(doc_->Slot(0).activeColors.size(), size_t(4));
    // Unticking needs no press, only the right button held.
    for (int x = 1; x <= 3; ++x) MoveTo(x, 99, Qt::RightButton);
    QCOMPARE(doc_->Slot(0).activeColors, std::vector<int32_t>{4});
  }

  void rectangleSelectionThroughTheMouseAndCancel() {
    shell_->SelectTool(kToolRectSelect);
    view_->SetSelectionToolChosen(true);
    Press(2, 98);
    MoveTo(4, 97);
    // Out beyond the design and back: the same drag goes on.
    view_->ToolMove(QPoint(-30, -30), Qt::LeftButton, {});
    QVERIFY(view_->Drag().InProgress());
    MoveTo(5, 96);
    Release(5, 96);
    QCOMPARE(doc_->selection.selectionBox, (KnotBox{2, 98, 5, 96}));
    QVERIFY(view_->OutlineAnimating());
    int64_t counted = 0;
    for (int i = 0; i < kPaletteSize; ++i) counted += doc_->Background()->colorCard[i].knotCount;
    QCOMPARE(counted, int64_t(12));
    // The bottom-right handle, grabbed where it is drawn and dragged three knots on, widens the box
    // and, at the release, the outline.
    const HandleSquare right = HandleRect(doc_->selection.selectionBox, 2, doc_->zoom, 100);
    QPoint grab = QPoint(right.left + 10, right.top + 10) - view_->ScrollPosition();
    view_->ToolMove(grab, Qt::NoButton, {});
    QCOMPARE(view_->Drag().hoverHandle, 2);
    view_->ToolPress(grab, Qt::LeftButton, {});
    for (int i = 1; i <= 3; ++i) view_->ToolMove(grab + QPoint(4 * i, 0), Qt::LeftButton, {});
    view_->ToolRelease(grab + QPoint(12, 0), Qt::LeftButton, {});
    QCOMPARE(doc_->selection.selectionBox, (KnotBox{2, 98, 8, 96}));
    QCOMPARE(doc_->Background()->SelectionGetBox(), (KnotBox{2, 98, 8, 96}));
    // The pen now paints inside the selection only.
    shell_->SelectTool(kToolPen);
    shell_->SetPenSize(3);
    Press(2, 98);
    Release(2, 98);
    QCOMPARE(Index(1, 98), (1 + 98) % 5);
    view_->CancelSelection();
    QVERIFY(!view_->OutlineAnimating());
    QCOMPARE(doc_->selection.selectionBox, KnotBox{});
  }

  // The tool starts in the replacing mode: a second outline is the selection alone.
  void aSecondOutlineReplacesTheFirst() {
    shell_->SelectTool(kToolRectSelect);
    Press(2, 98);
    MoveTo(5, 95);
    Release(5, 95);
    QCOMPARE(doc_->selection.selectionBox, (KnotBox{2, 98, 5, 95}));
    Press(20, 80);
    MoveTo(22, 78);
    Release(22, 78);
    QCOMPARE(doc_->selection.selectionBox, (KnotBox{20, 80, 22, 78}));
    QVERIFY(!doc_->Background()->SelectionIsInside(3, 97));
    QVERIFY(doc_->Background()->SelectionIsInside(21, 79));
    QVERIFY(view_->OutlineAnimating());
  }

  // Rows typed far outside the design select the design's rows; a range beside it selects
  // nothing and the outline stops.
  void rowRangeFarOutsideTheDesign() {
    view_->SelectRows(1000000000, -2000000000);
    QCOMPARE(doc_->selection.selectionBox, (KnotBox{0, 99, 99, 0}));
    QVERIFY(view_->OutlineAnimating());
    view_->SelectRows(4250000, 5000000);
    QVERIFY(!HasSelection(*doc_));
    QVERIFY(!view_->OutlineAnimating());
  }

  void rowRangeDialogReadsTypedNumbers() {
    CDlgSelectRows dialog(100);
    QCOMPARE(dialog.FromField()->text(), QStringLiteral("1"));
    QCOMPARE(dialog.ToField()->text(), QStringLiteral("100"));
    const struct {
      const char* typed;
      int read;
    } cases[] = {{"3.9", 3}, {" 7", 7}, {"12abc", 12}, {"", 0}, {"-2.5", -2}};
    for (const auto& c : cases) {
      dialog.FromField()->setText(QString::fromUtf8(c.typed));
      QCOMPARE(dialog.From(), c.read);
    }
  }

  void clicksOfPickerFillZoomAndText() {
    shell_->SelectTool(kToolColorPicker);
    Press(1, 99);
    QCOMPARE(shell_->ActiveColor(), doc_->Background()->GetPixelColor(1, 99) & 0xFFFFFFu);
    shell_->SelectTool(kToolZoom);
    Press(10, 90);
    QCOMPARE(doc_->zoom, 5.0);
    view_->ToolPress(At(10, 90), Qt::LeftButton, Qt::AltModifier);
    QCOMPARE(doc_->zoom, 4.0);
    shell_->SelectTool(kToolFill);
    shell_->SetActiveColor(kRed);
    Press(0, 0);  // a lone knot of its colour: the diagonal neighbours do not join it
    QCOMPARE(Index(0, 0), doc_->NearestCardColor(kRed));
    QCOMPARE(Index(1, 1), 2);
    int placedX = -1, placedY = -1;
    shell_->SetTextPlacer([&](CDemoDoc&, int x, int y) {
      placedX = x;
      placedY = y;
      return true;
    });
    shell_->SelectTool(kToolText);
    // Over the design the text tool frames the knots a click would letter: 3 across, 2 down.
    shell_->SetTextKnots(3, 2);
    MoveTo(7, 93, Qt::NoButton);
    QCOMPARE(view_->TextMark(), view_->KnotCellOnWindow(7, 93).united(view_->KnotCellOnWindow(9, 92)));
    shell_->SelectTool(kToolZoom);
    view_->RefreshCursor();
    QVERIFY(view_->TextMark().isNull());
    shell_->SelectTool(kToolText);
    Press(7, 93);
    QCOMPARE(QPoint(placedX, placedY), QPoint(7, 93));
  }

  void stampCopiesFromAnotherDesignUntilChosenAnew() {
    auto sourceDoc = testing::MakeSmallDesign(10, 10);
    sourceDoc->zoom = 4;
    CDemoView source(sourceDoc.get(), shell_.get());
    source.resize(100, 100);
    shell_->SelectTool(kToolStampPen);
    shell_->SetStampSize(1);
    // Ctrl and a press on the source: source and anchor (2, 3).
    source.ToolPress(source.KnotCellOnWindow(2, 3).center(), Qt::LeftButton, Qt::ControlModifier);
    source.ToolRelease(source.KnotCellOnWindow(2, 3).center(), Qt::LeftButton, {});
    QCOMPARE(shell_->StampAnchorX(), 2);
    QCOMPARE(shell_->StampAnchorY(), 3);
    // Chosen anew, the stamp follows the pointer over the target until the next stroke.
    shell_->SelectTool(kToolStampPen);
    QVERIFY(!shell_->Stamp().stampActive);
    MoveTo(20, 90, Qt::NoButton);
    QCOMPARE(shell_->Stamp().stampTarget, doc_.get());
    Press(20, 90);
    MoveTo(21, 90);
    MoveTo(22, 91);
    Release(22, 91);
    // Target (20 + i, 90 + j) takes source (2 + i, 3 + j): index (5 + i + j) mod 5 there.
    QCOMPARE(Index(20, 90), (2 + 3) % 5);
    QCOMPARE(Index(21, 90), (3 + 3) % 5);
    QCOMPARE(Index(22, 91), (4 + 4) % 5);
    QVERIFY(doc_->CanUndo());
    source.close();
  }
};

}  // namespace

QTEST_MAIN(CanvasToolsTest)
#include "canvas_tools_test.moc"
