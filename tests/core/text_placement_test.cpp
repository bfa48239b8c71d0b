/*
 * Checks how PlaceKnotPicture writes an RGBA picture into a document's knots: where it lands,
 * which card colours it picks, what clips it, and what it reports and leaves to undo. Each test
 * builds a small document and a picture from letter grids, places the picture once or more, then
 * compares the raster with a literal grid. Grids and pictures list the top row first while knot y
 * counts up from the bottom, so in a four-row grid y = 3 is the first string.
 */
#include "core/tools/text_placement.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "fake_prompt.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::Knots;
using testing::MakeDesign;
using testing::Rows;

constexpr uint32_t kWhite = MakeColor(255, 255, 255), kRed = MakeColor(255, 0, 0),
                   kBlue = MakeColor(0, 0, 255), kDark = MakeColor(20, 20, 20),
                   kPink = MakeColor(255, 128, 128);

// Picture pixels by letter: '.' nothing drawn, 'r' a red, 'b' a blue, 'h' red half covering.
KnotPicture Picture(std::initializer_list<const char*> rowsTopFirst) {
  // Pixels go in row by row from the top, four bytes each in the order red, green, blue, alpha.
  // The width is overwritten by every row, so the rows must be equally long for width, height and
  // data to agree.
  KnotPicture picture;
  picture.height = int(rowsTopFirst.size());
  for (const char* row : rowsTopFirst) {
    picture.width = int(std::char_traits<char>::length(row));
    for (const char* p = row; *p; ++p) {
      // The red and blue are slightly off the card's pure ones, so an indexed design has to map
      // them to the nearest colour. The half-covering red keeps its full 255 with alpha 128:
      // colour is not premultiplied. Any other letter gives alpha 0.
      const std::array<uint8_t, 4> ink = *p == 'r'   ? std::array<uint8_t, 4>{250, 10, 10, 255}
                                         : *p == 'b' ? std::array<uint8_t, 4>{0, 0, 250, 255}
                                         : *p == 'h' ? std::array<uint8_t, 4>{255, 0, 0, 128}
                                                     : std::array<uint8_t, 4>{0, 0, 0, 0};
      picture.rgba.insert(picture.rgba.end(), ink.begin(), ink.end());
    }
  }
  return picture;
}

// White knots on a card of white, red, blue, a near-black and pink.
std::unique_ptr<CDemoDoc> WhiteDesign() {
  return testing::DocWith(
      MakeDesign({"00000", "00000", "00000", "00000"}, {kWhite, kRed, kBlue, kDark, kPink}));
}

// Keeps a copy of each change, so a test can check both how many notifications came and what they
// held.
struct BoxObserver : DocumentObserver {
  std::vector<DocumentChange> changes;
  void OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) override {
    changes.push_back(change);
  }
};

TEST(TextPlacementTest, TopLeftLandsOnTheKnotAndRowsRunDown) {
  auto doc = WhiteDesign();
  BoxObserver observer;
  doc->AddObserver(&observer);
  FakePrompt prompt;
  ASSERT_TRUE(PlaceKnotPicture(*doc, Picture({"rb", ".r"}), 1, 2, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "01200", "00100", "00000"}));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(prompt.shown.empty());
  // Three knots are written, yet observers hear of one change for the whole placement.
  ASSERT_EQ(observer.changes.size(), 1u);
  EXPECT_EQ(observer.changes[0].hint, kHintKnots);
  // The box reads left, top, right, bottom with both ends included: columns 1 to 2, rows 2 down to
  // 1.
  EXPECT_EQ(observer.changes[0].box, (KnotBox{1, 2, 2, 1}));
  EXPECT_EQ(doc->Background()->colorCard[1].knotCount, 2);  // counts follow the writes
  doc->RemoveObserver(&observer);
}

TEST(TextPlacementTest, ColoursGoToTheNearestTickedColour) {
  auto doc = WhiteDesign();
  // With nothing ticked, as in the test above, the same red goes to index 1; ticking 2 and 3
  // leaves only the blue and the near-black to choose from.
  doc->ActiveSlot().SetTicked(2, true);
  doc->ActiveSlot().SetTicked(3, true);
  FakePrompt prompt;
  ASSERT_TRUE(PlaceKnotPicture(*doc, Picture({"rb", ".r"}), 1, 2, prompt));
  // Red is not ticked: the near-black is nearer to it than the blue. The undrawn pixel leaves
  // its (unticked) white knot alone.
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "03200", "00300", "00000"}));
}

TEST(TextPlacementTest, PartCoverageBlendsOverTheKnotBeforeMapping) {
  auto doc = WhiteDesign();
  FakePrompt prompt;
  // Half red over white is (255, 127, 127): the pink, not the red.
  ASSERT_TRUE(PlaceKnotPicture(*doc, Picture({"hr"}), 0, 0, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "00000", "00000", "41000"}));
}

TEST(TextPlacementTest, RasterEdgesAndSelectionClip) {
  auto doc = WhiteDesign();
  // Columns 1 to 3 over the full height, so columns 0 and 4 stay white although the picture covers
  // them.
  doc->Background()->SelectionAddRect(KnotBox{1, 3, 3, 0});
  FakePrompt prompt;
  // Seven columns from x = -1 and two rows from y = 4: only row 3 lies on the raster.
  ASSERT_TRUE(PlaceKnotPicture(*doc, Picture({"rrrrrrr", "rrrrrrr"}), -1, 4, prompt));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"01110", "00000", "00000", "00000"}));
  EXPECT_FALSE(PlaceKnotPicture(*doc, Picture({"rr"}), 5, 0, prompt));        // right of the raster
  EXPECT_FALSE(PlaceKnotPicture(*doc, Picture({"rr"}), 0, -1, prompt));       // below it
  EXPECT_FALSE(PlaceKnotPicture(*doc, Picture({"..", ".."}), 0, 3, prompt));  // nothing drawn
}

TEST(TextPlacementTest, FloatingLayerTakesItsOffsetOff) {
  auto doc = WhiteDesign();
  LayerSlot& floating = doc->Slot(1);
  floating.image = std::make_unique<DesignImage>(MakeDesign({"000", "000"}, {kWhite, kRed, kBlue}));
  floating.offsetX = 2;
  floating.offsetY = 1;
  doc->activeLayer = 1;
  // The image was put straight into the slot, so its active colours are rebuilt by hand before
  // placing.
  floating.RebuildActiveColors();
  FakePrompt prompt;
  // Design knot (3, 2) is knot (1, 1) of the layer: its top row.
  ASSERT_TRUE(PlaceKnotPicture(*doc, Picture({"rb"}), 3, 2, prompt));
  EXPECT_EQ(Knots(*floating.image), Rows({"012", "000"}));
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "00000", "00000", "00000"}));
}

TEST(TextPlacementTest, TrueColourTakesTheColoursAsTheyAre) {
  CDemoDoc doc;
  auto image = std::make_unique<DesignImage>();
  image->Create(3, 2, 24);
  doc.SetBackground(std::move(image));
  FakePrompt prompt;
  ASSERT_TRUE(PlaceKnotPicture(doc, Picture({"b", "r"}), 2, 1, prompt));
  // The blue stays 250 rather than becoming a card colour, and the second picture row lands one
  // knot lower, at y = 0.
  EXPECT_EQ(doc.Background()->GetPixelColor(2, 1), MakeColor(0, 0, 250));
  EXPECT_EQ(doc.Background()->GetPixelColor(2, 0), MakeColor(250, 10, 10));
  EXPECT_EQ(doc.Background()->GetPixelColor(1, 1), 0u);
}

TEST(TextPlacementTest, WithoutEligibleColourNothingChanges) {
  CDemoDoc doc;
  auto image = std::make_unique<DesignImage>();
  image->Create(2, 2, 8);  // every card slot empty
  doc.SetBackground(std::move(image));
  FakePrompt prompt;
  EXPECT_FALSE(PlaceKnotPicture(doc, Picture({"rr", "rr"}), 0, 1, prompt));
  // The refusal is told to the user once, and it leaves neither a modified mark nor an undo step.
  EXPECT_EQ(prompt.shown, std::vector<std::string>{kNoColorChosenMessage});
  EXPECT_EQ(Knots(*doc.Background()), Rows({"00", "00"}));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.CanUndo());
}

TEST(TextPlacementTest, OneUndoStepRestoresTheKnots) {
  auto doc = WhiteDesign();
  FakePrompt prompt;
  ASSERT_TRUE(PlaceKnotPicture(*doc, Picture({"rrr", "bbb", "rrr"}), 1, 3, prompt));
  ASSERT_TRUE(doc->CanUndo());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Knots(*doc->Background()), Rows({"00000", "00000", "00000", "00000"}));
  // Nine knots over three rows went in as one step, so a single undo empties the history.
  EXPECT_FALSE(doc->CanUndo());
}

}  // namespace
}  // namespace nilgo
