// The coded-map entry: its three commits with their checks and questions, asked through the
// Prompt seam and answered from a script, and the position record in the companion file.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/codedmap/coded_map_entry.h"
#include "core/settings/private_profile.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DocWith;
using testing::FakePrompt;
using testing::Knots;
using testing::MakeDesign;

// Fills the one integer slot of a message template such as kKnotOfOtherColor, so a case can state
// the exact text it expects. The format must take a single int; text longer than 511 characters
// would be cut off by snprintf.
std::string With(const char* format, int n) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

// Selects the entry method a case runs: CommitRow, CommitColor or EnterKnots. Only the last is
// also given the path of a position record.
enum class Commit { kRow, kColor, kKnots };

// One scripted commit. The expected outcome is split into several fields because they vary
// independently: keeping a woven row returns true yet changes nothing and records no undo step.
struct EntryCase {
  const char* what;
  std::vector<const char*> before;  // the design's rows, top row first (3 rows of 6 knots)
  CodedMapEntry entry;              // the fields as typed when Enter is pressed
  Commit commit;
  // Replies are handed out in order and must all be used up. A warning that needs no reply appears
  // in asked but has no entry here, as with kKnotBeyondWidth.
  std::deque<bool> answers;
  std::vector<std::string> asked;  // every question and warning, in order
  std::vector<const char*> after;
  bool result;
  bool undoStep;  // the commit recorded one undo step and marked the design modified
};

// A card of five colours; palette index 0 (colour 1) is the blank.
std::unique_ptr<CDemoDoc> Design(const std::vector<const char*>& rows) {
  // Index i here is colour i + 1 in the entry fields, so typing colour 5 writes digit 4 into the
  // rows, and 6 is the first number beyond the card.
  const uint32_t colours[] = {MakeColor(255, 255, 255), MakeColor(200, 0, 0), MakeColor(0, 0, 200),
                              MakeColor(0, 150, 0), MakeColor(220, 180, 40)};
  // Exactly three rows are read, so a shorter vector would be indexed out of bounds.
  DesignImage image = MakeDesign({rows[0], rows[1], rows[2]}, {});
  for (int i = 0; i < 5; ++i) image.SetPaletteColorValue(i, colours[i]);
  image.RebuildColorCard();
  return DocWith(std::move(image));
}

const std::vector<const char*> kBlank = {"000000", "000000", "000000"};
// Row 1 is the last string. Its knots 1 and 2 have colour 3, knots 4 and 5 have colour 4, and
// knots 3 and 6 are blank.
const std::vector<const char*> kRowOneWoven = {"000000", "000000", "220330"};

TEST(CodedMapEntryTest, CommitsAskAndWriteAsTheirChecksSay) {
  // Rows count from the bottom and knots from the left, both from 1: row 2, colour 5, knots 2 to 4
  // turns the middle string into 044400. A crossing range asks one question, naming the colour of
  // the first woven knot that differs: over 220330, colour 5 on knots 1 to 6 meets colour 3 first,
  // while colour 3 on knots 2 to 5 passes its own knot and the blank, then meets colour 4. A zero
  // in the field being committed is ignored silently, but EnterKnots reports a zero row or colour.
  const EntryCase cases[] = {
      {"a single knot with knot-to 0", kBlank, {.row = 1, .color = 2, .knotFrom = 3}, Commit::kKnots,
       {}, {}, {"000000", "000000", "001000"}, true, true},
      {"a run of knots", kBlank, {.row = 2, .color = 5, .knotFrom = 2, .knotTo = 4}, Commit::kKnots,
       {}, {}, {"000000", "044400", "000000"}, true, true},
      {"the range 5 to 3", kBlank, {.row = 1, .color = 2, .knotFrom = 5, .knotTo = 3}, Commit::kKnots,
       {}, {kKnotBeyondWidth}, kBlank, false, false},
      {"a knot beyond the width", kBlank, {.row = 1, .color = 2, .knotFrom = 7}, Commit::kKnots,
       {}, {kKnotBeyondWidth}, kBlank, false, false},
      {"knot from 0 does nothing", kBlank, {.row = 1, .color = 2, .knotFrom = 0, .knotTo = 3},
       Commit::kKnots, {}, {}, kBlank, false, false},
      {"a knot before the previous one, answered no", kBlank,
       {.row = 1, .color = 2, .knotFrom = 2, .previousKnot = 4}, Commit::kKnots, {false},
       {kKnotNotAfterPrevious}, kBlank, false, false},
      {"a knot before the previous one, answered yes", kBlank,
       {.row = 1, .color = 2, .knotFrom = 2, .previousKnot = 4}, Commit::kKnots, {true},
       {kKnotNotAfterPrevious}, {"000000", "000000", "010000"}, true, true},
      {"a crossing range confirmed with Y overwrites", kRowOneWoven,
       {.row = 1, .color = 5, .knotFrom = 1, .knotTo = 6}, Commit::kKnots, {true},
       {With(kKnotOfOtherColor, 3)}, {"000000", "000000", "444444"}, true, true},
      {"a crossing range refused", kRowOneWoven, {.row = 1, .color = 3, .knotFrom = 2, .knotTo = 5},
       Commit::kKnots, {false}, {With(kKnotOfOtherColor, 4)}, kRowOneWoven, false, false},
      {"knots of its own colour ask nothing", kRowOneWoven,
       {.row = 1, .color = 3, .knotFrom = 1, .knotTo = 3}, Commit::kKnots, {}, {},
       {"000000", "000000", "222330"}, true, true},
      {"a knot entry with colour 0 writes nothing", kBlank, {.row = 1, .color = 0, .knotFrom = 1},
       Commit::kKnots, {}, {kColorAboveCount}, kBlank, false, false},
      {"a knot entry with a colour off the card writes nothing", kBlank,
       {.row = 1, .color = 6, .knotFrom = 1}, Commit::kKnots, {}, {kColorAboveCount}, kBlank, false, false},
      {"a knot entry with row 0 writes nothing", kBlank, {.row = 0, .color = 2, .knotFrom = 1},
       Commit::kKnots, {}, {kRowAboveHeight}, kBlank, false, false},
      {"a knot entry above the top row writes nothing", kBlank, {.row = 4, .color = 2, .knotFrom = 1},
       Commit::kKnots, {}, {kRowAboveHeight}, kBlank, false, false},

      {"the next row over a blank row is accepted silently", kBlank, {.row = 2, .previousRow = 1},
       Commit::kRow, {}, {}, kBlank, true, false},
      {"row 0 does nothing", kBlank, {.row = 0}, Commit::kRow, {}, {}, kBlank, false, false},
      {"a row above the top row", kBlank, {.row = 4, .previousRow = 3}, Commit::kRow, {},
       {kRowAboveHeight}, kBlank, false, false},
      {"row 3 after row 1, answered no, asks nothing further", kRowOneWoven, {.row = 3, .previousRow = 1},
       Commit::kRow, {false}, {kRowNotNext}, kRowOneWoven, false, false},
      {"a woven row kept", kRowOneWoven, {.row = 1}, Commit::kRow, {false}, {kRowPartlyWoven},
       kRowOneWoven, true, false},
      {"a woven row cleared is one undo step", kRowOneWoven, {.row = 1}, Commit::kRow, {true},
       {kRowPartlyWoven}, kBlank, true, true},

      {"colour 1 counts the blank knots", kRowOneWoven, {.row = 1, .color = 1}, Commit::kColor,
       {true}, {With(kColorUsedInRow, 2)}, kRowOneWoven, true, false},
      {"a colour used in the row, cleared", kRowOneWoven, {.row = 1, .color = 3, .previousColor = 2},
       Commit::kColor, {true}, {With(kColorUsedInRow, 2)}, {"000000", "000000", "000330"}, true, true},
      {"a colour used in the row, kept", kRowOneWoven, {.row = 1, .color = 3}, Commit::kColor,
       {false}, {With(kColorUsedInRow, 2)}, kRowOneWoven, true, false},
      {"a colour below the previous one is warned about and goes on", kRowOneWoven,
       {.row = 1, .color = 3, .previousColor = 4}, Commit::kColor, {true},
       {kColorBelowPrevious, With(kColorUsedInRow, 2)}, {"000000", "000000", "000330"}, true, true},
      {"a colour beyond the card", kBlank, {.row = 1, .color = 6}, Commit::kColor, {},
       {kColorAboveCount}, kBlank, false, false},
      {"colour 0 does nothing", kBlank, {.row = 1, .color = 0}, Commit::kColor, {}, {}, kBlank, false, false},
  };
  // The knot cases share one record file in this folder. That is harmless because no case reads it
  // back.
  testing::TempDir dir;
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = Design(c.before);
    // The commits work on a copy, since the table is const and EnterKnots updates the entry, for
    // example previousKnot.
    CodedMapEntry entry = c.entry;
    FakePrompt prompt;
    prompt.answers = c.answers;
    bool result = false;
    switch (c.commit) {
      case Commit::kRow: result = entry.CommitRow(*doc, prompt); break;
      case Commit::kColor: result = entry.CommitColor(*doc, prompt); break;
      case Commit::kKnots: result = entry.EnterKnots(*doc, prompt, dir.File("record.ini")); break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(prompt.shown, c.asked);
    // A leftover answer means an expected question was never put.
    EXPECT_TRUE(prompt.answers.empty()) << "answers left over";
    EXPECT_EQ(Knots(*doc->Background()), std::vector<std::string>(c.after.begin(), c.after.end()));
    EXPECT_TRUE(testing::KnotCountsExact(*doc->Background()));
    // Checked for every case, so a refused or ineffective commit must leave the document
    // unmodified with nothing to undo.
    EXPECT_EQ(doc->IsModified(), c.undoStep);
    EXPECT_EQ(doc->CanUndo(), c.undoStep);
    if (c.undoStep) {
      // A single Undo has to bring back the starting rows, which shows that the whole commit was
      // one step. ASSERT leaves the test function on failure, so the remaining cases would not
      // run.
      ASSERT_TRUE(doc->Undo());
      EXPECT_EQ(Knots(*doc->Background()), std::vector<std::string>(c.before.begin(), c.before.end()));
    }
  }
}

TEST(CodedMapEntryTest, KeypadMarksStartRowsAndColoursAfreshSoTheFirstRangeAsksNothing) {
  testing::TempDir dir;
  auto doc = Design(kBlank);
  FakePrompt prompt;
  // This weaves 001100 in row 1 and leaves previousKnot at the end of the range, 4, not at its
  // start.
  CodedMapEntry entry{.row = 1, .color = 2, .knotFrom = 3, .knotTo = 4};
  ASSERT_TRUE(entry.EnterKnots(*doc, prompt, dir.File("r.ini")));
  EXPECT_EQ(entry.previousKnot, 4);
  // Starting a colour moves the current one to previousColor and clears the knot fields. Had
  // previousKnot stayed at 4, entering knot 1 below would have asked kKnotNotAfterPrevious.
  entry.NewColor();
  EXPECT_EQ(entry.previousColor, 2);
  EXPECT_EQ(entry.knotFrom, 0);
  EXPECT_EQ(entry.previousKnot, 0);
  entry.color = 3;
  entry.knotFrom = 1;
  ASSERT_TRUE(entry.CommitColor(*doc, prompt));
  ASSERT_TRUE(entry.EnterKnots(*doc, prompt, dir.File("r.ini")));
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front();
  // Only knot 1 gains colour 3. A knotTo still at 4 would have made the range cross knots 3 and 4,
  // which have colour 2.
  EXPECT_EQ(Knots(*doc->Background())[2], "201100");

  // Starting a row also resets previousColor, so colours in the new row are not compared with
  // those of the last one.
  entry.NewRow();
  EXPECT_EQ(entry.previousRow, 1);
  EXPECT_EQ(entry.color, 0);
  EXPECT_EQ(entry.previousColor, 0);
  EXPECT_EQ(entry.knotTo, 0);
  entry.row = 2;
  // Row 2 directly follows previousRow 1 and is blank, so neither kRowNotNext nor kRowPartlyWoven
  // is raised.
  EXPECT_TRUE(entry.CommitRow(*doc, prompt));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST(CodedMapEntryTest, ThePositionRecordIsKeptZeroBasedAndReadBackOneBased) {
  testing::TempDir dir;
  auto doc = Design(kBlank);
  doc->path = dir.File("rug.bmp");
  const std::string record = EntryRecordPath(*doc);
  // The suffix is added to the full file name, keeping .bmp, rather than replacing the extension.
  EXPECT_EQ(record, dir.File("rug.bmp.ini"));
  // No record exists yet, and each missing position reads back as 1, the first valid number.
  EXPECT_EQ(ReadEntryPosition(record), (EntryPosition{1, 1, 1, 1}));

  // Another section of the companion file stays as it was.
  CPrivateProfile companion(record);
  ASSERT_TRUE(companion.WriteString(u"Carpet Setting", u"CarpetName", u"قالی"));
  FakePrompt prompt;
  CodedMapEntry entry{.row = 3, .color = 4, .knotFrom = 2, .knotTo = 5};
  ASSERT_TRUE(entry.EnterKnots(*doc, prompt, record));
  // Each stored value is one less than the typed one: row 3, colour 4, knots 2 to 5 become 2, 3, 1
  // and 4. The default of -1 tells an absent key from a stored 0.
  EXPECT_EQ(companion.GetInt(u"Inport Code", u"RAJ", -1), 2);
  EXPECT_EQ(companion.GetInt(u"Inport Code", u"COLOR", -1), 3);
  EXPECT_EQ(companion.GetInt(u"Inport Code", u"A1", -1), 1);
  EXPECT_EQ(companion.GetInt(u"Inport Code", u"A2", -1), 4);
  EXPECT_EQ(companion.GetString(u"Carpet Setting", u"CarpetName", u""), u"قالی");

  // The design opened later continues at the last committed row, colour and first knot.
  CodedMapEntry later;
  later.Resume(ReadEntryPosition(record));
  EXPECT_EQ(later.row, 3);
  EXPECT_EQ(later.color, 4);
  EXPECT_EQ(later.knotFrom, 2);
  // Resuming restores the position but no previous values, which stay 0 as in a fresh entry.
  EXPECT_EQ(later.previousRow, 0);
  EXPECT_EQ(later.previousKnot, 0);
}

TEST(CodedMapEntryTest, ADesignNeverSavedKeepsItsRecordUnderItsTitleInTheCurrentFolder) {
  CDemoDoc doc;
  doc.title = "Nilgo3";
  EXPECT_EQ(EntryRecordPath(doc), "Nilgo3.ini");
  // Only the last component of a title containing slashes is used, so the record still lands in
  // the current folder.
  doc.title = "../../etc/passwd";
  EXPECT_EQ(EntryRecordPath(doc), "passwd.ini");
}

}  // namespace
}  // namespace nilgo
