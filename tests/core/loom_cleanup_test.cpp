/*
 * Checks the loom clean-up and the weaving figures that measure its effect. Literal grids and
 * seeded noise become 8-bit images, which are cleaned in place and compared as text grids, change
 * counts or figures. The clean-up runs on a bare raster, as an undoable edit of a document, and
 * together with figures from before and after. The figures have their own checks, by worked
 * numbers and by a plain recount, because the noise test relies on them to find lone knots. Grids
 * are written top row first, while raster row 0 is the bottom row.
 */
#include "core/photo/loom_cleanup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "core/photo/weaving_figures.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::Knots;
using testing::KnotCountsExact;
using testing::MakeDesign;
using testing::Rows;

constexpr uint32_t kWhite = MakeColor(255, 255, 255);
constexpr uint32_t kLightGrey = MakeColor(200, 200, 200);
constexpr uint32_t kBlack = MakeColor(0, 0, 0);
constexpr uint32_t kRed = MakeColor(220, 0, 0);

// Lone knots are settled before short runs, so the single 3 ending 0001112223 counts as lone and
// not as a run. In 01010101 the first 0 turns to 1, which leaves the next 1 no longer alone, and
// the 0 after it turns in the same way: four changes, because later knots see earlier results.
TEST(LoomCleanup, TableOfGrids) {
  const struct {
    const char* what;
    std::vector<std::string> before;
    // K, the shortest run allowed to stay. With 1 only lone knots are changed, and with 0 not even
    // those.
    int minRun;
    std::vector<std::string> after;
    // Expected counts of the two steps. For 0001122200 with K = 3 the light grey 11 joins the
    // white on its left and the last 00 joins the 2s, which makes 4 run knots.
    int64_t lone, run;
  } cases[] = {
      {"a lone knot takes its surroundings", Rows({"000", "010", "000"}), 1,
       Rows({"000", "000", "000"}), 1, 0},
      {"a lone knot takes the neighbour nearest in colour", Rows({"00222", "00122", "00222"}), 1,
       Rows({"00222", "00022", "00222"}), 1, 0},
      {"alternating knots settle in reading order", Rows({"01010101"}), 1, Rows({"11111111"}), 4, 0},
      {"K = 0 changes nothing", Rows({"01010101"}), 0, Rows({"01010101"}), 0, 0},
      {"short runs join the nearer neighbour, at a row's end the only one",
       Rows({"0001122200"}), 3, Rows({"0000022222"}), 0, 4},
      {"runs of K or more stay", Rows({"0001112223"}), 3, Rows({"0001112222"}), 1, 0},
      {"a row narrower than K keeps its last run", Rows({"0011"}), 5, Rows({"1111"}), 0, 2},
      {"rows are cleaned each on its own",
       Rows({"00011000", "22222222", "00011000"}), 3, Rows({"00000000", "22222222", "00000000"}), 0, 4},
  };
  for (const auto& c : cases) {
    DesignImage image;
    image.Create(int(c.before[0].size()), int(c.before.size()), 8);
    const uint32_t palette[] = {kWhite, kLightGrey, kBlack, kRed};
    for (int i = 0; i < 4; ++i) image.SetPaletteColorValue(i, palette[i]);
    const int h = int(c.before.size());
    for (int r = 0; r < h; ++r)
      for (size_t x = 0; x < c.before[size_t(r)].size(); ++x)
        image.RawRow(h - 1 - r)[x] = uint8_t(c.before[size_t(r)][x] - '0');
    const CleanupCounts counts = CleanUpRaster(image, c.minRun);
    EXPECT_EQ(Knots(image), c.after) << c.what;
    EXPECT_EQ(counts.loneKnots, c.lone) << c.what;
    EXPECT_EQ(counts.runKnots, c.run) << c.what;
  }
}

// A noisy design: afterwards no knot is alone and no run is shorter than K, and the counts
// say how many knots changed.
TEST(LoomCleanup, LeavesNoLoneKnotAndNoShortRun) {
  // The width of 61 exceeds each K, so no row may keep a short run for want of room, as 0011 does
  // in the table.
  for (int k : {2, 3, 5}) {
    DesignImage image;
    image.Create(61, 37, 8);
    for (int i = 0; i < 6; ++i) image.SetPaletteColorValue(i, MakeColor(uint8_t(i * 40), uint8_t(255 - i * 30), uint8_t(i * i * 7)));
    uint32_t seed = 12345;
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 61; ++x) {
        seed = seed * 1103515245u + 12345u;
        image.RawRow(y)[x] = uint8_t((seed >> 16) % 6);
      }
    image.RebuildColorCard();
    const DesignImage before = image;
    const WeavingFigures was = ComputeWeavingFigures(before);
    // Without lone knots at the start, the zero expected after the clean-up would prove nothing.
    ASSERT_GT(was.loneKnots, 0);
    const CleanupCounts counts = CleanUpRaster(image, k);
    const WeavingFigures now = ComputeWeavingFigures(image);
    EXPECT_EQ(now.loneKnots, 0) << k;
    EXPECT_LT(now.runs, was.runs) << k;
    int64_t differing = 0;
    for (int y = 0; y < 37; ++y) {
      int run = 1;
      // x goes one past the last column so that the run at the right edge is checked too. The test
      // x < 61 comes first and keeps that step from reading beyond the row.
      for (int x = 1; x <= 61; ++x) {
        if (x < 61 && image.GetPixelIndex(x, y) == image.GetPixelIndex(x - 1, y)) {
          ++run;
          continue;
        }
        EXPECT_GE(run, k) << "row " << y << " run ending at " << x;
        run = 1;
      }
      for (int x = 0; x < 61; ++x) differing += image.GetPixelIndex(x, y) != before.GetPixelIndex(x, y);
    }
    // Only a bound: a knot recoloured as a lone knot and again as part of a short run would count
    // twice but differ at most once.
    EXPECT_LE(differing, counts.Changed());
    EXPECT_GT(differing, 0);
  }
}

// The lone 1 takes the 0 around it, then the 00 of the bottom row joins the 22, as both runs are
// shorter than 3. That gives one lone knot and two run knots, and a single Undo has to take back
// both steps and leave the history empty.
TEST(LoomCleanup, IsOneUndoStepOfTheDocument) {
  auto doc = testing::DocWith(MakeDesign({"0000", "0100", "0022"}, {kWhite, kLightGrey, kBlack}));
  const auto before = doc->Background()->RawPixels();
  CleanupCounts counts;
  ASSERT_TRUE(CleanUpForLoom(*doc, 3, &counts));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"0000", "0000", "2222"}));
  EXPECT_EQ(counts.loneKnots, 1);
  EXPECT_EQ(counts.runKnots, 2);
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->CanUndo());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Background()->RawPixels(), before);
  EXPECT_FALSE(doc->CanUndo());

  // Nothing to clean records no step.
  auto clean = testing::DocWith(MakeDesign({"0000", "1111"}, {kWhite, kBlack}));
  // counts still holds 1 and 2 from the first call, so the zero below also shows that old results
  // are replaced. The call succeeds even when it changes nothing.
  ASSERT_TRUE(CleanUpForLoom(*clean, 3, &counts));
  EXPECT_EQ(counts.Changed(), 0);
  EXPECT_FALSE(clean->CanUndo());
}

TEST(LoomCleanup, WithFiguresKeepsTheCardsCountsAndTellsBeforeAndAfter) {
  DesignImage image = MakeDesign({"0000", "0100", "0022"}, {kWhite, kLightGrey, kBlack});
  const WeavingRates rates{5000, 10, 6};
  const WeavingFigures was = ComputeWeavingFigures(image, rates);
  const LoomCleanup done = CleanUpWithFigures(image, 3, rates);
  EXPECT_EQ(Knots(image), Rows({"0000", "0000", "2222"}));
  EXPECT_EQ(done.counts.loneKnots, 1);
  EXPECT_EQ(done.counts.runKnots, 2);
  EXPECT_TRUE(KnotCountsExact(image));
  EXPECT_EQ(done.before.runs, was.runs);
  EXPECT_EQ(done.before.loneKnots, 1);
  EXPECT_EQ(done.before.Days(), was.Days());
  EXPECT_EQ(done.after.runs, ComputeWeavingFigures(image, rates).runs);
  EXPECT_EQ(done.after.runs, 3);
  EXPECT_EQ(done.after.loneKnots, 0);
}

TEST(WeavingFigures, OfALiteralGrid) {
  // Top row first: the first row woven is the last line.
  const DesignImage image = MakeDesign({"0011", "0101", "0000"}, {kWhite, kBlack});
  WeavingRates rates;
  rates.knotsPerDay = 12;
  rates.secondsPerChange = 3600;
  rates.hoursPerDay = 2;
  const WeavingFigures f = ComputeWeavingFigures(image, rates);
  ASSERT_EQ(f.rows.size(), 3u);
  // From the bottom row up. In 0101 only the 1 in the second column is lone: the two 0s have a 0
  // below them and the last 1 has a 1 above.
  const struct {
    int runs, lone, colours;
  } rows[] = {{1, 0, 1}, {4, 1, 2}, {2, 0, 2}};
  for (size_t y = 0; y < 3; ++y) {
    EXPECT_EQ(f.rows[y].runs, rows[y].runs) << y;
    EXPECT_EQ(f.rows[y].loneKnots, rows[y].lone) << y;
    EXPECT_EQ(f.rows[y].colours, rows[y].colours) << y;
  }
  EXPECT_EQ(f.knots, 12);
  EXPECT_EQ(f.runs, 7);
  // Changes are counted within a row only: 0 + 3 + 1, which is 7 runs less 3 rows.
  EXPECT_EQ(f.colourChanges, 4);
  EXPECT_EQ(f.loneKnots, 1);
  EXPECT_EQ(f.mostColoursInRow, 2);
  EXPECT_DOUBLE_EQ(f.meanColoursPerRow, 5.0 / 3);
  EXPECT_DOUBLE_EQ(f.tyingDays, 1.0);
  // 4 changes of 3600 seconds take 4 hours, which is 2 days at 2 hours a day.
  EXPECT_DOUBLE_EQ(f.changingDays, 2.0);
  EXPECT_DOUBLE_EQ(f.Days(), 3.0);

  // Other rates change the time only.
  WeavingFigures slower = f;
  rates.knotsPerDay = 6;
  rates.hoursPerDay = 4;
  // Works from the figures alone, without the image: 12 knots at 6 a day, and 4 hours of changes
  // at 4 hours a day.
  ApplyWeavingRates(slower, rates);
  EXPECT_DOUBLE_EQ(slower.tyingDays, 2.0);
  EXPECT_DOUBLE_EQ(slower.changingDays, 1.0);
  EXPECT_EQ(slower.colourChanges, f.colourChanges);

  DesignImage picture;
  picture.Create(3, 3, 24);
  EXPECT_EQ(ComputeWeavingFigures(picture).width, 0);
}

// The figures against a knot-by-knot count of every row, on designs of one row, one column,
// one knot and odd sizes, in two or three colours so that lone knots abound.
TEST(WeavingFigures, MatchAKnotByKnotCount) {
  const struct {
    int width, height, colours;
  } sizes[] = {{1, 1, 2}, {1, 9, 2}, {9, 1, 2}, {2, 2, 2}, {3, 3, 3}, {17, 5, 2}, {64, 33, 3}};
  uint32_t state = 12345;
  for (const auto& size : sizes) {
    DesignImage image;
    ASSERT_TRUE(image.Create(size.width, size.height, 8));
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        state = state * 1664525u + 1013904223u;
        image.RawRow(y)[x] = uint8_t((state >> 24) % uint32_t(size.colours));
      }
    const WeavingFigures f = ComputeWeavingFigures(image);
    int64_t runs = 0, lone = 0;
    for (int y = 0; y < size.height; ++y) {
      int rowRuns = 0, rowLone = 0;
      std::set<uint8_t> colours;
      for (int x = 0; x < size.width; ++x) {
        const uint8_t own = image.RawRow(y)[x];
        colours.insert(own);
        if (x == 0 || image.RawRow(y)[x - 1] != own) ++rowRuns;
        // The knot of a 1 x 1 design does not count as lone, although it has no neighbour to
        // match.
        bool alone = size.width * size.height > 1;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && nx < size.width && ny >= 0 && ny < size.height &&
              image.RawRow(ny)[nx] == own)
            alone = false;
        }
        rowLone += alone;
      }
      const std::string where = std::to_string(size.width) + " x " +
                                std::to_string(size.height) + " row " + std::to_string(y);
      EXPECT_EQ(f.rows[size_t(y)].runs, rowRuns) << where;
      EXPECT_EQ(f.rows[size_t(y)].loneKnots, rowLone) << where;
      EXPECT_EQ(f.rows[size_t(y)].colours, int(colours.size())) << where;
      runs += rowRuns;
      lone += rowLone;
    }
    EXPECT_EQ(f.runs, runs);
    EXPECT_EQ(f.loneKnots, lone);
  }
}

}  // namespace
}  // namespace nilgo
