#include <gtest/gtest.h>

#include <random>

#include "core/imaging/color_mapping.h"
#include "core/model/demo_doc.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::MakeDesign;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlack = MakeColor(0, 0, 0), kYellow = MakeColor(255, 255, 0);

DesignImage Card(std::initializer_list<uint32_t> colors) {
  return MakeDesign({"0"}, colors);
}

TEST(ColorMappingTest, NearestCardColorCases) {
  struct Case {
    const char* what;
    std::vector<uint32_t> card;
    std::vector<int> eligible;
    ColorMetric metric;
    uint32_t color;
    int expected;
  };
  const Case cases[] = {
      {"equidistant goes to the earlier eligible colour", {MakeColor(0, 0, 0), MakeColor(0, 0, 20)},
       {1, 0}, ColorMetric::Components, MakeColor(0, 0, 10), 1},
      {"lightness: yellow maps to red listed before white", {kRed, kWhite}, {0, 1},
       ColorMetric::Lightness, kYellow, 0},
      {"components: grey to red (48897 < 49152)", {kRed, kBlack}, {0, 1},
       ColorMetric::Components, MakeColor(128, 128, 128), 0},
      {"lightness: grey to black (128 < 129)", {kRed, kBlack}, {0, 1}, ColorMetric::Lightness,
       MakeColor(128, 128, 128), 1},
      {"no eligible colour", {kRed}, {}, ColorMetric::Components, kRed, -1},
      {"exact colour wins at once", {kWhite, kRed, kRed}, {0, 2, 1}, ColorMetric::Components, kRed,
       2},
  };
  for (const auto& c : cases) {
    DesignImage card;
    card.Create(1, 1, 8);
    for (size_t i = 0; i < c.card.size(); ++i) card.SetPaletteColorValue(int(i), c.card[i]);
    card.RebuildColorCard();
    EXPECT_EQ(NearestCardColor(c.color, card, c.eligible, c.metric), c.expected) << c.what;
  }
}

TEST(ColorMappingTest, TicksRestrictTheDocumentsMapping) {
  CDemoDoc doc;
  auto image = std::make_unique<DesignImage>(
      Card({kRed, kWhite, kBlack, MakeColor(0, 0, 255)}));
  doc.SetBackground(std::move(image));
  EXPECT_EQ(doc.Slot(0).activeColors, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(doc.NearestCardColor(MakeColor(250, 10, 10)), 0);
  doc.Slot(0).SetTicked(1, true);
  doc.Slot(0).SetTicked(2, true);
  EXPECT_EQ(doc.Slot(0).tickFilterOn, 1);
  EXPECT_EQ(doc.NearestCardColor(MakeColor(250, 10, 10)), 2);  // red is no longer eligible
  doc.Slot(0).SetTicked(9, true);  // an empty slot ticked does not count
  EXPECT_EQ(doc.Slot(0).activeColors, (std::vector<int32_t>{1, 2}));
  doc.Slot(0).ClearMarks();
  EXPECT_EQ(doc.Slot(0).tickFilterOn, 0);
}

// A picture whose cells hold a chosen share of pixels that map to index 0 (black) and the rest
// split between red and white.
DesignImage Cell(int blackPixels, int redPixels, int whitePixels) {
  DesignImage picture;
  picture.Create(blackPixels + redPixels + whitePixels, 1, 24);
  int x = 0;
  for (int i = 0; i < blackPixels; ++i) picture.SetPixelColor(x++, 0, kBlack);
  for (int i = 0; i < redPixels; ++i) picture.SetPixelColor(x++, 0, kRed);
  for (int i = 0; i < whitePixels; ++i) picture.SetPixelColor(x++, 0, kWhite);
  return picture;
}

TEST(ColorMappingTest, MajorityCardColor) {
  const DesignImage card = Card({kBlack, kRed, kWhite});
  const std::vector<int> eligible{0, 1, 2};
  struct Case {
    int black, red, white;
    int expected;
  };
  const Case cases[] = {
      {81, 10, 9, 0},  // 81 % black: index 0
      {80, 8, 12, 2},  // 80 %: the most frequent other colour
      {80, 10, 10, 1}, // tie between red and white: red comes first in the list
      {0, 3, 1, 1},
  };
  for (const auto& c : cases) {
    const DesignImage picture = Cell(c.black, c.red, c.white);
    const PixelCell cell{0, 0, picture.GetWidth() - 1, 0};
    EXPECT_EQ(MajorityCardColor(picture, cell, card, eligible, ColorMetric::Components), c.expected)
        << c.black << "/" << c.red << "/" << c.white;
  }
  // A one-pixel-wide cell takes the nearest colour of its top-left pixel.
  const DesignImage picture = Cell(0, 1, 1);
  EXPECT_EQ(MajorityCardColor(picture, {1, 0, 1, 0}, card, eligible, ColorMetric::Components), 2);
  EXPECT_EQ(MajorityCardColor(picture, {0, 0, 1, 0}, card, {}, ColorMetric::Components), -1);
}

TEST(ColorMappingTest, SampleCardColorInteriorOnly) {
  // Colour 1 forms a 3x3 block (one interior knot) and a single-knot line of colour 2.
  CDemoDoc doc;
  doc.SetBackground(std::make_unique<DesignImage>(MakeDesign(
      {"000002",
       "011102",
       "011102",
       "011102",
       "000002"},
      {kWhite, kRed, kBlack})));
  DesignImage picture;  // twice the design's size, colour = (x, y, 7) in design knots
  picture.Create(12, 10, 24);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) picture.SetPixelColor(x, y, MakeColor(uint8_t(x / 2 * 10), uint8_t(y / 2 * 10), 7));
  EXPECT_EQ(doc.SampleCardColor(1, picture, true), 1);  // only the centre knot (2, 2)
  EXPECT_EQ(doc.Background()->colorCard[1].GetCOLORREF(), MakeColor(20, 20, 7));
  EXPECT_EQ(doc.Background()->GetPaletteColorValue(1), MakeColor(20, 20, 7));
  EXPECT_EQ(doc.SampleCardColor(2, picture, true), 0);  // a line has no interior
  EXPECT_EQ(doc.Background()->colorCard[2].GetCOLORREF(), kBlack);
  EXPECT_EQ(doc.SampleCardColor(2, picture, false), 5);  // column 5, rows 0..4: mean y = 2
  EXPECT_EQ(doc.Background()->colorCard[2].GetCOLORREF(), MakeColor(50, 20, 7));
}

// The bulk mapper against the per-pixel rule on a noisy, photo-like picture, for both metrics.
TEST(ColorMappingTest, BulkMappingEqualsPerPixelRule) {
  std::mt19937 rng(7);
  DesignImage card;
  card.Create(1, 1, 8);
  for (int i = 0; i < 40; ++i) card.SetPaletteColorValue(i, rng() & 0xFFFFFF);
  card.SetPaletteColorValue(40, card.GetPaletteColorValue(3));  // a duplicate card colour
  card.RebuildColorCard();
  std::vector<int> eligible;
  for (int i = 40; i >= 0; i -= 1) eligible.push_back(i);  // list order need not be ascending

  DesignImage picture;
  picture.Create(257, 131, 24);
  std::uniform_int_distribution<int> noise(-40, 40);
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      auto ch = [&](int base) { return uint8_t(std::clamp(base + noise(rng), 0, 255)); };
      picture.SetPixelColor(x, y, MakeColor(ch(x), ch(y * 2), ch((x + y) / 2)));
    }
  for (ColorMetric metric : {ColorMetric::Components, ColorMetric::Lightness}) {
    CardColorMapper mapper(card, eligible, metric);
    std::vector<uint8_t> indices;
    ASSERT_TRUE(mapper.MapPicture(picture, indices));
    int mismatches = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x)
        mismatches += indices[size_t(y) * picture.GetWidth() + x] !=
                      NearestCardColor(picture.GetPixelColor(x, y), card, eligible, metric);
    EXPECT_EQ(mismatches, 0) << int(metric);
  }
  CardColorMapper none(card, {}, ColorMetric::Components);
  std::vector<uint8_t> indices;
  EXPECT_FALSE(none.MapPicture(picture, indices));
  EXPECT_EQ(none.Map(kRed), -1);
}

}  // namespace
}  // namespace nilgo
