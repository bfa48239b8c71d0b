#include "core/edit/floating_layer.h"

#include <gtest/gtest.h>

#include "core/edit/clip_data.h"
#include "core/imaging/image_serial.h"
#include "core/model/demo_doc.h"
#include "same_image.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::Knots;
using testing::DocWith;
using testing::KnotCountsExact;
using testing::MakeDesign;
using testing::Rows;
using testing::SameImage;

using testing::FourColours;
using testing::TrueColor;
constexpr uint32_t kRed = testing::kStripeRed, kWhite = testing::kStripeWhite,
                   kBlue = testing::kStripeBlue;


struct PastePlace {
  int hScroll, vScroll;
  double zoom;
  int x, y;  // expected offset of a 10 x 6 picture on a 100 x 80 design
};

TEST(FloatingLayerTest, PastePositionFollowsScrollAndZoom) {
  const PastePlace cases[] = {
      {0, 0, 1.0, 0, 74},      // top-left corner: the picture's top row on the design's top row
      {35, 47, 2.0, 17, 51},   // 35 / 2 and 47 / 2 are truncated
      {35, 47, 0.5, 70, -20},  // zoomed out: the picture may hang below the design
      {7, 9, 3.0, 2, 71},
  };
  for (const PastePlace& c : cases) {
    DesignImage design;
    design.Create(100, 80, 8);
    auto doc = DocWith(std::move(design));
    PasteAsFloatingLayer(*doc, TrueColor(10, 6, kRed), c.hScroll, c.vScroll, c.zoom);
    EXPECT_EQ(doc->Slot(1).offsetX, c.x) << c.hScroll << " " << c.zoom;
    EXPECT_EQ(doc->Slot(1).offsetY, c.y) << c.vScroll << " " << c.zoom;
    EXPECT_EQ(doc->activeLayer, 1);
    MoveFloatingLayer(*doc, -3, 4);
    EXPECT_EQ(doc->Slot(1).offsetX, c.x - 3);
    EXPECT_EQ(doc->Slot(1).offsetY, c.y + 4);
  }
}

TEST(FloatingLayerTest, PasteReplacesTheLayerAndClearsTheSelection) {
  auto doc = DocWith(FourColours());
  doc->Background()->SelectionAddRect({1, 2, 3, 0});
  doc->Background()->RebuildColorCard();
  doc->selection.outline = {{1, 0}, {3, 0}, {3, 2}, {1, 2}};
  PasteAsFloatingLayer(*doc, TrueColor(2, 2, kRed), 0, 0, 1.0);
  PasteAsFloatingLayer(*doc, TrueColor(3, 1, kBlue), 0, 0, 1.0);
  EXPECT_EQ(doc->Slot(1).image->GetWidth(), 3);
  EXPECT_FALSE(doc->Background()->SelectionIsValid());
  EXPECT_TRUE(doc->selection.outline.empty());
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
  EXPECT_TRUE(HasFloatingLayer(*doc));
  EXPECT_TRUE(DiscardFloatingLayer(*doc));
  EXPECT_FALSE(HasFloatingLayer(*doc));
  EXPECT_EQ(doc->activeLayer, 0);
  EXPECT_FALSE(DiscardFloatingLayer(*doc));
  EXPECT_FALSE(MergeFloatingLayer(*doc));
}

TEST(FloatingLayerTest, BlackAndMarkedPixelsOfThePictureAreTransparent) {
  auto doc = DocWith(FourColours());
  const auto rowsBefore = Knots(*doc->Background());
  // A true-colour picture from another program: a black frame around two colours.
  DesignImage picture = TrueColor(4, 3, 0);
  picture.SetPixelColor(1, 1, MakeColor(250, 10, 10));  // nearest card colour: red, 0
  picture.SetPixelColor(2, 1, MakeColor(0, 0, 1));      // near black but not black: blue, 2
  PasteAsFloatingLayer(*doc, std::move(picture), 0, 0, 1.0);
  MoveFloatingLayer(*doc, 1, 0);
  EXPECT_TRUE(IsTransparentLayerPixel(*doc->Slot(1).image, 0, 0));
  EXPECT_FALSE(IsTransparentLayerPixel(*doc->Slot(1).image, 1, 1));
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  auto expected = rowsBefore;
  expected[1][2] = '0';
  // (0, 0, 1) lies nearest to green (0, 200, 0): 40001 against 64516 for blue.
  expected[1][3] = '3';
  EXPECT_EQ(Knots(*doc->Background()), expected);

  // An 8-bit layer: the entry with the reserved byte 105 is transparent even when not black;
  // plain black is a colour.
  DesignImage layer = MakeDesign({"012"}, {MakeColor(9, 9, 200, 0x69), 0, kWhite});
  PasteAsFloatingLayer(*doc, std::move(layer), 0, 0, 1.0);
  EXPECT_EQ(doc->Slot(1).offsetY, 3);
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  expected[0][1] = '3';  // black: 40000 from green against 65025 from red and blue
  expected[0][2] = '1';
  EXPECT_EQ(Knots(*doc->Background()), expected);
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
}

TEST(FloatingLayerTest, MergeIsOneUndoStepAndSkipsKnotsOffTheDesign) {
  auto doc = DocWith(FourColours());
  { UndoStep step(*doc); }
  const DesignImage before = *doc->Background();
  PasteAsFloatingLayer(*doc, TrueColor(3, 3, kWhite), 0, 0, 1.0);
  MoveFloatingLayer(*doc, 4, 1);  // covers x 4..6, y 2..4 of a 6 x 4 design
  EXPECT_FALSE(doc->CanUndo());
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  EXPECT_EQ(doc->UndoLevel(), 2);
  EXPECT_EQ(Knots(*doc->Background()), Rows({"012311", "123011", "230123", "301230"}));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Knots(*doc->Background()), Knots(before));
  EXPECT_TRUE(SameImage(*doc->Background(), before));
  EXPECT_EQ(doc->UndoLevel(), 1);
}

TEST(FloatingLayerTest, MergeFollowsTickedColoursAndWritesNothingWithoutEligibleColours) {
  auto doc = DocWith(FourColours());
  doc->Slot(0).SetTicked(2, true);  // only blue may be used
  PasteAsFloatingLayer(*doc, TrueColor(2, 1, kRed), 0, 0, 1.0);
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  EXPECT_EQ(Knots(*doc->Background())[0].substr(0, 2), "22");

  DesignImage empty;
  empty.Create(3, 2, 8);  // every palette entry an empty slot
  empty.RebuildColorCard();
  auto blank = DocWith(std::move(empty));
  PasteAsFloatingLayer(*blank, TrueColor(3, 2, kRed), 0, 0, 1.0);
  ASSERT_TRUE(MergeFloatingLayer(*blank));
  EXPECT_EQ(Knots(*blank->Background()), Rows({"000", "000"}));
  EXPECT_EQ(blank->UndoLevel(), 1);
}

TEST(FloatingLayerTest, MergeIntoTrueColourDesignWritesTheColours) {
  auto doc = DocWith(TrueColor(4, 2, kWhite));
  DesignImage layer = MakeDesign({"01"}, {MakeColor(1, 2, 3, 0x69), MakeColor(4, 5, 6)});
  PasteAsFloatingLayer(*doc, std::move(layer), 0, 0, 1.0);
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  EXPECT_EQ(doc->Background()->GetPixelColor(0, 1), kWhite);
  EXPECT_EQ(doc->Background()->GetPixelColor(1, 1), MakeColor(4, 5, 6));
}

}  // namespace
}  // namespace nilgo
