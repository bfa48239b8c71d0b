#include "core/model/canvas_geometry.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/tools/ants_outline.h"

namespace nilgo {
namespace {

TEST(CanvasGeometry, KnotUnderPointCountsRowsFromTheBottom) {
  struct Case {
    int sx, sy;
    double zoom;
    int x, y;
  } cases[] = {
      {0, 0, 1.0, 0, 99},   // top-left pixel at zoom 1 is the top row's first knot
      {5, 99, 1.0, 5, 0},   // the last pixel row is the first row woven
      {17, 7, 8.0, 2, 99},  // eight pixels per knot
      {17, 8, 8.0, 2, 98},   {799, 799, 8.0, 99, 0}, {3, 3, 0.5, 6, 93},  // two knots per pixel
      {12, 12, 1.25, 9, 90},                                              // trunc(12 / 1.25) = 9
  };
  for (const Case& c : cases) {
    const KnotPoint k = KnotUnderPoint(c.sx, c.sy, c.zoom, 100);
    EXPECT_EQ(k.x, c.x) << c.sx << "," << c.sy << " @" << c.zoom;
    EXPECT_EQ(k.y, c.y) << c.sx << "," << c.sy << " @" << c.zoom;
  }
}

TEST(CanvasGeometry, CellOfAKnotAndThePixelsThatShowIt) {
  EXPECT_EQ(KnotCell(0, 99, 1.0, 100), (CellRect{0, 0, 1, 1}));
  EXPECT_EQ(KnotCell(2, 98, 8.0, 100), (CellRect{16, 8, 24, 16}));
  EXPECT_EQ(KnotCell(1, 0, 2.5, 10), (CellRect{2, 22, 5, 25}));
  // Every pixel of a cell shows its knot at whole zooms.
  for (double zoom : {1.0, 2.0, 5.0, 8.0})
    for (int y : {0, 3, 9})
      for (int x : {0, 4}) {
        const CellRect c = KnotCell(x, y, zoom, 10);
        for (int sy = c.top; sy < c.bottom; ++sy) EXPECT_EQ(FrameKnotRow(sy, zoom, 10), y);
        for (int sx = c.left; sx < c.right; ++sx) EXPECT_EQ(FrameKnotColumn(sx, zoom), x);
      }
  // Below the design the row stays at the bottom row.
  EXPECT_EQ(FrameKnotRow(500, 1.0, 10), 0);
}

TEST(CanvasGeometry, ZoomLimitsLetOneStepPastThem) {
  EXPECT_DOUBLE_EQ(ZoomedIn(16.0), 20.0);
  EXPECT_FALSE(CanZoomIn(20.0));
  EXPECT_DOUBLE_EQ(ZoomedIn(20.0), 20.0);
  EXPECT_DOUBLE_EQ(WheelZoomed(0.13, false), 0.104);
  EXPECT_FALSE(CanZoomOut(0.104));
  EXPECT_DOUBLE_EQ(WheelZoomed(0.104, false), 0.104);
  EXPECT_DOUBLE_EQ(ZoomedOut(1.0), 0.8);
  EXPECT_DOUBLE_EQ(WheelZoomed(1.0, true), 1.25);
  EXPECT_TRUE(CanZoomOut(0.125));
  EXPECT_TRUE(CanZoomIn(16.0));
}

TEST(CanvasGeometry, ExtentsAndProportionalScroll) {
  EXPECT_EQ(DisplayedExtent(569, 1.25), 711);
  EXPECT_EQ(DisplayedExtent(425, 0.3), 127);
  EXPECT_EQ(ProportionalScroll(100, 1000, 2000, 500), 200);
  EXPECT_EQ(ProportionalScroll(100, 1000, 400, 500), 0);     // the design now fits
  EXPECT_EQ(ProportionalScroll(900, 1000, 1000, 500), 500);  // never past the range
  EXPECT_EQ(ScrollToKeep(300, 100, 1000), 200);
  EXPECT_EQ(ScrollToKeep(50, 100, 1000), 0);
}

TEST(CanvasGeometry, GridLinesMergeAtZoomFourAndBelow) {
  EXPECT_EQ(GridLineWidth(10, 4.0), 1);
  EXPECT_EQ(GridLineWidth(3, 4.0), 0);
  EXPECT_EQ(GridLineWidth(0, 5.0), 2);
  EXPECT_EQ(GridLineWidth(3, 5.0), 1);
}

TEST(CanvasGeometry, HandlesOfASelectionBox) {
  const KnotBox point{4, 4, 4, 4};
  for (int k = 0; k < kHandleCount; ++k) EXPECT_FALSE(HandleRect(point, k, 1.0, 100).shown);
  // A small box: corners pushed out by 10, no middle handles.
  const KnotBox small{10, 20, 19, 11};  // left, top, right, bottom
  const HandleSquare h0 = HandleRect(small, 0, 1.0, 100);
  ASSERT_TRUE(h0.shown);
  // xl = (10 + 11) / 2 = 10, yt = (79 + 80) / 2 = 79.
  EXPECT_EQ(h0.left, 10 - 10 - 10);
  EXPECT_EQ(h0.top, 79 - 10 - 10);
  for (int k = 4; k < kHandleCount; ++k) EXPECT_FALSE(HandleRect(small, k, 1.0, 100).shown);
  // A large box shows all nine; the centre handle is centred.
  const KnotBox large{0, 99, 99, 0};
  for (int k = 0; k < kHandleCount; ++k) EXPECT_TRUE(HandleRect(large, k, 4.0, 100).shown);
  const HandleSquare centre = HandleRect(large, 8, 4.0, 100);
  EXPECT_EQ(centre.left, (2 + 398) / 2 - 10);
  EXPECT_TRUE(centre.Contains(centre.left, centre.top));
  EXPECT_FALSE(centre.Contains(centre.left + 20, centre.top));
}

// A scroll line is whole knots, about a tenth of the window, whatever the design's size.
TEST(CanvasGeometry, ScrollLineIsAFewKnotRowsOfTheWindow) {
  const struct {
    int window;
    double zoom;
    int line;
  } cases[] = {
      {920, 20.0, 80},  // four rows of the 46 shown
      {600, 1.0, 60},   {600, 0.125, 60}, {600, 7.0, 56},  // 8 knots of 7 pixels
      {30, 20.0, 20},                                     // a window shorter than 10 knots
      {10, 20.0, 10},                                     // never more than the window
      {0, 1.0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollLine(c.window, c.zoom), c.line) << c.window << " @" << c.zoom;
}

// Wider than any outline below: the whole walk.
constexpr CellRect kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

TEST(AntsOutline, DashesOfFourAlternateAndBreaksSeparateOutlines) {
  std::vector<bool> dark;
  // A horizontal run of 16 pixels at zoom 1 from phase 0: four light, four dark, twice.
  WalkAntsOutline({{0, 5}, {16, 5}, {16, 6}}, 1.0, 10, 0, kEverywhere,
                  [&](int, int, bool d) { dark.push_back(d); });
  ASSERT_EQ(dark.size(), 17u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dark[i], (i % 8) >= 4) << i;
  // Phase 1 shifts the dashes by one pixel.
  dark.clear();
  WalkAntsOutline({{0, 5}, {8, 5}, {8, 6}}, 1.0, 10, 1, kEverywhere,
                  [&](int, int, bool d) { dark.push_back(d); });
  EXPECT_FALSE(dark[2]);
  EXPECT_TRUE(dark[3]);

  int plotted = 0;
  WalkAntsOutline({{0, 0}, {4, 0}, {-1, -1}, {0, 5}, {4, 5}}, 1.0, 10, 0, kEverywhere,
                  [&](int, int y, bool) {
    EXPECT_TRUE(y == 9 || y == 4);
    ++plotted;
  });
  EXPECT_EQ(plotted, 8);  // two segments of four pixels; none through the break
  plotted = 0;
  WalkAntsOutline({{0, 0}, {4, 0}}, 1.0, 10, 0, kEverywhere, [&](int, int, bool) { ++plotted; });
  EXPECT_EQ(plotted, 0);
}

// A window onto the outline shows exactly the pixels, and the dashes, of the whole walk that
// fall inside it: the counter carries over the parts walked arithmetically.
TEST(AntsOutline, AWindowShowsThePixelsOfTheWholeWalk) {
  using Pixel = std::tuple<int, int, bool>;
  const std::vector<KnotPoint> outline = {{0, 0},  {37, 3},  {40, 60}, {-1, 0}, {5, 50},
                                          {30, 9}, {12, 44}, {5, 50},  {-1, 0}};
  for (const double zoom : {0.5, 1.0, 3.0, 7.25}) {
    for (const int phase : {0, 5}) {
      std::vector<Pixel> whole;
      WalkAntsOutline(outline, zoom, 64, phase, kEverywhere,
                      [&](int x, int y, bool d) { whole.emplace_back(x, y, d); });
      ASSERT_FALSE(whole.empty());
      for (const CellRect window : {CellRect{10, 20, 60, 90}, CellRect{-5, -5, 3, 400},
                                    CellRect{100, 100, 140, 130}}) {
        std::vector<Pixel> expected, shown;
        for (const Pixel& p : whole)
          if (std::get<0>(p) >= window.left && std::get<0>(p) < window.right &&
              std::get<1>(p) >= window.top && std::get<1>(p) < window.bottom)
            expected.push_back(p);
        WalkAntsOutline(outline, zoom, 64, phase, window,
                        [&](int x, int y, bool d) { shown.emplace_back(x, y, d); });
        EXPECT_EQ(shown, expected) << "zoom " << zoom << " phase " << phase;
      }
    }
  }
}

// A row range over millions of rows at a high zoom: hundreds of millions of outline pixels, of
// which a window shows a few hundred; only those are walked.
TEST(AntsOutline, AnOutlineFarLargerThanTheWindowPlotsOnlyTheWindow) {
  const int height = 4250000;
  const std::vector<KnotPoint> rows = {
      {0, 0}, {3999, 0}, {3999, height - 1}, {0, height - 1}, {0, 0}};
  const CellRect window{0, 0, 800, 600};
  int plotted = 0;
  WalkAntsOutline(rows, 20.0, height, 3, window, [&](int x, int y, bool) {
    EXPECT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600);
    ++plotted;
  });
  // Cell centres lie 10 pixels in: the top edge walks x = 799 .. 11 (its end point, the
  // corner, belongs to the left edge), the left edge y = 10 .. 599.
  EXPECT_EQ(plotted, (799 - 11 + 1) + (599 - 10 + 1));
}

}  // namespace
}  // namespace nilgo
