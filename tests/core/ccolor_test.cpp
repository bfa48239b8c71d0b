#include <gtest/gtest.h>

#include <algorithm>

#include "core/imaging/ccolor.h"

namespace nilgo {
namespace {

struct SetCCase {
  uint32_t color;
  int h, s, l, c, m, y, k;
};

TEST(CColorTest, SetCComputesHslAndCmyk) {
  const SetCCase cases[] = {
      //  colour        H    S    L    C    M    Y    K
      {0x00FFFFFF, 0, 0, 255, 0, 0, 0, 0},      // white
      {0x000000FF, 0, 255, 255, 0, 256, 256, 0},  // pure red
      {0x00000000, 0, 0, 0, 0, 0, 0, 255},      // black
      {0x0000FF00, 85, 255, 255, 256, 0, 256, 0},  // pure green: hue 120
      {0x00FF0000, 170, 255, 255, 256, 256, 0, 0},  // pure blue: hue 240
      {0x00808080, 0, 0, 128, 0, 0, 0, 127},    // mid grey
      {0x0000FFFF, 42, 255, 255, 0, 0, 256, 0},  // yellow: hue 60 -> 42.67 truncated
      // R 200 G 150 B 150: K = 55, C = 0, M = Y = 50*256/200 = 64
      {0x009696C8, 0, 64, 200, 0, 64, 64, 55},
  };
  for (const auto& t : cases) {
    CColor c;
    c.SetC(t.color);
    SCOPED_TRACE(t.color);
    EXPECT_EQ(c.GetCOLORREF(), t.color);
    EXPECT_EQ(c.H, t.h);
    EXPECT_EQ(c.S, t.s);
    EXPECT_EQ(c.L, t.l);
    EXPECT_EQ(c.C, t.c);
    EXPECT_EQ(c.M, t.m);
    EXPECT_EQ(c.Y, t.y);
    EXPECT_EQ(c.K, t.k);
  }
}

TEST(CColorTest, OnlyTheSentinelIsDisabled) {
  const std::pair<uint32_t, bool> cases[] = {
      {0x69000000, false}, {0x69000001, true}, {0x69010000, true},
      {0x00000000, true},  {0x68000000, true},
  };
  for (auto [value, enabled] : cases) {
    CColor c;
    c.SetC(value);
    EXPECT_EQ(c.IsEnable(), enabled) << std::hex << value;
  }
}

TEST(CColorTest, KeepsTheDByteAndGivesPaletteQuad) {
  CColor c;
  EXPECT_EQ(c.knotCount, 0);
  EXPECT_TRUE(c.IsEnable());  // a new entry is enabled black
  c.SetC(0x7A332211);
  EXPECT_EQ(c.GetR(), 0x11);
  EXPECT_EQ(c.GetG(), 0x22);
  EXPECT_EQ(c.GetB(), 0x33);
  EXPECT_EQ(c.GetD(), 0x7A);
  EXPECT_EQ(c.GetRGBQUAD(), (RgbQuad{0x33, 0x22, 0x11, 0x7A}));
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// The colour card's definition of the bytes, in double precision, truncating.
Hsl ReferenceHsl(uint32_t color) {
  const double r = ColorR(color) / 256.0, g = ColorG(color) / 256.0, b = ColorB(color) / 256.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double s = mx > 0 ? (mx - mn) / mx : 0.0;
  double hue = 0;
  if (s != 0) {
    const double d = mx - mn;
    hue = r == mx ? (g - b) / d : g == mx ? 2 + (b - r) / d : 4 + (r - g) / d;
    hue *= 60;
    if (hue < 0) hue += 360;
  }
  return Hsl{uint8_t(int(hue * 256 / 360)), uint8_t(std::min(int(s * 256), 255)),
             uint8_t(std::min(int(mx * 256), 255))};
}

TEST(CColorTest, WholeNumberHslEqualsDoubleDefinitionForEveryColour) {
  int mismatches = 0;
  for (uint32_t c = 0; c < (1u << 24); ++c) mismatches += !(RGBtoHSL(c) == ReferenceHsl(c));
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace nilgo
