#include "core/tools/pen_tools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/edit/floating_layer.h"
#include "core/tools/round_cursor.h"
#include "core/tools/stamp.h"
#include "fake_prompt.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::Knots;
using testing::DocWith;
using testing::KnotCountsExact;
using testing::MakeDesign;
using testing::Rows;

constexpr uint32_t kWhite = MakeColor(255, 255, 255), kRed = MakeColor(255, 0, 0),
                   kBlue = MakeColor(0, 0, 255), kGreen = MakeColor(0, 200, 0),
                   kBlack = MakeColor(0, 0, 0);

DesignImage Blank(int w, int h) {
  DesignImage d;
  d.Create(w, h, 8);
  for (uint32_t i = 0; const uint32_t c : {kWhite, kRed, kBlue, kGreen}) d.SetPaletteColorValue(i++, c);
  d.RebuildColorCard();
  return d;
}

TEST(PenDabTest, RoundDabsOfSizesOneTwoAndThree) {
  struct Case {
    int size;
    std::vector<std::string> knots;
  };
  const Case cases[] = {
      {1, Rows({"00000", "00000", "00100", "00000", "00000"})},
      {2, Rows({"00000", "00100", "01110", "00100", "00000"})},
      {3, Rows({"00100", "01110", "11111", "01110", "00100"})},
  };
  for (const Case& c : cases) {
    auto doc = DocWith(Blank(5, 5));
    FakePrompt prompt;
    ASSERT_TRUE(PenDab(*doc, 2, 2, c.size, kRed, prompt));
    EXPECT_EQ(Knots(*doc->Background()), c.knots) << "size " << c.size;
    EXPECT_TRUE(KnotCountsExact(*doc->Background()));
  }
  // A pen far larger than the design paints all of it, at the cost of the design.
  auto doc = DocWith(Blank(5, 5));
  FakePrompt prompt;
  ASSERT_TRUE(PenDab(*doc, 2, 2, 1000000, kRed, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"11111", "11111", "11111", "11111", "11111"}));
  int visited = 0;
  ForEachDabKnot(2, 2, 0, 5, 5, [&](int, int) { ++visited; });
  EXPECT_EQ(visited, 0);
}

TEST(PenDabTest, EdgesSelectionAndTheNearestEligibleColour) {
  auto doc = DocWith(Blank(4, 3));
  FakePrompt prompt;
  // Beyond the raster nothing is written; an off-card colour paints the nearest card colour.
  ASSERT_TRUE(PenDab(*doc, 0, 0, 2, MakeColor(250, 10, 10), prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"0000", "1000", "1100"}));
  // With blue ticked only blue can be painted, whatever the active colour.
  doc->Slot(0).SetTicked(2, true);
  doc->RefreshColorCardList();
  ASSERT_TRUE(PenDab(*doc, 3, 2, 1, kRed, prompt));
  EXPECT_EQ(Knots(*doc->Background())[0], "0002");
  // Outside a selection the dab changes nothing.
  doc->Background()->SelectionAddRect({2, 0, 3, 0});
  doc->Background()->RebuildColorCard();
  ASSERT_TRUE(PenDab(*doc, 2, 0, 2, kRed, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"0002", "1000", "1122"}));
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST(PenDabTest, AStrokeIsOneUndoStepTakenAtThePress) {
  auto doc = DocWith(Blank(5, 3));
  FakePrompt prompt;
  ASSERT_TRUE(PenPress(*doc, 0, 1, 1, kRed, prompt));
  for (int x = 1; x < 5; ++x) ASSERT_TRUE(PenDab(*doc, x, 1, 1, kRed, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "11111", "00000"}));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->UndoLevel(), 1);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "00000", "00000"}));
}

TEST(PenDabTest, WithoutEligibleColoursTheMessageComesOncePerDab) {
  DesignImage d;
  d.Create(3, 3, 8);  // every slot empty
  auto doc = DocWith(std::move(d));
  FakePrompt prompt;
  EXPECT_FALSE(PenDab(*doc, 1, 1, 3, kRed, prompt));
  EXPECT_FALSE(PenDab(*doc, 1, 1, 3, kRed, prompt));
  EXPECT_EQ(prompt.shown, std::vector<std::string>(2, kNoColorChosenMessage));
}

TEST(PenDabTest, AFloatingLayerIsPaintedWhereItIsSeen) {
  auto doc = DocWith(Blank(20, 10));
  PasteAsFloatingLayer(*doc, Blank(5, 5), 0, 0, 1.0);
  doc->Slot(1).offsetX = 10;
  doc->Slot(1).offsetY = 4;
  FakePrompt prompt;
  ASSERT_TRUE(PenDab(*doc, 12, 6, 1, kBlue, prompt));
  EXPECT_EQ(doc->Slot(1).image->GetPixelIndex(2, 2), 2);
  EXPECT_EQ(doc->Background()->GetPixelIndex(12, 6), 0);
}

TEST(ToolClicksTest, TickUntickPickAndMoveLayer) {
  auto doc = DocWith(MakeDesign({"0123"}, {kWhite, kRed, kBlue, kGreen}));
  for (int x : {1, 2, 3}) EXPECT_TRUE(TickColorUnder(*doc, x, 0, true));
  EXPECT_FALSE(TickColorUnder(*doc, 3, 0, true));  // already ticked
  EXPECT_EQ(doc->Slot(0).activeColors, (std::vector<int32_t>{1, 2, 3}));
  for (int x : {1, 2, 3}) EXPECT_TRUE(TickColorUnder(*doc, x, 0, false));
  EXPECT_EQ(doc->Slot(0).activeColors, (std::vector<int32_t>{0, 1, 2, 3}));

  uint32_t color = 0;
  ASSERT_TRUE(PickColor(*doc, 2, 0, &color));
  EXPECT_EQ(color, kBlue);
  EXPECT_FALSE(PickColor(*doc, 4, 0, &color));

  KnotPoint last{3, 0};
  MoveLayerStep(*doc, last, 1, 0);  // no floating layer: only the last knot follows
  EXPECT_EQ(last, (KnotPoint{1, 0}));
  PasteAsFloatingLayer(*doc, Blank(2, 1), 0, 0, 1.0);
  const int x0 = doc->Slot(1).offsetX, y0 = doc->Slot(1).offsetY;
  MoveLayerStep(*doc, last, 3, 2);
  EXPECT_EQ(doc->Slot(1).offsetX - x0, 2);
  EXPECT_EQ(doc->Slot(1).offsetY - y0, 2);
}

TEST(FillTest, FillsTheConnectedColourWithinToleranceAndSelection) {
  DesignImage d = MakeDesign({"00100", "01100", "00010", "11000"},
                             {kWhite, kBlack, MakeColor(250, 250, 250), kBlue});
  d.SetPixelIndex(4, 3, 2);  // a near-white knot in the top right corner
  auto doc = DocWith(std::move(d));
  FakePrompt prompt;
  ASSERT_TRUE(FillAt(*doc, 0, 3, kBlue, 0, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"33132", "31133", "33313", "11333"}));
  ASSERT_TRUE(doc->Undo());
  // With tolerance 5 the near-white knot joins the region.
  ASSERT_TRUE(FillAt(*doc, 0, 3, kBlue, 5, prompt));
  EXPECT_EQ(Knots(*doc->Background())[0], "33133");
  ASSERT_TRUE(doc->Undo());
  // Inside a selection only: the fill neither paints nor passes outside it.
  doc->Background()->SelectionAddRect({0, 3, 1, 2});
  doc->Background()->RebuildColorCard();
  ASSERT_TRUE(FillAt(*doc, 0, 3, kBlue, 0, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"33102", "31100", "00010", "11000"}));
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
  // Filling a region with its own colour changes nothing and takes no undo step.
  const std::string undoText = doc->UndoMenuText();
  EXPECT_FALSE(FillAt(*doc, 0, 3, kBlue, 0, prompt));
  EXPECT_EQ(doc->UndoMenuText(), undoText);
}

TEST(RoundCursorTest, CrossHairBelowFiveCirclesAbove) {
  // Pen 2 at zoom 2: a = 4, a 30 × 30 cursor with a cross-hair.
  const RoundCursorShape small = MakeRoundCursor(RoundCursorRadius(2, 2.0));
  EXPECT_EQ(small.side, 30);
  EXPECT_TRUE(small.At(0, 15) && small.At(15, 29) && small.At(9, 15));
  EXPECT_FALSE(small.At(10, 15) || small.At(15, 20) || small.At(15, 15));
  EXPECT_TRUE(small.At(15 + 4, 15));  // on the circle
  // Pen 5 at zoom 2: a = 10, 21 × 21, no cross-hair.
  const RoundCursorShape big = MakeRoundCursor(RoundCursorRadius(5, 2.0));
  EXPECT_EQ(big.side, 21);
  EXPECT_TRUE(big.At(20, 10));
  int onCircle = 0;
  for (int y = 0; y < big.side; ++y)
    for (int x = 0; x < big.side; ++x) {
      if (!big.At(x, y)) continue;
      ++onCircle;
      const double r = std::hypot(x - 10, y - 10);
      EXPECT_TRUE(r > 8.5 && r < 10.5) << x << "," << y;
    }
  EXPECT_GT(onCircle, 40);
}

// --- the stamp -------------------------------------------------------------------------------

// A stamp copying from source whose first stroke started on knot (0, 0) of target.
StampState StartedStamp(CDemoDoc& source, CDemoDoc& target, double scale, int size) {
  StampState s;
  s.stampScale = scale;
  s.stampSize = size;
  s.stampSource = &source;
  s.StartStroke(&target, 0, 0, false);
  return s;
}

TEST(StampTest, SourceCellsAtScalesOneTwoAndAHalf) {
  StampState s;
  s.stampSourceAnchor = {10, 20};
  s.stampTargetAnchor = {3, 4};
  struct Case {
    double scale;
    int tx, ty;
    PixelCell cell;
  };
  const Case cases[] = {
      {1.0, 5, 2, {12, 18, 12, 18}},
      // Scale 2: offsets -1, 0 and +1 all take the anchor knot, then two target knots a source knot.
      {2.0, 2, 4, {10, 20, 10, 20}},
      {2.0, 3, 4, {10, 20, 10, 20}},
      {2.0, 4, 4, {10, 20, 10, 20}},
      {2.0, 5, 4, {11, 20, 11, 20}},
      {2.0, 6, 4, {11, 20, 11, 20}},
      {2.0, 7, 4, {12, 20, 12, 20}},
      {2.0, 1, 1, {9, 19, 9, 19}},
      // Scale 0.5: a 2 × 2 block whose corner is the source anchor plus twice the offset.
      {0.5, 3, 4, {10, 20, 11, 21}},
      {0.5, 5, 3, {14, 18, 15, 19}},
  };
  for (const Case& c : cases) {
    s.stampScale = c.scale;
    const PixelCell got = s.StampSourceCell(c.tx, c.ty);
    EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
              std::tie(c.cell.left, c.cell.top, c.cell.right, c.cell.bottom))
        << "scale " << c.scale << " target " << c.tx << "," << c.ty;
  }
}

TEST(StampTest, ScaleOneCopiesADesignKnotForKnot) {
  auto source = DocWith(MakeDesign({"0123", "3210", "1122"}, {kWhite, kRed, kBlue, kGreen}));
  auto target = DocWith(Blank(6, 5));
  StampState s;
  s.stampSize = 10;
  // The first stroke on the source with Ctrl sets the source anchor; the source is the
  // design pressed on while none is set.
  s.StartStroke(source.get(), 0, 0, true);
  EXPECT_EQ(s.stampSource, source.get());
  s.Deactivate();
  EXPECT_TRUE(s.Hover(target.get(), 1, 1));
  EXPECT_EQ(s.stampTarget, target.get());
  s.StartStroke(target.get(), 1, 1, false);
  EXPECT_FALSE(s.Hover(target.get(), 4, 4) && s.stampTargetAnchor == (KnotPoint{4, 4}));
  ASSERT_TRUE(s.StampDab(*target, 2, 2));
  // Source knot (0, 0) lands on (1, 1); knots beyond the source stay as they were.
  EXPECT_EQ(Knots(*target->Background()), Rows({"000000", "001230", "032100", "011220", "000000"}));
  EXPECT_TRUE(KnotCountsExact(*target->Background()));
  EXPECT_TRUE(target->CanUndo());
  // A design that is not the target is not painted.
  EXPECT_FALSE(s.StampDab(*source, 1, 1));
}

TEST(StampTest, HalfScaleTakesTheMajorityOfEachBlockAmongEligibleColours) {
  // Source 6 × 2: the left block mostly red, the middle one three white and one blue, the
  // right one all white.
  auto source = DocWith(MakeDesign({"110000", "120000"}, {kWhite, kRed, kBlue}));
  source->Background()->SetPixelIndex(3, 1, 2);
  auto target = DocWith(MakeDesign({"333"}, {kWhite, kRed, kBlue, kGreen}));
  StampState s = StartedStamp(*source, *target, 0.5, 3);
  ASSERT_TRUE(s.StampDab(*target, 0, 0));
  // Three of four white is not over 80 %, so blue, the other colour, wins the middle block;
  // the all-white block gives index 0.
  EXPECT_EQ(Knots(*target->Background()), Rows({"120"}));
  // With only white and blue eligible, red is no colour of the target any more.
  target->Slot(0).SetTicked(2, true);
  target->Slot(0).SetTicked(0, true);
  target->RefreshColorCardList();
  ASSERT_TRUE(s.StampDab(*target, 0, 0));
  EXPECT_EQ(Knots(*target->Background()), Rows({"220"}));
}

TEST(StampTest, TrueColourTargetTakesTheCellCentreAndClosingForgets) {
  DesignImage picture;
  picture.Create(4, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixelColor(x, y, MakeColor(uint8_t(x * 10), uint8_t(y * 10), 0));
  auto source = DocWith(std::move(picture));
  DesignImage canvas;
  canvas.Create(2, 2, 24);
  auto target = DocWith(std::move(canvas));
  StampState s = StartedStamp(*source, *target, 0.5, 1);
  ASSERT_TRUE(s.StampDab(*target, 1, 1));
  // Cell (2, 2)-(3, 3): its centre is (2, 2) by integer division.
  EXPECT_EQ(target->Background()->GetPixelColor(1, 1), MakeColor(20, 20, 0));
  // A size below 1 paints nothing.
  s.stampSize = 0;
  EXPECT_FALSE(s.StampDab(*target, 0, 0));
  s.Forget(target.get());
  EXPECT_EQ(s.stampTarget, nullptr);
  EXPECT_FALSE(s.stampActive);
  EXPECT_EQ(s.stampSource, source.get());
  s.Forget(source.get());
  EXPECT_EQ(s.stampSource, nullptr);
}

}  // namespace
}  // namespace nilgo
