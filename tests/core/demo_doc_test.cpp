/*
 * Tests the colour card, sizes, knot access and change notices of a CDemoDoc held in memory. The
 * tests build a DesignImage, hand its ownership to the document through SetBackground, edit
 * through the document's calls and read the result back from the document or its background.
 * MakeDesign takes the rows top first, and a digit is a palette index, so the expected knot counts
 * can be read off the strings.
 */
#include <gtest/gtest.h>

#include "core/model/demo_doc.h"
#include "fake_prompt.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::MakeDesign;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255);

struct RecordingObserver : DocumentObserver {
  std::vector<int> hints;
  void OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) override {
    hints.push_back(change.hint);
  }
};

// Index 0 has six knots and indices 1 and 2 have one each; expected counts and "still in use"
// cases rest on this.
std::unique_ptr<DesignImage> ThreeColours() {
  return std::make_unique<DesignImage>(MakeDesign({"0120", "0000"}, {kRed, kWhite, kBlue}));
}

TEST(DemoDocTest, ColorCardListKeepsRowsAppendsNewAndDropsDisabled) {
  CDemoDoc doc;
  doc.SetBackground(ThreeColours());
  EXPECT_EQ(doc.ColorCardList(), (std::vector<int>{0, 1, 2}));
  doc.SetColorCardList({2, 0, 1});  // the user dragged a row
  EXPECT_EQ(doc.AddColor(MakeColor(9, 9, 9)), 3);
  EXPECT_EQ(doc.AddColor(MakeColor(8, 8, 8)), 4);
  doc.SetCardColor(3, kDisabledColor);  // no knot uses it: it leaves the card
  doc.RefreshColorCardList();
  EXPECT_EQ(doc.ColorCardList(), (std::vector<int>{2, 0, 1, 4}));
  // A slot marked empty that knots still use stays on the card.
  doc.SetCardColor(0, kDisabledColor);
  doc.RefreshColorCardList();
  EXPECT_EQ(doc.ColorCardList(), (std::vector<int>{2, 0, 1, 4}));
  // This list leaves out index 0, which six knots use, so the numbering check fails. {0, 1, 2}
  // then passes although it omits slot 4, which holds a colour but has no knots.
  doc.SetColorCardList({2, 1, 4});

  FakePrompt prompt;
  EXPECT_FALSE(doc.CheckColorNumbering(prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0], kColorNumberingMessage);
  doc.SetColorCardList({0, 1, 2});
  EXPECT_TRUE(doc.CheckColorNumbering(prompt));
}

TEST(DemoDocTest, AddColorRefusesAFullCard) {
  CDemoDoc doc;
  auto image = std::make_unique<DesignImage>();
  image->Create(2, 2, 8);
  // All 256 slots get a colour whose red equals the index, so a slot overwritten by the refused
  // AddColor would show in the loop below.
  for (int i = 0; i < 256; ++i) image->SetPaletteColorValue(i, MakeColor(uint8_t(i), 1, 1));
  doc.SetBackground(std::move(image));
  EXPECT_EQ(doc.AddColor(kRed), -1);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(doc.Background()->colorCard[i].GetR(), i);

  // The lowest empty slot no knot uses: a slot marked empty whose knots remain is no room for
  // a new colour, which would recolour them.
  CDemoDoc partly;
  partly.SetBackground(std::make_unique<DesignImage>(
      MakeDesign({"0130", "0000"}, {kRed, kWhite, kBlue, MakeColor(1, 2, 3)})));
  // Slot 1 has one knot and slot 2 has none, so AddColor must pass over the lower slot and return
  // 2.
  partly.SetCardColor(1, kDisabledColor);
  partly.SetCardColor(2, kDisabledColor);
  EXPECT_EQ(partly.AddColor(kRed), 2);
  EXPECT_EQ(partly.Background()->GetPaletteColorValue(2), kRed);
  EXPECT_EQ(partly.Background()->GetPaletteColorValue(1), kDisabledColor);
}

TEST(DemoDocTest, SetCardColorRecoloursAndTellsObservers) {
  CDemoDoc doc;
  doc.SetBackground(ThreeColours());
  RecordingObserver observer;
  // Registered after SetBackground, so both hints below come from the single SetCardColor call, in
  // that order.
  doc.AddObserver(&observer);
  doc.SetCardColor(2, MakeColor(1, 2, 3, 0x10));
  EXPECT_EQ(doc.Background()->GetPaletteColor(2), (RgbQuad{3, 2, 1, 0x10}));
  EXPECT_EQ(doc.Background()->colorCard[2].knotCount, 1);
  EXPECT_EQ(observer.hints, (std::vector<int>{kHintAll, kHintColorCard}));
  doc.RemoveObserver(&observer);
  doc.SetCardColor(2, kRed);
  EXPECT_EQ(observer.hints.size(), 2u);
}

TEST(DemoDocTest, SizesInCentimetresAndSections) {
  CDemoDoc doc;
  auto image = std::make_unique<DesignImage>();
  image->Create(1000, 700, 8);
  image->SetXDPM(657);
  image->SetYDPM(657);
  doc.SetBackground(std::move(image));
  // 1000 knots * 100 / 657 knots per metre = 152.2, truncated.
  EXPECT_EQ(doc.WidthCm(), 152u);
  EXPECT_EQ(doc.HeightCm(), 106u);  // 70000 / 657 = 106.5, truncated
  // 1000 * 700 knots / 12000 = 58.3; unlike the centimetre sizes, the fraction is kept.
  EXPECT_DOUBLE_EQ(doc.Sections(12000), 700000.0 / 12000);
  EXPECT_EQ(doc.Sections(0), 0);  // a zero setting must not divide by zero
}

TEST(DemoDocTest, RowsShownToTheUserCountFromTheBottom) {
  // The knot the user sees as row 1, column 1 is the first knot woven: (0, 0).
  CDemoDoc doc;
  doc.SetBackground(std::make_unique<DesignImage>(MakeDesign({"11", "21"}, {kRed, kWhite, kBlue})));
  EXPECT_EQ(doc.GetKnot(0, 0), 2);
  EXPECT_EQ(doc.GetKnot(0, 1), 1);
  // Knot (1, 0) had colour 1, so that count falls from 3 to 2 and colour 0 goes from 0 to 1: the
  // card follows a single edit.
  doc.SetKnot(1, 0, 0);
  EXPECT_EQ(doc.Background()->colorCard[0].knotCount, 1);
  EXPECT_EQ(doc.Background()->colorCard[1].knotCount, 2);
}

TEST(DemoDocTest, TrackActiveColorMarksNearestEligibleEntry) {
  CDemoDoc doc;
  doc.SetBackground(ThreeColours());
  doc.TrackActiveColor(MakeColor(10, 10, 240));
  EXPECT_EQ(doc.currentColorIndex, 2);
  doc.TrackActiveColor(MakeColor(250, 250, 250));
  EXPECT_EQ(doc.currentColorIndex, 1);
}

}  // namespace
}  // namespace nilgo
