// A picture mapped onto a colour card, checked knot by knot against the slow nearest-colour
// rule, for both metrics and with ticked colours narrowing the card.
#include "core/colorcard/map_onto_card.h"

#include <gtest/gtest.h>

#include "core/imaging/color_mapping.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DocWith;
using testing::MakeDesign;

DesignImage Gradient(int w, int h) {
  DesignImage p;
  p.Create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixelColor(x, y, MakeColor(x * 37 % 256, y * 53 % 256, (x * y) % 256));
  return p;
}

TEST(MapOntoCardTest, EveryKnotIsTheNearestEligibleCardColour) {
  auto card = DocWith(MakeDesign({"0123"}, {MakeColor(250, 0, 0), MakeColor(0, 0, 0),
                                            MakeColor(255, 255, 255), MakeColor(0, 120, 0)}));
  // This name and the resolution below are set on the card alone, so finding them in the result
  // shows that they come from the card and not from the picture.
  card->Background()->colorNames[2][0] = u'س';
  card->Background()->SetXDPM(1234);
  const DesignImage picture = Gradient(9, 7);
  for (const ColorMetric metric : {ColorMetric::Components, ColorMetric::Lightness})
    for (const bool tickTwo : {false, true}) {
      card->metric = metric;
      // Each metric runs first without ticks, when all four colours are eligible, and then with 0
      // and 2 ticked, when only those two are. The calls with false also clear the ticks left by
      // the metric before.
      card->Slot(0).SetTicked(0, tickTwo);
      card->Slot(0).SetTicked(2, tickTwo);
      std::string error;
      std::unique_ptr<DesignImage> design = MapPictureOntoCard(picture, *card, error);
      ASSERT_TRUE(design) << error;
      EXPECT_EQ(design->colorNames[2][0], u'س');
      EXPECT_EQ(design->GetXDPM(), 1234);
      const std::vector<int32_t>& eligible = card->Slot(0).activeColors;
      EXPECT_EQ(eligible.size(), tickTwo ? 2u : 4u);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
          ASSERT_EQ(design->GetPixelIndex(x, y),
                    NearestCardColor(picture.GetPixelColor(x, y), *card->Background(), eligible, metric))
              << x << "," << y;
    }
}

// A refusal returns no design and puts the reason in error. The string is reused, so the second
// message has to replace the first.
TEST(MapOntoCardTest, ATrueColourOrEmptyCardIsRefused) {
  std::string error;
  auto trueColour = DocWith(Gradient(2, 2));
  EXPECT_FALSE(MapPictureOntoCard(Gradient(3, 3), *trueColour, error));
  EXPECT_EQ(error, "a true-colour picture has no colour card");
  DesignImage empty;
  // An 8-bit image with no palette colour set: it passes as indexed, so the true-colour refusal
  // does not apply, but it offers nothing to map to.
  empty.Create(2, 2, 8);
  auto none = DocWith(std::move(empty));
  EXPECT_FALSE(MapPictureOntoCard(Gradient(3, 3), *none, error));
  EXPECT_EQ(error, "the colour card has no colour");
}

}  // namespace
}  // namespace nilgo
