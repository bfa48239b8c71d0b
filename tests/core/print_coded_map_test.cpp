// The printed coded map: what a weaver reads on each line, where groups and pages break, and
// that any page rendered alone is the page an in-order rendering gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/print/coded_map_layout.h"
#include "core/print/print_engine.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"
#include "recording_surface.h"

namespace nilgo {
namespace {

using testing::DrawCall;
using testing::RecordingSurface;

// rows bottom first (row 1 first), each character a palette index.
std::unique_ptr<CDemoDoc> MakeDoc(const std::vector<std::string>& rowsBottomFirst, int colors) {
  DesignImage image;
  image.Create(int(rowsBottomFirst[0].size()), int(rowsBottomFirst.size()), 8);
  for (int i = 0; i < colors; ++i)
    image.SetPaletteColorValue(i, MakeColor(uint8_t(40 * i), 90, 160));
  for (size_t y = 0; y < rowsBottomFirst.size(); ++y)
    for (size_t x = 0; x < rowsBottomFirst[y].size(); ++x)
      image.RawRow(int(y))[x] = uint8_t(rowsBottomFirst[y][x] - '0');
  image.SetXDPM(657);
  image.SetYDPM(657);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  doc->carpetName = "نمونه";
  return doc;
}

std::vector<std::string> RandomRows(int width, int height, int colors, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> rows(size_t(height), std::string(size_t(width), '0'));
  for (auto& row : rows)
    for (auto& knot : row) knot = char('0' + rng() % unsigned(colors));
  return rows;
}

// One job from command to end, rendering the given pages into one recording.
struct Job {
  Job(const CDemoDoc& doc, const CarpetSettings& settings, CodedMapRange range)
      : engine(doc, settings) {
    auto layout = std::make_unique<CodedMapLayout>(range);
    coded = layout.get();
    engine.StartJob(std::move(layout));
    engine.progress = [this](const LayoutProgress& at) {
      progress.push_back(at.row);
      return true;
    };
    engine.Prepare();
    engine.BeginJob();
  }
  void Render(int page) { engine.RenderPage(surface, page); }
  void RenderAll() {
    for (int p = 1; p <= engine.PageCount(); ++p) Render(p);
  }
  PrintEngine engine;
  CodedMapLayout* coded = nullptr;
  RecordingSurface surface;
  std::vector<int> progress;  // the rows laid out, in order
};

struct Piece {
  std::string text;
  int x, y;
  friend bool operator==(const Piece&, const Piece&) = default;
};

std::vector<Piece> Pieces(const RecordingSurface& surface, int page) {
  std::vector<Piece> out;
  for (const DrawCall& c : surface.TextsOn(page)) out.push_back({c.text, c.box.left, c.box.top});
  return out;
}

std::string Rlm(const std::string& text) { return kRightToLeftMark + text; }
std::string Count(int n) { return FormatText(kKnotCountFormat, kRightToLeftMark, n); }

TEST(CodedMapTest, RowThirtySevenReadsAsTheWeaverExpects) {
  // Colour 1 on knots 1-5 and 9, colour 3 on knots 6-8; colour 2 only in other rows.
  std::vector<std::string> rows(40, "111111111");
  rows[36] = "000002220";
  auto doc = MakeDoc(rows, 3);
  CarpetSettings settings;  // groups of 20, no tabs, separators " " and "-"
  Job job(*doc, settings, {37, 37, 1, 9});
  job.Render(1);
  EXPECT_EQ(job.engine.PageCount(), 1);

  const std::string raj = Utf16ToUtf8(settings.RajName);
  // Page 1 starts below the properties block, at 5550; lines of the number font are 560.
  // clang-format off
  const std::vector<Piece> expected = {
      {Rlm("37"), 2000, 5550}, {raj, 2760, 5550}, {Rlm("  5.6"), 4080, 5550},
          {kRowHeightLabel, 5680, 5550},
      {Rlm("1"), 0, 6110}, {kColorLabel, 280, 6110}, {Count(6), 760, 6110},
          {Rlm("1"), 2040, 6110}, {Rlm("-"), 2320, 6110}, {Rlm("5"), 2600, 6110},
          {Rlm(" "), 2880, 6110}, {Rlm("9"), 3160, 6110},
      {Rlm("3"), 0, 6670}, {kColorLabel, 280, 6670}, {Count(3), 760, 6670},
          {Rlm("6"), 2040, 6670}, {Rlm("-"), 2320, 6670}, {Rlm("8"), 2600, 6670},
  };
  // clang-format on
  EXPECT_EQ(Pieces(job.surface, 1), expected);

  std::vector<DrawCall> fills;
  for (const DrawCall& c : job.surface.OnPage(1))
    if (c.kind == DrawCall::kFill) fills.push_back(c);
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_EQ(fills[0].box, (PageRect{0, 5550, 10095, 6110}));  // the row's band
  EXPECT_EQ(fills[0].color, CodedMapLayout::kHeaderGrey);
  EXPECT_EQ(fills[1].box, (PageRect{0, 6110, 380, 6670}));  // colour number box
  EXPECT_EQ(fills[2].box, (PageRect{2040, 6110, 2090, 6160}));
  EXPECT_EQ(fills[2].color, CodedMapLayout::kColorMarkGreen);
  EXPECT_EQ(job.progress, std::vector<int>{37});
}

TEST(CodedMapTest, RunsAtTheRangesEndAndSingleKnotsAndWholeRowCounts) {
  auto doc = MakeDoc({"0110100"}, 2);
  CarpetSettings settings;
  settings.PrintPropertiesInKodbandi = 0;
  Job job(*doc, settings, {1, 1, 2, 7});
  job.Render(1);
  std::vector<std::string> texts;
  for (const Piece& p : Pieces(job.surface, 1)) texts.push_back(p.text);
  // clang-format off
  const std::vector<std::string> expected = {
      Rlm("1"), Utf16ToUtf8(settings.RajName), Rlm("  0.2"), kRowHeightLabel,
      // Colour 1: knot 4 alone, knots 6-7 to the range's end; 4 knots in the whole row.
      Rlm("1"), kColorLabel, Count(4), Rlm("4"), Rlm(" "), Rlm("6"), Rlm("-"), Rlm("7"),
      Rlm("2"), kColorLabel, Count(3), Rlm("2"), Rlm("-"), Rlm("3"), Rlm(" "), Rlm("5")};
  // clang-format on
  EXPECT_EQ(texts, expected);
  // Without the properties block the rows start at the top of page 1.
  EXPECT_EQ(Pieces(job.surface, 1)[0].y, 0);
}

TEST(CodedMapTest, WithoutKnotCountsOrSeparatorTheNumbersFollowEachOther) {
  auto doc = MakeDoc({"0101"}, 2);
  CarpetSettings settings;
  settings.PrintPropertiesInKodbandi = 0;
  settings.KnotCountForColor = 0;
  settings.BetweenKnots.clear();
  Job job(*doc, settings, {1, 1, 1, 4});
  job.Render(1);
  const auto pieces = Pieces(job.surface, 1);
  // Row header (4 pieces), then "1" "رنگ" mark "1" "" "3".
  ASSERT_EQ(pieces.size(), 4u + 5 + 5);
  EXPECT_EQ(pieces[6].text, Rlm("1"));
  EXPECT_EQ(pieces[6].x, 280 + 480 + 320);
  EXPECT_EQ(pieces[7].text, kRightToLeftMark);
  EXPECT_EQ(pieces[8].text, Rlm("3"));
  EXPECT_EQ(pieces[8].x, pieces[6].x + 280);
}

TEST(CodedMapTest, TabsPutEveryNumberOnAMultipleOfTheTabAndIndentWrappedLines) {
  std::string row;
  for (int i = 0; i < 40; ++i) row += char('0' + i % 2);
  auto doc = MakeDoc({row}, 2);
  CarpetSettings settings;
  settings.PrintPropertiesInKodbandi = 0;
  settings.TabSize = 1200;
  Job job(*doc, settings, {1, 1, 1, 40});
  job.Render(1);
  const auto pieces = Pieces(job.surface, 1);
  int numbers = 0, wrapped = 0;
  const int firstColourLine = 560;
  const std::string mark = kRightToLeftMark;
  for (size_t i = 4; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    // Knot numbers: the mark and digits; colour numbers begin their lines at the left.
    const bool isKnot = p.text.size() > mark.size() && p.text.compare(0, mark.size(), mark) == 0 &&
                        std::isdigit(static_cast<unsigned char>(p.text[mark.size()])) && p.x != 0;
    if (!isKnot) continue;
    ++numbers;
    EXPECT_EQ(p.x % 1200, 0) << p.text << " at " << p.x;
    if (p.x == 1200) ++wrapped;
  }
  EXPECT_GT(numbers, 20);
  EXPECT_GE(wrapped, 2);  // each colour's runs take more than one line
  EXPECT_EQ(pieces[4].y, firstColourLine);
}

TEST(CodedMapTest, OneRowPerGroupPutsEveryRowOnItsOwnPage) {
  auto doc = MakeDoc({"01", "10", "11"}, 2);
  CarpetSettings settings;
  settings.DasteRaj = 1;
  Job job(*doc, settings, {1, 3, 1, 2});
  job.Render(1);
  // The last row closes a group, but no page follows the job's last row: no sheet with only
  // the footer.
  ASSERT_EQ(job.engine.PageCount(), 3);
  const auto& table = job.coded->GroupStartPages();
  ASSERT_EQ(table.size(), 3u / 1 + 10);
  EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 5),
            (std::vector<int32_t>{1, 2, 3, CodedMapLayout::kUnknownStartPage,
                                  CodedMapLayout::kUnknownStartPage}));
  for (int p = 2; p <= 3; ++p) job.Render(p);
  for (int p = 1; p <= 3; ++p) {
    const auto pieces = Pieces(job.surface, p);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].text, MarkedNumber(p));
    EXPECT_EQ(pieces[0].y, p == 1 ? 5550 : 0);
  }
}

TEST(CodedMapTest, GroupEndTextFollowsTheGroupAndThenANewPage) {
  std::vector<std::string> rows(10, "0011");
  auto doc = MakeDoc(rows, 2);
  CarpetSettings settings;
  settings.PrintPropertiesInKodbandi = 0;
  settings.DasteRaj = 10;
  settings.CodingBetweenRowsAd = u"پایان&دسته";
  Job job(*doc, settings, {1, 10, 1, 4});
  job.Render(1);
  EXPECT_EQ(job.engine.PageCount(), 1);  // the text closes the job; no empty page after it
  std::vector<DrawCall> boxes;
  for (const DrawCall& c : job.surface.OnPage(1))
    if (c.kind == DrawCall::kTextBox && c.flags == (kAlignRight | kWordWrap)) boxes.push_back(c);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "پایان\nدسته");
  EXPECT_EQ(boxes[0].fontSize, 120);
  // Ten rows of a header and two colour lines, 560 each.
  EXPECT_EQ(boxes[0].box, (PageRect{0, 10 * 3 * 560, 10095, 29703 - 900}));
}

TEST(CodedMapTest, AGroupEndTextThatDoesNotFitIsLeftOutButThePageStillBreaks) {
  std::vector<std::string> rows(20, "0011");
  auto doc = MakeDoc(rows, 2);
  CarpetSettings settings;
  std::u16string tall;
  for (int i = 0; i < 60; ++i) tall += u"خط&";
  settings.CodingBetweenRowsAd = tall;
  settings.DasteRaj = 10;
  Job job(*doc, settings, {1, 20, 1, 4});
  job.Render(1);
  EXPECT_EQ(job.engine.PageCount(), 2);
  for (const DrawCall& c : job.surface.OnPage(1))
    EXPECT_FALSE(c.kind == DrawCall::kTextBox && c.flags == (kAlignRight | kWordWrap) &&
                 c.text.find("خط") != std::string::npos);
  EXPECT_EQ(job.coded->GroupStartPages()[1], 2);
  // After the last row no page follows, and no group starts.
  EXPECT_EQ(job.coded->GroupStartPages()[2], CodedMapLayout::kUnknownStartPage);
}

TEST(CodedMapTest, AFirstRowOnAGroupBoundaryIsPrintedOnPageOne) {
  std::vector<std::string> rows(12, "01");
  auto doc = MakeDoc(rows, 2);
  CarpetSettings settings;
  settings.DasteRaj = 5;
  Job job(*doc, settings, {5, 7, 1, 2});
  job.Render(1);
  EXPECT_EQ(job.engine.PageCount(), 2);
  job.Render(2);
  EXPECT_EQ(Pieces(job.surface, 1)[0].text, MarkedNumber(5));
  EXPECT_EQ(Pieces(job.surface, 2)[0].text, MarkedNumber(6));
  EXPECT_EQ(job.coded->GroupStartPages()[0], 1);
  EXPECT_EQ(job.coded->GroupStartPages()[1], 2);
}

// A design whose groups run over several pages.
struct LongJob {
  LongJob() : doc(MakeDoc(RandomRows(60, 70, 6, 11), 6)) { settings.ColumnCountInKodbandi = 1; }
  std::unique_ptr<CDemoDoc> doc;
  CarpetSettings settings;
  CodedMapRange range{3, 68, 2, 59};
};

TEST(CodedMapTest, PageThreeRenderedFirstIsPageThreeOfAnInOrderRendering) {
  LongJob l;
  Job inOrder(*l.doc, l.settings, l.range);
  inOrder.RenderAll();
  const int pages = inOrder.engine.PageCount();
  ASSERT_GE(pages, 6);
  // Page 3 lies inside a group that began on an earlier page.
  const auto& table = inOrder.coded->GroupStartPages();
  EXPECT_EQ(std::count(table.begin(), table.end(), 3), 0);
  EXPECT_EQ(table[1], 4) << "groups of 20 rows take three pages";

  // The preview asks for page 3 first: with the full pass, and without it (a job whose table
  // knows only page 1).
  for (const bool full : {true, false}) {
    Job alone(*l.doc, l.settings, l.range);
    alone.coded->fullLayoutPass = full;
    alone.Render(3);
    EXPECT_EQ(alone.surface.OnPage(3), inOrder.surface.OnPage(3)) << "full pass " << full;
    EXPECT_EQ(alone.engine.PageCount(), full ? pages : 4);
  }

  // Every page, in a shuffled order, equals its in-order rendering.
  Job shuffled(*l.doc, l.settings, l.range);
  shuffled.coded->fullLayoutPass = false;
  std::vector<int> order;
  for (int p = 1; p <= pages; ++p) order.push_back(p);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (const int p : order) shuffled.Render(p);
  for (int p = 1; p <= pages; ++p)
    EXPECT_EQ(shuffled.surface.OnPage(p), inOrder.surface.OnPage(p)) << "page " << p;
}

TEST(CodedMapTest, ALaterPageStartsAtItsGroupAndStopsAfterItsPage) {
  LongJob l;
  l.settings.DasteRaj = 10;
  Job job(*l.doc, l.settings, l.range);
  job.Render(1);
  const int pages = job.engine.PageCount();
  const auto& table = job.coded->GroupStartPages();
  // Rows 3..68 in groups of ten: groups 0..6 start; group 7 would start after row 70.
  for (int g = 1; g <= 6; ++g) EXPECT_GT(table[size_t(g)], table[size_t(g - 1)]) << g;
  // Row 68 closes no group, so nothing starts after group 6.
  EXPECT_EQ(table[7], CodedMapLayout::kUnknownStartPage);
  EXPECT_LE(table[6], pages);
  job.progress.clear();
  job.Render(table[4]);
  ASSERT_FALSE(job.progress.empty());
  EXPECT_EQ(job.progress.front(), 41);
  // It stops at the end of the first row past its page.
  EXPECT_LT(job.progress.size(), 12u);
  EXPECT_FALSE(job.coded->fullLayoutPass);
}

TEST(CodedMapTest, APageDeepInsideAGroupResumesAtTheLastRowStartedBeforeIt) {
  LongJob l;
  l.settings.DasteRaj = 200;  // one group over every page
  Job job(*l.doc, l.settings, l.range);
  job.Render(1);
  const int pages = job.engine.PageCount();
  ASSERT_GE(pages, 5);
  const auto& starts = job.coded->RowStarts();
  int lastBefore = 0;  // the last row starting before the last page
  for (int b = 3; b <= 68; ++b) {
    ASSERT_NE(starts[size_t(b)].page, 0) << "row " << b;
    if (starts[size_t(b)].page < pages) lastBefore = b;
  }
  job.progress.clear();
  job.Render(pages);
  ASSERT_FALSE(job.progress.empty());
  EXPECT_EQ(job.progress.front(), lastBefore);

  Job inOrder(*l.doc, l.settings, l.range);
  inOrder.RenderAll();
  EXPECT_EQ(job.surface.OnPage(pages), inOrder.surface.OnPage(pages));
}

TEST(CodedMapTest, ANewJobOrChangedSettingsStartAFreshTable) {
  LongJob l;
  Job job(*l.doc, l.settings, l.range);
  job.Render(1);
  EXPECT_NE(job.coded->GroupStartPages()[1], CodedMapLayout::kUnknownStartPage);
  job.engine.EndJob();
  EXPECT_TRUE(job.coded->GroupStartPages().empty());
  job.engine.Prepare();
  job.engine.BeginJob();
  EXPECT_EQ(job.coded->GroupStartPages()[0], 1);
  EXPECT_EQ(job.coded->GroupStartPages()[1], CodedMapLayout::kUnknownStartPage);

  l.settings.DasteRaj = 7;
  job.engine.SettingsChanged();
  EXPECT_EQ(job.engine.PageCount(), 1);
  EXPECT_TRUE(job.coded->fullLayoutPass);
  EXPECT_EQ(job.coded->GroupStartPages().size(), size_t(70 / 7 + 10));
}

TEST(CodedMapTest, OutOfRangeSettingsAreLimitedToWhatTheLayoutCanDo) {
  auto doc = MakeDoc({"01", "10"}, 2);
  CarpetSettings settings;
  settings.DasteRaj = 0;
  settings.ColumnCountInKodbandi = 40;
  settings.FontSize = -5;
  settings.TabSize = -100;
  Job job(*doc, settings, {1, 2, 1, 2});
  job.Render(1);
  EXPECT_EQ(job.engine.PageCount(), 2);  // groups of one row
  const auto pieces = Pieces(job.surface, 1);
  ASSERT_FALSE(pieces.empty());
}

// The lines of one column of one page, top to bottom, each the texts drawn on it in order.
using Line = std::vector<std::string>;
std::vector<std::vector<Line>> ColumnsOf(const RecordingSurface& surface, int page, int columns) {
  std::vector<std::map<int, Line>> byY(static_cast<size_t>(columns));
  for (const DrawCall& c : surface.TextsOn(page)) {
    const int column = std::min(columns - 1, c.box.left * columns / RecordingSurface::kA4Width);
    byY[size_t(column)][c.box.top].push_back(c.text);
  }
  std::vector<std::vector<Line>> out(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i)
    for (auto& [y, line] : byY[size_t(i)]) out[size_t(i)].push_back(line);
  return out;
}

bool Holds(const Line& line, const std::string& text) {
  return std::find(line.begin(), line.end(), text) != line.end();
}

// Jobs over a design of long, broken rows in many shapes: groups of 1 to 7 rows, one to three
// columns, with and without tabs and the properties block. Between them they put group ends,
// row headings and runs at every height of a column.
struct BreakCase {
  int rowsPerGroup, columns, tab, properties;
};
const BreakCase kBreakCases[] = {{1, 1, 0, 1}, {2, 1, 0, 0}, {3, 2, 0, 1}, {5, 1, 0, 1},
                                 {5, 3, 1200, 0}, {7, 2, 1200, 1}, {4, 3, 0, 0}};

struct BrokenJob {
  explicit BrokenJob(const BreakCase& c)
      : doc(MakeDoc(RandomRows(90, 45, 7, 5), 7)), settings(), job(nullptr) {
    settings.DasteRaj = c.rowsPerGroup;
    settings.ColumnCountInKodbandi = c.columns;
    settings.TabSize = c.tab;
    settings.PrintPropertiesInKodbandi = c.properties;
    settings.CodingBetweenRowsAd = u"پایان دسته&خط دوم";
    job = std::make_unique<Job>(*doc, settings, CodedMapRange{1, 45, 1, 90});
    job->RenderAll();
  }
  std::unique_ptr<CDemoDoc> doc;
  CarpetSettings settings;
  std::unique_ptr<Job> job;
};

TEST(CodedMapBreaksTest, NoPageOfAJobIsBlank) {
  for (const BreakCase& c : kBreakCases) {
    BrokenJob b(c);
    const int pages = b.job->engine.PageCount();
    ASSERT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p)
      EXPECT_FALSE(b.job->surface.TextsOn(p).empty())
          << "page " << p << " of " << pages << ", groups of " << c.rowsPerGroup << ", "
          << c.columns << " columns";
  }
}

TEST(CodedMapBreaksTest, EveryColumnStartsWithARowHeadingAndNoneEndsWithOne) {
  const std::string raj = "رج";
  int continued = 0;
  for (const BreakCase& c : kBreakCases) {
    BrokenJob b(c);
    std::string rowInHand;
    for (int p = 1; p <= b.job->engine.PageCount(); ++p) {
      for (const std::vector<Line>& column : ColumnsOf(b.job->surface, p, c.columns)) {
        if (column.empty()) continue;
        const std::string where = "page " + std::to_string(p) + ", groups of " +
                                  std::to_string(c.rowsPerGroup) + ", " +
                                  std::to_string(c.columns) + " columns";
        // The first line names the row: a new row's heading, or the row in hand, continued.
        ASSERT_TRUE(Holds(column.front(), raj)) << where << ": " << column.front()[0];
        if (Holds(column.front(), kRowContinuedLabel)) {
          ++continued;
          EXPECT_EQ(column.front()[0], rowInHand) << where;
        }
        // A heading is never the last line of its column.
        EXPECT_FALSE(Holds(column.back(), raj)) << where << ": a heading alone at the foot";
        for (const Line& line : column)
          if (Holds(line, raj)) rowInHand = line[0];
      }
    }
  }
  EXPECT_GT(continued, 10) << "rows run over columns and pages";
}

TEST(CodedMapBreaksTest, ARunIsNeverSplitOverTwoLines) {
  const std::string dash = Rlm("-");
  for (const BreakCase& c : kBreakCases) {
    BrokenJob b(c);
    int runs = 0;
    for (int p = 1; p <= b.job->engine.PageCount(); ++p) {
      const std::vector<DrawCall> texts = b.job->surface.TextsOn(p);
      for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].text != dash) continue;
        ++runs;
        ASSERT_TRUE(i > 0 && i + 1 < texts.size()) << "a run cut at the page's edge";
        EXPECT_EQ(texts[i - 1].box.top, texts[i].box.top) << "page " << p;
        EXPECT_EQ(texts[i + 1].box.top, texts[i].box.top) << "page " << p;
      }
    }
    EXPECT_GT(runs, 100);
  }
}

}  // namespace
}  // namespace nilgo
