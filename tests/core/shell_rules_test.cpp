// The rules behind the program's shell that need no window: tool bars and option bars, the
// knot read-out, the recovery walk, new blank designs and the histogram.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/edit/edit_commands.h"
#include "core/imaging/dimensions_dialog.h"
#include "core/imaging/histogram.h"
#include "core/io/new_design.h"
#include "core/io/recovery_walk.h"
#include "core/tools/knot_readout.h"
#include "core/tools/tool_ids.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::MakeDesign;
using testing::TempDir;

// The last row is an id that the tool list does not contain, so a command that is no tool must
// give no bar. The id is streamed into the message because a failure inside the loop would not
// otherwise name its row.
TEST(ToolIds, EachToolShowsItsOwnOptionBar) {
  struct Case {
    int tool;
    OptionBar bar;
  };
  const Case cases[] = {
      {kToolMove, OptionBar::None},
      {kToolMoveLayer, OptionBar::None},
      {kToolZoom, OptionBar::None},
      {kToolFreeSelect, OptionBar::Selection},
      {kToolRectSelect, OptionBar::Selection},
      {kToolColorTick, OptionBar::None},
      {kToolColorPicker, OptionBar::None},
      {kToolPen, OptionBar::Pen},
      {kToolFill, OptionBar::Fill},
      {kToolStampPen, OptionBar::MagicPen},
      {kToolText, OptionBar::None},
      {57600, OptionBar::None},
  };
  for (const Case& c : cases) EXPECT_EQ(OptionBarFor(c.tool), c.bar) << c.tool;
}

// The ids are literals rather than the named constants, so a changed constant shows up here. The
// loop is bounded by kTools, so this list needs an id at the same position for each tool there.
TEST(ToolIds, ToolsAreListedInBarOrderWithDistinctKeys) {
  const int order[] = {32869, 32917, 33064, 33137, 33096, 32996, 33209, 32871, 32916, 32874, 32886};
  std::string keys;
  for (size_t i = 0; i < kTools.size(); ++i) {
    EXPECT_EQ(kTools[i].id, order[i]);
    // The search comes before the append below. The other way round, each key would find itself
    // and the check would fail for the first tool.
    EXPECT_EQ(keys.find(kTools[i].key), std::string::npos);
    keys += kTools[i].key;
  }
  EXPECT_TRUE(IsTool(kToolText));
  EXPECT_FALSE(IsTool(57601));
}

TEST(ToolIds, PenSizeIsAtLeastOne) {
  struct Case {
    const char* text;
    int size;
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit, so " 7"
  // gives 7 and "12x" gives 12. Text without a number, and values below 1, end up as 1.
  const Case cases[] = {{"1", 1}, {"5", 5},   {"40", 40},  {"0", 1},  {"-3", 1},
                        {"", 1},  {"abc", 1}, {"12x", 12}, {" 7", 7}, {"00", 1}};
  for (const Case& c : cases) EXPECT_EQ(PenSizeFromText(c.text), c.size) << c.text;
}

class KnotReadoutTest : public ::testing::Test {
 protected:
  // The strings list the top row first, so "4000" is y = 0 and "0123" is y = 1. Knot (3, 1)
  // therefore has palette index 3.
  void SetUp() override {
    // Knot (0, 0) is the bottom-left one; its palette index is 4.
    auto image = std::make_unique<DesignImage>(
        MakeDesign({"0123", "4000"}, {MakeColor(1, 1, 1), MakeColor(2, 2, 2), MakeColor(3, 3, 3),
                                      MakeColor(4, 4, 4), MakeColor(10, 20, 30)}));
    doc.SetBackground(std::move(image));
  }
  CDemoDoc doc;
};

// The read-out counts from 1 while knots and palette indexes count from 0: knot (0, 0) with index
// 4 reads as row 1, column 1, colour 5. The text is checked against the format constants and then
// as a literal, so a change to the constants is noticed too.
TEST_F(KnotReadoutTest, PenShowsRowColumnAndColourCode) {
  const KnotReadout r = MakeKnotReadout(doc, kToolPen, 0, 0);
  EXPECT_EQ(r.message, std::string(FormatReadout(kKnotPositionReadout, 1, 1)) +
                           FormatReadout(kColorCodeReadout, 5));
  EXPECT_EQ(r.message, "ارتفاع: 1   عرض: 1    شماره رنگ: 5 ");
  EXPECT_TRUE(r.clearLoadPane);
  EXPECT_TRUE(r.paintSwatch);
  EXPECT_EQ(r.swatchColor, MakeColor(10, 20, 30));
}

// Knot (3, 1) reads as row 2, column 4 and, with palette index 3, colour 4. The row stands before
// the column, the reverse of the argument order.
TEST_F(KnotReadoutTest, ToolsThatShowTheKnot) {
  for (int tool : {kToolZoom, kToolColorTick, kToolFill, kToolPen, kToolColorPicker}) {
    const KnotReadout r = MakeKnotReadout(doc, tool, 3, 1);
    EXPECT_EQ(r.message, "ارتفاع: 2   عرض: 4    شماره رنگ: 4 ") << tool;
  }
}

TEST_F(KnotReadoutTest, MoveToolAsksForTheLeftButton) {
  const KnotReadout r = MakeKnotReadout(doc, kToolMove, 1, 1);
  EXPECT_EQ(r.message, kMoveToolReadout);
  EXPECT_TRUE(r.clearLoadPane);
  EXPECT_FALSE(r.paintSwatch);
}

// An empty message still comes with the request to clear the load pane, so text left there by an
// earlier tool does not stay.
TEST_F(KnotReadoutTest, OtherToolsClearThePanes) {
  for (int tool : {kToolStampPen, kToolMoveLayer, kToolText}) {
    const KnotReadout r = MakeKnotReadout(doc, tool, 1, 1);
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(r.clearLoadPane);
  }
}

// The point read-out also gives the row first: knot (2, 1) becomes 2, 3. The box spans x 1 to 3
// and y 0 to 1, which reads as rows 1 to 2 and columns 2 to 4. The pointer at (0, 0) leaves no
// trace in that text.
TEST_F(KnotReadoutTest, SelectionToolsShowThePointOrTheBox) {
  EXPECT_EQ(MakeKnotReadout(doc, kToolFreeSelect, 2, 1).message,
            FormatReadout(kSelectionPointReadout, 2, 3));
  doc.Background()->SelectionAddRect(KnotBox{1, 1, 3, 0});
  doc.selection.selectionBox = KnotBox{1, 1, 3, 0};
  EXPECT_EQ(MakeKnotReadout(doc, kToolRectSelect, 0, 0).message,
            "انتخاب محدوده از ارتفاع 1 تا 2  و عرض 2 تا 4");
}

// The pen would normally report the knot, but an active layer other than the background takes
// precedence over the tool.
TEST_F(KnotReadoutTest, FloatingLayerOnlyAsksForMergeOrDiscard) {
  doc.activeLayer = 1;
  const KnotReadout r = MakeKnotReadout(doc, kToolPen, 0, 0);
  EXPECT_EQ(r.message, kMergeOrDiscardPrompt);
  EXPECT_FALSE(r.clearLoadPane);
  EXPECT_FALSE(r.paintSwatch);
}

// A 24-bit image has no palette index to report, so the text carries the three colour levels. The
// closing mark is invisible and is therefore spelled as an escape.
TEST(KnotReadout, TrueColourEndsWithTheRightToLeftMark) {
  auto image = std::make_unique<DesignImage>();
  image->Create(2, 2, 24);
  image->SetPixelColor(1, 0, MakeColor(200, 75, 90));
  CDemoDoc doc;
  doc.SetBackground(std::move(image));
  const KnotReadout r = MakeKnotReadout(doc, kToolColorPicker, 1, 0);
  EXPECT_EQ(r.message, "ارتفاع: 1   عرض: 2    مشخصات رنگ: (200,75,90)\u200F");
  EXPECT_EQ(r.swatchColor, MakeColor(200, 75, 90));
}

// Eleven files, d100 to d110, are created from the last name to the first, so creation order
// cannot pass for name order. With ten places, d110 is the one left out.
TEST(RecoveryWalk, LooksAtNoMoreThanTenEntriesInNameOrder) {
  TempDir dir;
  for (int i = 10; i >= 0; --i)
    std::ofstream(dir.File("d" + std::to_string(100 + i) + ".bmp")) << "x";
  const std::vector<std::string> entries = RecoveryEntries(dir.Folder());
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(std::filesystem::path(entries.front()).filename(), "d100.bmp");
  EXPECT_EQ(std::filesystem::path(entries.back()).filename(), "d109.bmp");
}

// The folder sorts before b.bmp and the .ini file between the two pictures. If either used up one
// of the two places, c.bmp would drop off the list.
TEST(RecoveryWalk, FoldersAndCompanionsTakeNoPlace) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("a-folder.bmp"));
  std::ofstream(dir.File("b.bmp")) << "x";
  std::ofstream(dir.File("b.bmp.ini")) << "x";
  std::ofstream(dir.File("c.bmp")) << "x";
  const std::vector<std::string> entries = RecoveryEntries(dir.Folder(), 2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(std::filesystem::path(entries[0]).filename(), "b.bmp");
  EXPECT_EQ(std::filesystem::path(entries[1]).filename(), "c.bmp");
  EXPECT_TRUE(RecoveryEntries(dir.File("missing")).empty());
}

// The single colour sits in palette entry 0 and owns all 1000 × 700 = 700,000 knots; (999, 699) is
// the corner farthest from the origin. The design counts as modified although it has no path yet.
TEST(NewDesign, DefaultDialogGivesOneWhiteColourEverywhere) {
  const auto doc = MakeNewDesign(NewDesignState(), MakeColor(255, 255, 255));
  ASSERT_TRUE(doc);
  const DesignImage& image = *doc->Background();
  EXPECT_EQ(image.GetWidth(), 1000);
  EXPECT_EQ(image.GetHeight(), 700);
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_EQ(image.GetXDPM(), 657);
  EXPECT_EQ(image.GetYDPM(), 657);
  EXPECT_EQ(image.EnabledColorCount(), 1);
  EXPECT_EQ(image.colorCard[0].GetCOLORREF(), MakeColor(255, 255, 255));
  EXPECT_EQ(image.colorCard[0].knotCount, 1000 * 700);
  EXPECT_EQ(doc->GetKnot(999, 699), 0);
  EXPECT_EQ(doc->carpetName, kNewDesignName);
  EXPECT_EQ(doc->carpetNameLatin, kNewDesignNameLatin);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->path.empty());
}

// The values go in as text, the way a user types them. The knot count follows the new size: 12 × 9
// = 108.
TEST(NewDesign, TakesTheDialogsSizeDensityAndColour) {
  DimensionsDialogState state = NewDesignState();
  state.EditWidthKnots("12");
  state.EditHeightKnots("9");
  state.EditDensity("400");
  const auto doc = MakeNewDesign(state, MakeColor(10, 20, 30));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Background()->GetWidth(), 12);
  EXPECT_EQ(doc->Background()->GetHeight(), 9);
  EXPECT_EQ(doc->Background()->colorCard[0].GetCOLORREF(), MakeColor(10, 20, 30));
  EXPECT_EQ(doc->Background()->colorCard[0].knotCount, 108);
}

// The rows hold four red knots, three black and one white. Green is 0 in the red and black ones,
// hence 4 + 3 = 7, and that bin is also the peak.
TEST(Histogram, CountsEveryKnotByItsColour) {
  const DesignImage image = MakeDesign(
      {"0011", "0012"}, {MakeColor(255, 0, 0), MakeColor(0, 0, 0), MakeColor(255, 255, 255)});
  const Histogram h = ComputeHistogram(image);
  EXPECT_EQ(h.knots, 8u);
  EXPECT_EQ(h.red[255], 5u);  // four red knots and one white
  EXPECT_EQ(h.red[0], 3u);
  EXPECT_EQ(h.green[0], 7u);
  EXPECT_EQ(h.brightness[255], 1u);
  EXPECT_EQ(h.brightness[Brightness(255, 0, 0)], 4u);
  EXPECT_EQ(h.Peak(), 7u);
}

// The third pixel is left as Create made it and counts as black, which accounts for the one knot
// at red level 0.
TEST(Histogram, TrueColourPicture) {
  DesignImage image;
  image.Create(3, 1, 24);
  image.SetPixelColor(0, 0, MakeColor(1, 2, 3));
  image.SetPixelColor(1, 0, MakeColor(1, 5, 6));
  const Histogram h = ComputeHistogram(image);
  EXPECT_EQ(h.knots, 3u);
  EXPECT_EQ(h.red[1], 2u);
  EXPECT_EQ(h.red[0], 1u);
  EXPECT_EQ(h.blue[6], 1u);
}

}  // namespace
}  // namespace nilgo
