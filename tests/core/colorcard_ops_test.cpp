/*
 * Checks the colour-card commands on small designs: sorting and dragging rows, renumbering and
 * freeing slots, writing the legend, taking colours from other documents, ticks and swatch clicks.
 * A design is spelled as strings of digits, each digit a palette index, and Open puts it into a
 * document. Sorting takes two steps: a menu choice or header click changes a CardSortState, and
 * SortColorCard then applies it to the document's list of slots. Commands that can refuse report
 * through a FakePrompt, whose shown list the tests compare. Undo level and modified flag are
 * checked alongside, because a refused command must leave both alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/colorcard/card_ops.h"
#include "core/colorcard/card_sort.h"
#include "core/edit/edit_commands.h"
#include "core/io/design_files.h"
#include "core/model/demo_doc.h"
#include "core/settings/private_profile.h"
#include "core/tools/tool_ids.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::Knots;
using testing::MakeDesign;
using testing::Rows;
using Rows_ = std::vector<int>;

// kOff marks a palette slot as empty, which lets a design use high indices with gaps between them.
constexpr uint32_t kRed = MakeColor(255, 0, 0), kNavy = MakeColor(0, 0, 128),
                   kGrey = MakeColor(100, 100, 100), kGreen = MakeColor(0, 200, 0),
                   kPale = MakeColor(255, 255, 200), kWhite = MakeColor(255, 255, 255),
                   kOff = kDisabledColor;

// The image is moved into a new object that the document then owns, so a test must reach it
// through Background() from here on.
void Open(CDemoDoc& doc, DesignImage image) {
  doc.SetBackground(std::make_unique<DesignImage>(std::move(image)));
}

// Five colours whose knot counts, top-row columns, H, S and L bytes all order differently:
//   index  knots  top column  H    S    L
//   0      8      -1          0    255  255
//   1      2      1           170  255  128
//   2      1      -1          0    0    100
//   3      3      0           85   255  200
//   4      1      -1          42   55   255
void OpenFiveColours(CDemoDoc& doc) {
  // The ties are deliberate test data: indices 2 and 4 both have one knot, 0 and 4 share lightness
  // 255, and 0, 1 and 3 share saturation 255. They show whether a sort keeps equal rows in their
  // earlier order.
  Open(doc, MakeDesign({"31133", "00002", "04000"}, {kRed, kNavy, kGrey, kGreen, kPale}));
}

// --- sort state ---------------------------------------------------------------------------

TEST(CardSort, MenuChoicesAlternateOnlyForTheSameKey) {
  using K = CardSortKey;
  // One state runs through all the steps, so each expected direction depends on the step before it
  // and the order of the entries matters.
  struct Step {
    K key;
    bool descending;
  } steps[] = {
      {K::Lightness, false},   // first choice: ascending
      {K::Lightness, true},    // same key again: descending
      {K::Lightness, false},   // and back
      {K::Hue, false},         // another key: ascending
      {K::Hue, true},          // and round again
      {K::Saturation, false},  // another key clears descending
  };
  CardSortState state;
  for (const Step& step : steps) {
    ChooseSortKey(state, step.key);
    // The third member is true after every menu choice; the header clicks in the next test leave
    // it false.
    EXPECT_EQ(state, (CardSortState{step.key, step.descending, true}));
  }
}

TEST(CardSort, HeaderClicks) {
  CardSortState state{CardSortKey::Lightness, true, true};
  // "Number" keeps the direction, click after click.
  EXPECT_TRUE(ClickSortHeader(state, kCardColumnNumberIndex));
  EXPECT_EQ(state, (CardSortState{CardSortKey::Number, true, false}));
  EXPECT_TRUE(ClickSortHeader(state, kCardColumnNumberIndex));
  EXPECT_EQ(state, (CardSortState{CardSortKey::Number, true, false}));
  // "Count" alternates as a menu choice does: a new key ascends, the same key turns round.
  EXPECT_TRUE(ClickSortHeader(state, kCardColumnCountIndex));
  EXPECT_EQ(state, (CardSortState{CardSortKey::Usage, false, false}));
  EXPECT_TRUE(ClickSortHeader(state, kCardColumnCountIndex));
  EXPECT_EQ(state, (CardSortState{CardSortKey::Usage, true, false}));
  // Other headers change nothing but the menu's check mark.
  state.sortedFromMenu = true;
  // These columns are refused: the call returns false and the caller has nothing to sort, while
  // key and direction stay as the last accepted click left them.
  for (const int column : {0, 2, 4, 5, 6}) {
    EXPECT_FALSE(ClickSortHeader(state, column));
    EXPECT_EQ(state, (CardSortState{CardSortKey::Usage, true, false}));
  }
  // A change of ticks drops the key altogether, so the state no longer claims an order.
  OnTickChanged(state);
  EXPECT_EQ(state.key, CardSortKey::None);
}

TEST(CardSort, EveryKeyAscendingAndDescendingIsStable) {
  using K = CardSortKey;
  // Descending is not the ascending list read backwards, because equal rows keep their order both
  // ways. By usage the counts 1, 1, 2, 3, 8 give 2, 4, 1, 3, 0; descending gives 0, 3, 1, 2, 4,
  // with 2 still before 4.
  const struct {
    K key;
    Rows_ ascending, descending;
  } cases[] = {
      {K::None, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      {K::Number, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},
      {K::Usage, {2, 4, 1, 3, 0}, {0, 3, 1, 2, 4}},
      {K::TopRow, {3, 1, 0, 2, 4}, {0, 2, 4, 1, 3}},  // absent (-1) last, first reversed
      {K::Ticked, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},  // nothing ticked: all usable, all equal
      {K::Hue, {0, 2, 4, 3, 1}, {1, 3, 4, 0, 2}},
      {K::Saturation, {2, 4, 0, 1, 3}, {0, 1, 3, 4, 2}},
      {K::Lightness, {2, 1, 3, 0, 4}, {0, 4, 3, 1, 2}},
  };
  for (const auto& c : cases) {
    for (const bool descending : {false, true}) {
      // Each run needs a fresh document, since a sort starts from the current list and the order
      // left by an earlier one would decide the ties.
      CDemoDoc doc;
      OpenFiveColours(doc);
      SortColorCard(doc, CardSortState{c.key, descending, true});
      EXPECT_EQ(doc.ColorCardList(), descending ? c.descending : c.ascending)
          << int(c.key) << (descending ? " descending" : " ascending");
    }
  }
}

TEST(CardSort, LightnessTwiceThenNumberHeaderTwice) {
  CDemoDoc doc;
  OpenFiveColours(doc);
  CardSortState state;
  ChooseSortKey(state, CardSortKey::Lightness);
  SortColorCard(doc, state);
  EXPECT_EQ(doc.ColorCardList(), (Rows_{2, 1, 3, 0, 4}));
  ChooseSortKey(state, CardSortKey::Lightness);
  SortColorCard(doc, state);
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 4, 3, 1, 2}));  // equal L: 0 stays before 4
  // The Number header keeps the descending direction left by the second lightness choice, so the
  // first click already gives 4 to 0 and the second changes nothing.
  for (int click = 0; click < 2; ++click) {
    ASSERT_TRUE(ClickSortHeader(state, kCardColumnNumberIndex));
    SortColorCard(doc, state);
    EXPECT_EQ(doc.ColorCardList(), (Rows_{4, 3, 2, 1, 0}));
  }
}

TEST(CardSort, TwoTickedColoursGoLast) {
  CDemoDoc doc;
  OpenFiveColours(doc);
  doc.Slot(0).SetTicked(1, true);
  doc.Slot(0).SetTicked(3, true);
  CardSortState state;
  ChooseSortKey(state, CardSortKey::Ticked);
  SortColorCard(doc, state);
  // The unticked rows 0, 2 and 4 come first and the ticked 1 and 3 follow, each group in its
  // former order.
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 2, 4, 1, 3}));
}

TEST(CardSort, DraggedRowLandsAtTheTargetIndex) {
  const struct {
    int from, to;
    Rows_ rows;
  } cases[] = {
      {4, 1, {0, 4, 1, 2, 3}},  // up: before the target
      {0, 3, {1, 2, 3, 0, 4}},  // down: after the target
      {2, 2, {0, 1, 2, 3, 4}},
      {5, 0, {0, 1, 2, 3, 4}},  // no such row
  };
  for (const auto& c : cases) {
    CDemoDoc doc;
    OpenFiveColours(doc);
    // The return value tells whether anything moved. It is false when source and target are the
    // same and when the source is 5, one past the last of the five rows.
    EXPECT_EQ(MoveCardRow(doc, c.from, c.to), c.from != c.to && c.from < 5);
    EXPECT_EQ(doc.ColorCardList(), c.rows);
  }
}

// --- renumbering ----------------------------------------------------------------------------

TEST(CardOps, RenumberFollowsTheCardOrderAndUndoes) {
  CDemoDoc doc;
  // Only slots 0, 3 and 7 hold colours, so renumbering has gaps to close.
  Open(doc, MakeDesign({"0377", "7300"}, {kRed, kOff, kOff, kGreen, kOff, kOff, kOff, kNavy}));
  DesignImage& image = *doc.Background();
  image.SetColorName(7, u"لاجوردی");
  image.SetColorMaterial(7, 2);
  // The list order decides the new codes: old 7 becomes 0, old 0 becomes 1 and old 3 becomes 2.
  // The top row "0377" therefore turns into "1200" and "7300" into "0211".
  doc.SetColorCardList({7, 0, 3});
  // A tick and a selected row are set beforehand because both refer to slot numbers, and
  // renumbering has to clear them rather than leave them on another colour.
  doc.Slot(0).SetTicked(3, true);
  doc.Slot(0).listSelected[0] = 1;
  // The colour each knot shows is kept here and compared afterwards in the same y, x order: codes
  // may change, the picture may not.
  std::vector<uint32_t> shown;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) shown.push_back(image.GetPixelColor(x, y));
  const auto before = Knots(image);
  const int level = doc.UndoLevel();

  FakePrompt prompt;
  ASSERT_TRUE(RenumberColors(doc, prompt));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 1, 2}));
  EXPECT_TRUE(doc.CheckColorNumbering(prompt));
  const DesignImage& after = *doc.Background();
  EXPECT_EQ(Knots(after), Rows({"1200", "0211"}));
  EXPECT_EQ(after.colorCard[0].GetCOLORREF(), kNavy);  // the old 7 is code 1
  EXPECT_EQ(after.colorCard[1].GetCOLORREF(), kRed);
  EXPECT_EQ(after.colorCard[2].GetCOLORREF(), kGreen);
  // The slots that colours moved away from must be empty, or the card would hold green and navy
  // twice.
  EXPECT_FALSE(after.colorCard[3].IsEnable());
  EXPECT_FALSE(after.colorCard[7].IsEnable());
  EXPECT_EQ(after.ColorName(0), u"لاجوردی");
  EXPECT_EQ(after.ColorMaterial(0), 2);
  EXPECT_EQ(after.ColorMaterial(7), 0);
  size_t k = 0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(after.GetPixelColor(x, y), shown[k++]);
  // A value-initialised object of the field's own type stands for no marks at all.
  EXPECT_EQ(doc.Slot(0).ticked, decltype(doc.Slot(0).ticked){});
  EXPECT_EQ(doc.Slot(0).listSelected, decltype(doc.Slot(0).listSelected){});
  EXPECT_EQ(doc.UndoLevel(), level + 1);
  EXPECT_TRUE(doc.IsModified());

  // Undo has to restore the knots, the palette and the materials together, since indices and slots
  // only make sense as a pair.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(Knots(*doc.Background()), before);
  EXPECT_EQ(doc.Background()->colorCard[7].GetCOLORREF(), kNavy);
  EXPECT_EQ(doc.Background()->ColorMaterial(7), 2);
  // The order the user arranged comes back with the codes, and goes again with a redo.
  EXPECT_EQ(doc.ColorCardList(), (Rows_{7, 0, 3}));
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 1, 2}));
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.ColorCardList(), (Rows_{7, 0, 3}));
}

// Knots on an empty slot keep an empty slot of their own after the rows.
TEST(CardOps, RenumberKeepsKnotsOfAnEmptySlot) {
  CDemoDoc doc;
  // Index 5 is used by two knots although its slot is empty, and the list set below does not
  // mention it.
  Open(doc, MakeDesign({"0155"}, {kRed, kWhite, kOff, kOff, kOff, kOff}));
  doc.SetColorCardList({1, 0});
  FakePrompt prompt;
  ASSERT_TRUE(RenumberColors(doc, prompt));
  // The listed rows take codes 0 and 1 (old 1 and old 0), and the knots of old 5 get the next
  // code, 2. Merging them into a listed colour would change what they show.
  EXPECT_EQ(Knots(*doc.Background()), Rows({"1022"}));
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 1}));
  EXPECT_FALSE(doc.Background()->colorCard[2].IsEnable());
  EXPECT_EQ(doc.Background()->GetPixelColor(2, 0), kDisabledColor);
  ASSERT_TRUE(RenumberColors(doc, prompt));  // a second run changes nothing
  EXPECT_EQ(Knots(*doc.Background()), Rows({"1022"}));
}

TEST(CardOps, FloatingLayerRefusals) {
  // The three commands share one signature, so a table of function pointers can put them all
  // through the same refusal.
  const struct {
    bool (*command)(CDemoDoc&, Prompt&);
    const char* message;
  } cases[] = {
      {RenumberColors, kNotForFloatingLayerMessage},
      {RemoveColorsWithoutKnots, kNotForFloatingLayerMessage},
      {WriteTopRowLegend, kChooseBackgroundFirst},
  };
  for (const auto& c : cases) {
    CDemoDoc doc;
    OpenFiveColours(doc);
    // The reversed order gives renumbering something to change, so unchanged knots and rows below
    // show that the command really stopped.
    doc.SetColorCardList({4, 3, 2, 1, 0});
    // Layer 1 is a floating layer; these commands work on the background and refuse while another
    // layer is active.
    doc.activeLayer = 1;
    const auto knots = Knots(*doc.Background());
    FakePrompt prompt;
    EXPECT_FALSE(c.command(doc, prompt));
    EXPECT_EQ(prompt.shown, std::vector<std::string>{c.message});
    EXPECT_EQ(Knots(*doc.Background()), knots);
    EXPECT_EQ(doc.ColorCardList(), (Rows_{4, 3, 2, 1, 0}));
    EXPECT_EQ(doc.UndoLevel(), 0);
    EXPECT_FALSE(doc.IsModified());
  }
}

// --- removing unused colours ----------------------------------------------------------------

TEST(CardOps, RemoveUnusedColoursRefusedWithSelectionThenFreesTheSlot) {
  CDemoDoc doc;
  // Index 1 has a slot but no knot, which makes navy the one colour that can be removed.
  Open(doc, MakeDesign({"002", "002"}, {kRed, kNavy, kGreen}));
  doc.Background()->SelectionAddRect(KnotBox{0, 1, 0, 0});
  FakePrompt prompt;
  EXPECT_FALSE(RemoveColorsWithoutKnots(doc, prompt));
  EXPECT_EQ(prompt.shown, std::vector<std::string>{kCancelSelectionFirstMessage});
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 1, 2}));
  EXPECT_EQ(doc.UndoLevel(), 0);

  // The selection has to be gone before the second attempt, which then succeeds as a single undo
  // step.
  doc.Background()->SelectionDelete();
  doc.RebuildColorCard();
  ASSERT_TRUE(RemoveColorsWithoutKnots(doc, prompt));
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 2}));
  EXPECT_EQ(doc.UndoLevel(), 1);
  // Slots from 3 up are free as well, so the answer 1 shows that the lowest free slot is filled
  // first.
  EXPECT_EQ(doc.AddColor(kPale), 1);  // the freed slot
  doc.RefreshColorCardList();
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 2, 1}));  // a new colour comes last
  // The slot is reused, so it must not hand an old name on to the new colour.
  EXPECT_TRUE(doc.Background()->ColorName(1).empty());
}

// --- top-row legend -----------------------------------------------------------------------

TEST(CardOps, LegendWritesAsManyRowsAsTheRasterIsWide) {
  CDemoDoc doc;
  Open(doc, MakeDesign({"000", "012"}, {kRed, kNavy, kGreen, kGrey, kPale}));
  doc.SetColorCardList({4, 3, 2, 1, 0});
  // The selection covers the bottom row only; the legend is written all the same.
  doc.Background()->SelectionAddRect(KnotBox{0, 0, 2, 0});
  FakePrompt prompt;
  ASSERT_TRUE(WriteTopRowLegend(doc, prompt));
  // The raster is 3 knots wide and the card has 5 rows, so only the first three, 4, 3 and 2, are
  // written, from the left into the top row. The row below keeps its knots.
  EXPECT_EQ(Knots(*doc.Background()), Rows({"432", "012"}));
  EXPECT_EQ(doc.UndoLevel(), 1);
  EXPECT_TRUE(doc.IsModified());
  // The card's own record is brought up to date too: colour 4 now first appears at column 0 of the
  // top row.
  EXPECT_EQ(doc.Background()->colorCard[4].topRowColumn, 0);
}

// --- colours from other documents -----------------------------------------------------------

DesignImage Picture(int width, int height, uint32_t color) {
  // A picture of a single colour makes any sample or average of its pixels equal to that colour,
  // so the expected value does not depend on which knots are sampled.
  DesignImage picture;
  picture.Create(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixelColor(x, y, color);
  return picture;
}

TEST(CardOps, AddColoursOfAPictureNeedsTheSameMultipleBothWays) {
  const uint32_t kSampled = MakeColor(10, 20, 30);
  const struct {
    int width, height;
    bool selectRow;
    bool accepted;
    std::vector<std::string> shown;
  } cases[] = {
      {4, 4, true, true, {}},                                // twice the size both ways
      {4, 6, true, false, {kChooseSuitablePictureMessage}},  // twice as wide, three times as high
      {4, 4, false, false, {}},                              // no selected row: no target
  };
  for (const auto& c : cases) {
    CDemoDoc doc;
    Open(doc, MakeDesign({"01", "11"}, {kRed, kNavy}));
    // The selected row names the slot to be recoloured. Without one the call returns false and
    // shows no message.
    if (c.selectRow) doc.Slot(0).listSelected[1] = 1;
    CDemoDoc other;
    Open(other, Picture(c.width, c.height, kSampled));
    FakePrompt prompt;
    EXPECT_EQ(AddColorsOfDesign(doc, other, prompt), c.accepted);
    EXPECT_EQ(prompt.shown, c.shown);
    // Only slot 1, the selected row, may take the sampled colour; the next check holds slot 0 to
    // its old red.
    EXPECT_EQ(doc.Background()->colorCard[1].GetCOLORREF(), c.accepted ? kSampled : kNavy);
    EXPECT_EQ(doc.Background()->colorCard[0].GetCOLORREF(), kRed);
    EXPECT_EQ(doc.IsModified(), c.accepted);
    EXPECT_EQ(doc.UndoLevel(), c.accepted ? 1 : 0);  // a sampled colour is one undo step
    if (c.accepted) {
      ASSERT_TRUE(doc.Undo());
      EXPECT_EQ(doc.Background()->colorCard[1].GetCOLORREF(), kNavy);
    }
  }
}

TEST(CardOps, AddColoursOfADesignFillsFreeSlotsInItsRowOrder) {
  CDemoDoc doc;
  Open(doc, MakeDesign({"02"}, {kRed, kOff, kNavy}));
  CDemoDoc other;
  Open(other, MakeDesign({"01"}, {kGreen, kPale}));
  other.SetColorCardList({1, 0});
  FakePrompt prompt;
  // The other card lists pale before green, so pale takes the first free slot, 1, and green the
  // next, 3, passing over navy in slot 2.
  ASSERT_TRUE(AddColorsOfDesign(doc, other, prompt));
  EXPECT_EQ(doc.Background()->colorCard[1].GetCOLORREF(), kPale);
  EXPECT_EQ(doc.Background()->colorCard[3].GetCOLORREF(), kGreen);
  // The added colours go to the end of the list although slot 1 lies before slot 2.
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 2, 1, 3}));
  EXPECT_TRUE(prompt.shown.empty());
  ASSERT_TRUE(doc.Undo());  // one step takes both colours away
  EXPECT_FALSE(doc.Background()->colorCard[1].IsEnable());
  EXPECT_FALSE(doc.Background()->colorCard[3].IsEnable());
  EXPECT_EQ(doc.ColorCardList(), (Rows_{0, 2}));
}

// A card with every slot taken says so and changes nothing; one with fewer free slots than
// colours takes what fits, as one undo step, and says the rest did not fit.
TEST(CardOps, AddColoursIntoAFullCardSaysSo) {
  CDemoDoc other;
  Open(other, MakeDesign({"01"}, {kGreen, kPale}));
  for (const int free : {0, 1}) {
    CDemoDoc doc;
    Open(doc, MakeDesign({"01"}, {kRed, kNavy}));
    // Slots 0 and 1 are taken already, so filling up to kPaletteSize - free leaves exactly the
    // wanted number open.
    for (int i = 2; i < kPaletteSize - free; ++i) ASSERT_GE(doc.AddColor(MakeColor(i, 0, 0)), 0);
    doc.RefreshColorCardList();
    const size_t rows = doc.ColorCardList().size();
    FakePrompt prompt;
    // With one free slot the call succeeds and still shows the message, because the second colour
    // found no room. With none it fails and shows the same message.
    EXPECT_EQ(AddColorsOfDesign(doc, other, prompt), free > 0) << free;
    EXPECT_EQ(prompt.shown, std::vector<std::string>{kColorCardFullMessage});
    EXPECT_EQ(doc.ColorCardList().size(), rows + size_t(free));
    // Filling the card through AddColor leaves no undo step and no modified flag, so both checks
    // measure the command alone.
    EXPECT_EQ(doc.UndoLevel(), free > 0 ? 1 : 0);
    EXPECT_EQ(doc.IsModified(), free > 0);
  }
}

TEST(CardOps, ExtractRecordsInteriorCountsAndSamples) {
  testing::TempDir dir;
  CDemoDoc doc;
  // Colour 0 has six interior knots (outside the raster reads as the knot at (0, 0), a 0, so
  // only its column beside colour 1 is not interior); colour 1 has none.
  Open(doc, MakeDesign({"0001", "0001", "0001"}, {kRed, kNavy}));
  FakePrompt prompt;
  // A null picture is refused with a message before anything is sampled or recorded as an undo
  // step.
  EXPECT_FALSE(ExtractColorsFromDesign(doc, nullptr, dir.Folder(), prompt));
  EXPECT_EQ(prompt.shown, std::vector<std::string>{kNoSuitablePictureMessage});
  EXPECT_EQ(doc.UndoLevel(), 0);

  // The picture has the design's own size, 4 by 3, so one pixel stands for one knot.
  const DesignImage source = Picture(4, 3, MakeColor(1, 2, 3));
  ASSERT_TRUE(ExtractColorsFromDesign(doc, &source, dir.Folder(), prompt));
  EXPECT_EQ(doc.UndoLevel(), 1);
  const CPrivateProfile record(dir.File(kColorImportFile));
  // The keys are colour numbers counted from 1. The default -1 keeps a missing entry apart from
  // colour 2's recorded count of 0.
  EXPECT_EQ(record.GetInt(kColorImportSection, u"1", -1), 6);
  EXPECT_EQ(record.GetInt(kColorImportSection, u"2", -1), 0);
  // Both take the picture's colour: colour 1 from all its knots, having no interior one.
  EXPECT_EQ(doc.Background()->colorCard[0].GetCOLORREF(), MakeColor(1, 2, 3));
  EXPECT_EQ(doc.Background()->colorCard[1].GetCOLORREF(), MakeColor(1, 2, 3));
}

// --- flags, scrolling, ticks, swatches ------------------------------------------------------

TEST(CardOps, FlagsToggle) {
  CDemoDoc doc;
  // Each toggle returns the new state, and all three flags start switched off in a new document.
  EXPECT_TRUE(ToggleTickMask(doc));
  EXPECT_TRUE(ToggleMaskBlink(doc));
  EXPECT_TRUE(ToggleAutoScroll(doc));
  EXPECT_TRUE(doc.tickMaskShown && doc.maskBlink && doc.autoScroll);
  EXPECT_FALSE(ToggleTickMask(doc));
  EXPECT_FALSE(ToggleMaskBlink(doc));
  EXPECT_FALSE(ToggleAutoScroll(doc));
}

TEST(CardOps, AutoScrollLines) {
  // Rows 0 to 16 below the first visible one need no scrolling. Otherwise the answer is row -
  // first - 8, which puts the row eighth below the new first: 27 - 10 - 8 = 9, and 5 - 10 - 8 =
  // -13. The function does not stop at the top of the list, as 10 - 13 is below 0.
  const struct {
    int first, row, lines;
  } cases[] = {
      {10, 5, -13}, {10, 9, -9}, {10, 10, 0}, {10, 26, 0}, {10, 27, 9}, {0, 40, 32},
  };
  for (const auto& c : cases) EXPECT_EQ(AutoScrollLines(c.first, c.row), c.lines) << c.row;
}

TEST(CardOps, TickCommands) {
  CDemoDoc doc;
  OpenFiveColours(doc);
  ToggleRowTick(doc, 1);
  EXPECT_EQ(doc.Slot(0).activeColors, (std::vector<int32_t>{1}));
  // Inverting covers the five colours of the card only; empty slots do not appear among the active
  // colours.
  InvertTicks(doc);
  EXPECT_EQ(doc.Slot(0).activeColors, (std::vector<int32_t>{0, 2, 3, 4}));
  TickAllRows(doc);
  EXPECT_EQ(doc.Slot(0).activeColors.size(), 5u);
  // The filter counts as on even with every row ticked and goes off only when no tick is left.
  EXPECT_EQ(doc.Slot(0).tickFilterOn, 1);
  UntickAllRows(doc);
  EXPECT_EQ(doc.Slot(0).tickFilterOn, 0);
}

TEST(CardOps, SwatchClicksFollowTheTool) {
  CDemoDoc doc;
  OpenFiveColours(doc);
  // The active colour works both ways: the pen reads it, while the picker and the fill with Alt
  // overwrite it.
  uint32_t active = kWhite;
  // The pen recolours the entry, one undo step.
  ASSERT_TRUE(ClickSwatch(doc, 2, kToolPen, false, active));
  EXPECT_EQ(doc.Background()->colorCard[2].GetCOLORREF(), kWhite);
  // Row 1 counted from the bottom is the middle string "00002", whose last knot has index 2, so
  // the recoloured entry shows in the design at once.
  EXPECT_EQ(doc.Background()->GetPixelColor(4, 1), kWhite);
  EXPECT_EQ(doc.UndoLevel(), 1);
  EXPECT_EQ(CurrentColorRow(doc), 2);
  // With Alt the fill takes the entry's colour instead; so does the picker.
  ASSERT_TRUE(ClickSwatch(doc, 1, kToolFill, true, active));
  EXPECT_EQ(active, kNavy);
  ASSERT_TRUE(ClickSwatch(doc, 3, kToolColorPicker, false, active));
  EXPECT_EQ(active, kGreen);
  // Taking a colour changes neither card nor knots, so the pen's step is still the only one.
  EXPECT_EQ(doc.UndoLevel(), 1);
  // The tick tool ticks, and unticks with the right button.
  ASSERT_TRUE(ClickSwatch(doc, 0, kToolColorTick, false, active));
  EXPECT_EQ(doc.Slot(0).ticked[0], 1);
  ASSERT_TRUE(ClickSwatch(doc, 0, kToolColorTick, true, active));
  EXPECT_EQ(doc.Slot(0).ticked[0], 0);
  // The move tool has no use for a swatch, and the call says so by returning false.
  EXPECT_FALSE(ClickSwatch(doc, 0, kToolMove, false, active));
}

}  // namespace
}  // namespace nilgo
