#include "core/tools/selection_tool.h"

#include <gtest/gtest.h>

#include <random>

#include "core/model/canvas_geometry.h"
#include "core/tools/knot_readout.h"
#include "core/tools/tool_ids.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::MakeDesign;

constexpr uint32_t kWhite = MakeColor(255, 255, 255), kRed = MakeColor(255, 0, 0);

std::unique_ptr<CDemoDoc> Striped(int w, int h) {
  // Rows alternate white and red, so a count of red knots tells how many rows are selected.
  DesignImage d;
  d.Create(w, h, 8);
  d.SetPaletteColorValue(0, kWhite);
  d.SetPaletteColorValue(1, kRed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.RawRow(y)[x] = uint8_t(y % 2);
  d.RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(d)));
  return doc;
}

int64_t Counted(const CDemoDoc& doc, int index) {
  return doc.Background()->colorCard[index].knotCount;
}

// A whole drag of a selection tool along knots, pressed at the first and released at the last.
void Drag(CDemoDoc& doc, SelectionDrag& drag, int tool, std::vector<KnotPoint> path,
          bool ctrl = false, bool shift = false, int mode = kSelectionReplace) {
  SelectionPress(doc, drag, tool, path[0].x, path[0].y, ctrl, shift, mode);
  for (const KnotPoint& p : path) SelectionDragStep(doc, drag, tool, p.x, p.y, ctrl, shift);
  SelectionRelease(doc, drag, path.back().x, path.back().y);
}

TEST(SelectionToolTest, RowRangeSelectsWholeRowsAndTheCardCountsThem) {
  auto doc = Striped(100, 10);
  SelectRowRange(*doc, 3, 5);
  EXPECT_EQ(doc->selection.selectionBox, (KnotBox{0, 4, 99, 2}));
  EXPECT_EQ(doc->selection.outline.size(), 5u);
  EXPECT_EQ(Counted(*doc, 1), 100);  // row index 3 of rows 2..4
  EXPECT_EQ(Counted(*doc, 0), 200);
  EXPECT_EQ(MakeKnotReadout(*doc, kToolRectSelect, 0, 0).message,
            FormatReadout(kSelectionBoxReadout, 3, 5, 1, 100));
  CancelSelection(*doc);
  EXPECT_FALSE(HasSelection(*doc));
  EXPECT_EQ(doc->selection.selectionBox, KnotBox{});
  EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 1000);
}

// Typed rows are limited to the design's: however far outside they lie, the selection is made
// of the design's own rows, and a range beside the design selects nothing.
TEST(SelectionToolTest, RowRangeIsLimitedToTheDesignsRows) {
  const struct {
    int a, b;
    bool exists;
    int bottom, top;  // rows of the box, counted from 0
  } cases[] = {
      {3, 5, true, 2, 4},
      {5, 3, true, 2, 4},                     // either way round
      {1000000000, -2000000000, true, 0, 9},  // the whole design
      {-7, 2, true, 0, 1},
      {9, 4250000, true, 8, 9},
      {0, 0, false, 0, 0},  // below the first row
      {11, 40, false, 0, 0},
  };
  for (const auto& c : cases) {
    auto doc = Striped(20, 10);
    SelectRowRange(*doc, 1, 1);
    EXPECT_EQ(SelectRowRange(*doc, c.a, c.b), c.exists) << c.a << ".." << c.b;
    EXPECT_EQ(HasSelection(*doc), c.exists);
    if (!c.exists) {
      EXPECT_EQ(doc->selection.selectionBox, KnotBox{});
      EXPECT_TRUE(doc->selection.outline.empty());
      EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 200);
      continue;
    }
    EXPECT_EQ(doc->selection.selectionBox, (KnotBox{0, c.top, 19, c.bottom})) << c.a;
    for (const KnotPoint& p : doc->selection.outline) {
      EXPECT_TRUE(p.y == c.bottom || p.y == c.top) << c.a << ": " << p.y;
      EXPECT_TRUE(p.x == 0 || p.x == 19);
    }
    EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 20 * (c.top - c.bottom + 1));
  }
}

TEST(SelectionToolTest, RectangleFromFiveFiveToTwoNineIncludesItsEdges) {
  auto doc = Striped(12, 12);
  SelectionDrag drag;
  Drag(*doc, drag, kToolRectSelect, {{5, 5}, {4, 7}, {2, 9}});
  const DesignImage& d = *doc->Background();
  EXPECT_EQ(doc->selection.selectionBox, (KnotBox{2, 9, 5, 5}));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(d.SelectionIsInside(x, y), x >= 2 && x <= 5 && y >= 5 && y <= 9) << x << "," << y;
  EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 20);
  // Closed by the rectangle itself: five points and the break marker.
  ASSERT_EQ(doc->selection.outline.size(), 6u);
  EXPECT_EQ(doc->selection.outline[5].x, -1);
  EXPECT_FALSE(drag.InProgress());
}

TEST(SelectionToolTest, ShortFreeOutlinesRemoveTheSelectionLongOnesAreClosed) {
  auto doc = Striped(10, 10);
  SelectRowRange(*doc, 1, 2);
  SelectionDrag drag;
  Drag(*doc, drag, kToolFreeSelect, {{1, 1}, {1, 1}, {3, 1}});  // two distinct points
  EXPECT_FALSE(HasSelection(*doc));
  EXPECT_EQ(doc->selection.selectionBox, KnotBox{});
  Drag(*doc, drag, kToolFreeSelect, {{1, 1}, {6, 1}, {6, 6}});
  ASSERT_TRUE(HasSelection(*doc));
  const std::vector<KnotPoint>& o = doc->selection.outline;
  ASSERT_EQ(o.size(), 5u);  // three points, the closing copy, the marker
  EXPECT_EQ(o[3], (KnotPoint{1, 1}));
  EXPECT_EQ(o[4].x, -1);
  // The triangle with its edges: the diagonal knots are in, the knot above it is not.
  EXPECT_TRUE(doc->Background()->SelectionIsInside(4, 4));
  EXPECT_FALSE(doc->Background()->SelectionIsInside(2, 4));
}

TEST(SelectionToolTest, FreeOutlineKeepsAtMost3998Points) {
  auto doc = Striped(5000, 3);
  SelectionDrag drag;
  SelectionPress(*doc, drag, kToolFreeSelect, 0, 0, false, false, kSelectionReplace);
  for (int x = 1; x < 4500; ++x) SelectionDragStep(*doc, drag, kToolFreeSelect, x, x % 3, false, false);
  EXPECT_EQ(int(doc->selection.outline.size()), kMaxDrawnPoints);
  SelectionRelease(*doc, drag, 4499, 0);
  EXPECT_EQ(int(doc->selection.outline.size()), SelectionOutline::kMaxPoints);
  EXPECT_EQ(doc->selection.outline.back().x, -1);
}

TEST(SelectionToolTest, HandlesOfASmallBoxArePushedOutward) {
  // Centres 30 pixels apart across and 80 down: zoom 10, columns 0..3, rows 9..2.
  const double zoom = 10;
  const int h = 10;
  const KnotBox box{0, 9, 3, 1};
  const int shown[] = {1, 1, 1, 1, 0, 1, 0, 1, 0};
  for (int k = 0; k < kHandleCount; ++k)
    EXPECT_EQ(HandleRect(box, k, zoom, h).shown, bool(shown[k])) << k;
  // xl = 5, yt = 5: handle 0 is 10 further left, handle 1 10 further right.
  EXPECT_EQ(HandleRect(box, 0, zoom, h).left, 5 - 10 - 10);
  EXPECT_EQ(HandleRect(box, 1, zoom, h).left, 35 + 10 - 10);
  EXPECT_EQ(HandleRect(box, 0, zoom, h).top, 5 - 0 - 10);
  EXPECT_EQ(HitHandle(box, -15, -5, zoom, h), 0);
  EXPECT_EQ(HitHandle(box, 35 + 10 - 10, 45 - 10, zoom, h), 5);
  EXPECT_EQ(HitHandle(box, 20, 45, zoom, h), -1);
}

TEST(SelectionToolTest, RightHandleRescalesInProportion) {
  auto doc = Striped(60, 5);
  SelectionDrag drag;
  Drag(*doc, drag, kToolRectSelect, {{10, 0}, {29, 4}});
  ASSERT_EQ(doc->selection.selectionBox, (KnotBox{10, 4, 29, 0}));
  // A free-standing point in column 20 shows the proportion: 20 + 10 × 11 / 20 = 25.
  doc->selection.outline.insert(doc->selection.outline.end() - 1, KnotPoint{20, 2});
  drag.hoverHandle = 5;
  SelectionPress(*doc, drag, kToolRectSelect, 29, 2, false, false, kSelectionReplace);
  for (int x = 30; x <= 39; ++x) SelectionDragStep(*doc, drag, kToolRectSelect, x, 2, false, false);
  EXPECT_EQ(doc->selection.selectionBox, (KnotBox{10, 4, 39, 0}));  // the box follows the drag
  SelectionRelease(*doc, drag, 39, 2);
  const std::vector<KnotPoint>& o = doc->selection.outline;
  EXPECT_EQ(o[0].x, 10);
  EXPECT_EQ(o[1].x, 39);
  EXPECT_EQ(o[5].x, 25);
  EXPECT_EQ(doc->Background()->SelectionGetBox(), (KnotBox{10, 4, 39, 0}));
}

TEST(SelectionToolTest, CtrlMovesShiftTurnsAndAddingKeepsEarlierOutlines) {
  auto doc = Striped(40, 40);
  SelectionDrag drag;
  Drag(*doc, drag, kToolRectSelect, {{10, 10}, {20, 14}});
  // Ctrl: the whole outline moves with the pointer and the list does not grow.
  Drag(*doc, drag, kToolRectSelect, {{12, 12}, {13, 12}, {15, 15}}, true);
  EXPECT_EQ(doc->selection.selectionBox, (KnotBox{13, 17, 23, 13}));
  EXPECT_EQ(doc->selection.outline.size(), 6u);
  // Shift: a quarter turn about the centre (18, 15) swaps the rectangle's width and height.
  Drag(*doc, drag, kToolRectSelect, {{28, 15}, {18, 25}}, false, true);
  const KnotBox turned = doc->selection.selectionBox;
  EXPECT_EQ(turned.Width(), 5);
  EXPECT_EQ(turned.Height(), 11);
  // Adding: a second rectangle joins the first.
  Drag(*doc, drag, kToolRectSelect, {{0, 0}, {1, 1}}, false, false, kSelectionAdd);
  EXPECT_TRUE(doc->Background()->SelectionIsInside(0, 0));
  EXPECT_TRUE(doc->Background()->SelectionIsInside(18, 15));
  EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 4 + 5 * 11);
  // Replacing: the next outline alone is the selection.
  Drag(*doc, drag, kToolRectSelect, {{30, 30}, {31, 31}});
  EXPECT_FALSE(doc->Background()->SelectionIsInside(0, 0));
  EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 4);
  // A click lets the selection go in the adding mode too.
  Drag(*doc, drag, kToolFreeSelect, {{30, 30}}, false, false, kSelectionAdd);
  EXPECT_FALSE(HasSelection(*doc));
  EXPECT_EQ(Counted(*doc, 0) + Counted(*doc, 1), 1600);
}

TEST(SelectionToolTest, AnOutlineMovedOffTheDesignKeepsItsOneBreakMarker) {
  auto doc = Striped(10, 10);
  SelectionDrag drag;
  Drag(*doc, drag, kToolRectSelect, {{1, 1}, {3, 3}});
  // Two columns to the left: the left edge would land on column -1, the marker's column.
  Drag(*doc, drag, kToolRectSelect, {{2, 2}, {0, 2}}, true);
  int markers = 0;
  for (const KnotPoint& p : doc->selection.outline) markers += p.x == -1;
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(doc->selection.outline.size(), 6u);
  EXPECT_EQ(doc->Background()->SelectionGetBox(), (KnotBox{0, 3, 1, 1}));
}

// Random drags of both tools with every modifier and handle, in both modes, far outside the
// design too: the list never outgrows its 4000 points, the box stays on the raster and the card
// counts exactly the selected knots.
TEST(SelectionToolTest, RandomDragsKeepTheOutlineBoxAndCountsSound) {
  auto doc = Striped(30, 20);
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  SelectionDrag drag;
  for (int round = 0; round < 400; ++round) {
    const int tool = pick(0, 1) ? kToolRectSelect : kToolFreeSelect;
    const bool ctrl = pick(0, 5) == 0, shift = pick(0, 5) == 0;
    const int mode = pick(0, 1) ? kSelectionAdd : kSelectionReplace;
    drag.hoverHandle = pick(0, 3) == 0 ? pick(0, 8) : -1;
    SelectionPress(*doc, drag, tool, pick(-5, 35), pick(-5, 25), ctrl, shift, mode);
    for (int step = pick(0, 30); step > 0; --step)
      SelectionDragStep(*doc, drag, tool, pick(-40, 70), pick(-40, 60), ctrl, shift);
    SelectionRelease(*doc, drag, pick(-40, 70), pick(-40, 60));
    const DesignImage& d = *doc->Background();
    ASSERT_LE(doc->selection.outline.size(), size_t(SelectionOutline::kMaxPoints)) << round;
    if (HasSelection(*doc)) {
      const KnotBox box = d.SelectionGetBox();
      ASSERT_TRUE(box == KnotBox{} || (box.left >= 0 && box.bottom >= 0 && box.right < 30 &&
                                       box.top < 20 && box.left <= box.right &&
                                       box.bottom <= box.top))
          << round;
    }
    ASSERT_TRUE(testing::KnotCountsExact(d)) << round;
  }
}

}  // namespace
}  // namespace nilgo
