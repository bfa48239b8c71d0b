/*
 * Pins down the colour gradient through its public calls: a start colour, an end colour and pegs
 * between them, blended by one of ten methods. BlendAt gives the smooth blend at a position from 0
 * to 1, while ColorAt first cuts the strip into the set number of steps, so the expected values of
 * the two differ. The click tests feed positions to free functions that change the gradient or
 * hand back a colour, and then check both the returned SpectrumClick and the gradient's state.
 */
#include "core/colorcard/gradient.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nilgo {
namespace {

constexpr uint32_t kBlack = MakeColor(0, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0),
                   kBlue = MakeColor(0, 0, 255), kYellow = MakeColor(255, 255, 0);

uint32_t Grey(uint8_t v) { return MakeColor(v, v, v); }

// Black to white without pegs.
CGradient BlackToWhite(int method = kBlendLinear) {
  CGradient g;
  // A new gradient already holds a red peg at 0.5, which would bend the ramp; with it gone, the
  // midpoint depends on the ends and the method alone.
  g.RemovePeg(0);
  g.SetStartColor(kBlack);
  g.SetEndColor(kWhite);
  g.SetMethod(method);
  return g;
}

TEST(Gradient, MethodTextsAndInitialState) {
  const char* texts[] = {"خطي",   "ابتدا", "وسط",   "انتها", "کسينوس",
                         "رنگ 1", "رنگ 2", "رنگ 3", "رنگ 4", "رنگ 5"};
  // Compared by index, so the order of the texts matters as much as their wording.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(std::string(kGradientMethodTexts[i]), texts[i]) << i;
  EXPECT_EQ(std::string(kInitialStepsText), "15");

  const CGradient g;
  EXPECT_EQ(g.StartColor(), kWhite);
  EXPECT_EQ(g.EndColor(), kGreen);
  ASSERT_EQ(g.PegCount(), 1);
  EXPECT_EQ(g.Peg(0).color, kRed);
  EXPECT_EQ(g.Peg(0).position, 0.5);
  EXPECT_EQ(g.Steps(), StepsFromText(kInitialStepsText));
  EXPECT_EQ(g.Method(), kBlendLinear);
  EXPECT_EQ(g.Selected(), CGradient::kNoPeg);
}

TEST(Gradient, StepsAndMethodAreLimited) {
  const struct {
    const char* text;
    int steps;
  } cases[] = {{"15", 15},   {"0", 1},   {"-3", 1},  {"300", 255}, {"255", 255},
               {"12.9", 12}, {"abc", 1}, {" 7x", 7}, {"", 1}};
  // Leading blanks are skipped and reading stops at the first character that cannot continue a
  // whole number, so "12.9" gives 12. Text without a number ends at the lower limit of 1, and
  // "300" at the upper limit of 255.
  for (const auto& c : cases) EXPECT_EQ(StepsFromText(c.text), c.steps) << c.text;
  CGradient g;
  g.SetSteps(0);
  EXPECT_EQ(g.Steps(), 1);
  g.SetSteps(1000);
  EXPECT_EQ(g.Steps(), 255);
  g.SetMethod(12);
  EXPECT_EQ(g.Method(), 9);
  g.SetMethod(-1);
  EXPECT_EQ(g.Method(), 0);
}

TEST(Gradient, EveryMethodKeepsTheKeyColoursAtTheEnds) {
  // Running up to kMethodCount brings an added method under this check too. The hue methods must
  // also return the key colours exactly, without rounding drift.
  for (int method = 0; method < CGradient::kMethodCount; ++method) {
    CGradient g;
    g.SetStartColor(MakeColor(10, 200, 30));
    g.SetEndColor(MakeColor(250, 40, 90));
    g.SetMethod(method);
    EXPECT_EQ(g.BlendAt(0), MakeColor(10, 200, 30)) << method;
    EXPECT_EQ(g.BlendAt(0.5), kRed) << method;  // the peg
    EXPECT_EQ(g.BlendAt(1), MakeColor(250, 40, 90)) << method;
  }
}

// The figures can be worked out by hand. At a quarter, kBlendStart fits t squared: 0.0625 * 255 =
// 15.9, so 16. kBlendEnd fits 1 - (1 - t) squared: 0.4375 * 255 = 111.6, so 112. kBlendCosine fits
// (1 - cos(pi * t)) / 2: 0.146 * 255 = 37.3, so 37.
TEST(Gradient, CurvesBetweenBlackAndWhite) {
  const struct {
    int method;
    uint8_t quarter, half;
  } cases[] = {
      {kBlendLinear, 64, 128},  {kBlendStart, 16, 64},   {kBlendMiddle, 0, 128},
      {kBlendEnd, 112, 191},    {kBlendCosine, 37, 128}, {kBlendHsv, 64, 128},
      {kBlendRainbow, 64, 128}, {kBlendBands, 0, 255},   {kBlendLight, 137, 188},
      {kBlendDye, 3, 15},
  };
  for (const auto& c : cases) {
    const CGradient g = BlackToWhite(c.method);
    EXPECT_EQ(g.BlendAt(0.25), Grey(c.quarter)) << c.method;
    EXPECT_EQ(g.BlendAt(0.5), Grey(c.half)) << c.method;
  }
}

// Red lies at hue 0 and blue at 240. Halfway along the short arc of 120 degrees is 300, magenta;
// halfway along the long arc of 240 degrees is 120, green.
TEST(Gradient, HueMethodsGoRoundTheCircleBothWays) {
  CGradient g;
  g.RemovePeg(0);
  g.SetStartColor(kRed);
  g.SetEndColor(kBlue);
  g.SetMethod(kBlendHsv);
  EXPECT_EQ(g.BlendAt(0.5), MakeColor(255, 0, 255));  // the short way, through magenta
  g.SetMethod(kBlendRainbow);
  EXPECT_EQ(g.BlendAt(0.5), kGreen);  // the long way, through green
  g.SetMethod(kBlendLinear);
  EXPECT_EQ(g.BlendAt(0.5), MakeColor(128, 0, 128));
}

TEST(Gradient, PegsBlendInPositionOrder) {
  CGradient g = BlackToWhite();
  // Added in descending position on purpose: the blend has to pick neighbours by position, not by
  // order of adding. At 0.125 the colour is halfway from black to the red peg, hence 128 in red.
  g.AddPeg(kBlue, 0.75);
  g.AddPeg(kRed, 0.25);
  EXPECT_EQ(g.BlendAt(0.25), kRed);
  EXPECT_EQ(g.BlendAt(0.75), kBlue);
  EXPECT_EQ(g.BlendAt(0.5), MakeColor(128, 0, 128));
  EXPECT_EQ(g.BlendAt(0.125), MakeColor(128, 0, 0));
}

TEST(Gradient, StepsCutTheStripIntoCells) {
  CGradient g = BlackToWhite();
  // A position p falls in cell floor(p * steps), and the cell shows the blend at cell / (steps -
  // 1). With 3 steps, 0.34 is in cell 1 and shows the blend at 0.5. Position 1.0 belongs to the
  // last cell rather than one past it.
  g.SetSteps(3);
  EXPECT_EQ(g.ColorAt(0.0), kBlack);
  EXPECT_EQ(g.ColorAt(0.3), kBlack);
  EXPECT_EQ(g.ColorAt(0.34), Grey(128));
  EXPECT_EQ(g.ColorAt(0.7), kWhite);
  EXPECT_EQ(g.ColorAt(1.0), kWhite);
  g.SetMethod(kBlendCosine);
  g.SetSteps(5);
  EXPECT_EQ(g.ColorAt(0.3), Grey(37));  // cell 1 of 5 is the quarter
  // With a single step, steps - 1 is zero; the one cell shows the start colour.
  g.SetSteps(1);
  EXPECT_EQ(g.ColorAt(0.9), kBlack);
  // Distinct colours per cell: as many as the steps.
  g.SetMethod(kBlendLinear);
  g.SetSteps(15);
  std::set<uint32_t> seen;
  // 150 samples over 15 cells put about ten in each, so no cell is missed; neighbouring greys lie
  // about 18 apart and cannot round to the same value.
  for (int i = 0; i < 150; ++i) seen.insert(g.ColorAt(i / 149.0));
  EXPECT_EQ(seen.size(), 15u);
}

TEST(Gradient, LeftClickRules) {
  const struct {
    double p;
    SpectrumChange change;
    int peg;
  } cases[] = {
      {0.05, SpectrumChange::StartColorSet, -1},  // c = 0
      {0.95, SpectrumChange::EndColorSet, -1},    // c + 1 = n
      {1.0, SpectrumChange::EndColorSet, -1},
      {0.52, SpectrumChange::PegColorSet, 0},  // the red peg's cell (c = 5)
      {0.31, SpectrumChange::PegAdded, 1},
  };
  for (const auto& c : cases) {
    // A fresh gradient per case keeps one click's change out of the next. The end cells win over
    // adding a peg: with 10 steps, 0.05 is in cell 0 and 0.95 in cell 9.
    CGradient g;
    g.SetSteps(10);
    const SpectrumClick click = LeftClick(g, c.p, kYellow, false, false);
    EXPECT_EQ(click.change, c.change) << c.p;
    EXPECT_EQ(click.peg, c.peg) << c.p;
    EXPECT_EQ(click.activeColor, kYellow);
    EXPECT_EQ(g.StartColor(), c.change == SpectrumChange::StartColorSet ? kYellow : kWhite);
    EXPECT_EQ(g.EndColor(), c.change == SpectrumChange::EndColorSet ? kYellow : kGreen);
    EXPECT_EQ(g.Peg(0).color, c.change == SpectrumChange::PegColorSet ? kYellow : kRed);
    EXPECT_EQ(g.Peg(0).position, 0.5);
    if (c.change == SpectrumChange::PegAdded) {
      ASSERT_EQ(g.PegCount(), 2);
      EXPECT_EQ(g.Peg(1).color, kYellow);
      // The peg keeps the exact click position instead of snapping to its cell. It has index 1
      // although it lies before the red peg, so indices follow the order of adding.
      EXPECT_EQ(g.Peg(1).position, 0.31);
      EXPECT_NE(g.Peg(1).serial, g.Peg(0).serial);
    }
  }
}

TEST(Gradient, PickingTakesTheShownColour) {
  // Either of the two flags alone turns the click into picking, which must leave the gradient
  // untouched.
  for (const bool picker : {true, false}) {
    CGradient g = BlackToWhite();
    g.SetSteps(3);
    const SpectrumClick click = LeftClick(g, 0.5, kYellow, picker, !picker);
    EXPECT_EQ(click.change, SpectrumChange::ActiveColorTaken);
    EXPECT_EQ(click.activeColor, Grey(128));
    EXPECT_EQ(g.StartColor(), kBlack);
    EXPECT_EQ(g.PegCount(), 0);
  }
  const CGradient g = BlackToWhite();
  EXPECT_EQ(RightClick(g, 0.0), kBlack);
  // The stepped colour is taken, not the smooth one: with the initial 15 steps, 0.99 is in cell
  // 14, the last, which is pure white.
  EXPECT_EQ(RightClick(g, 0.99), kWhite);
}

TEST(Gradient, SelectionRemovalAndColourBox) {
  CGradient g;
  EXPECT_FALSE(g.CanRemoveSelected());
  g.Select(CGradient::kStartPeg);
  EXPECT_FALSE(g.CanRemoveSelected());  // the ends stay
  EXPECT_EQ(g.SelectedColor(), kWhite);
  SpectrumClick click = ColorBoxClick(g, g.SelectedColor(), kBlue, false);
  EXPECT_EQ(click.change, SpectrumChange::SelectedColorSet);
  EXPECT_EQ(g.StartColor(), kBlue);
  click = ColorBoxClick(g, g.SelectedColor(), kYellow, true);  // the picker takes it instead
  EXPECT_EQ(click.activeColor, kBlue);
  EXPECT_EQ(g.StartColor(), kBlue);

  g.Select(0);
  EXPECT_TRUE(g.CanRemoveSelected());
  EXPECT_EQ(g.SelectedColor(), kRed);
  ColorBoxClick(g, kRed, kYellow, false);
  EXPECT_EQ(g.Peg(0).color, kYellow);
  EXPECT_EQ(g.Peg(0).position, 0.5);
  // Removal also drops the selection, so a second call finds nothing to remove and returns false.
  EXPECT_TRUE(g.RemoveSelectedPeg());
  EXPECT_EQ(g.PegCount(), 0);
  EXPECT_EQ(g.Selected(), CGradient::kNoPeg);
  EXPECT_FALSE(g.RemoveSelectedPeg());
  click = ColorBoxClick(g, kRed, kYellow, false);  // nothing selected: nothing to set
  EXPECT_EQ(click.change, SpectrumChange::None);
  // An index without a peg selects nothing.
  g.Select(7);
  EXPECT_EQ(g.Selected(), CGradient::kNoPeg);
}

}  // namespace
}  // namespace nilgo
