// Pages that fit any paper and any settings: every boxed text inside its box, no heading alone
// at a column's foot however it wraps, grid lines that leave the knots visible, and print
// settings no page can hold brought into range.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model/carpet_words.h"
#include "core/model/demo_doc.h"
#include "core/print/checkered_map_layout.h"
#include "core/print/coded_map_layout.h"
#include "core/print/print_engine.h"
#include "core/print/print_format.h"
#include "core/print/print_kinds.h"
#include "core/print/print_setting_limits.h"
#include "core/print/print_texts.h"
#include "core/print/text_fit.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"
#include "recording_surface.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DrawCall;
using testing::MakeDesign;
using testing::RecordingSurface;

// --- the one fitting rule -------------------------------------------------------------------

TEST(TextFitTest, OwnFontThenTheSmallerThenAnEllipsisOnOneLine) {
  // At 12 pt a character is 240 wide here, at the smaller 8 pt 160.
  const struct {
    const char* text;
    int width;
    int size;
    const char* drawn;
    bool shortened;
  } cases[] = {
      {"abcd", 1000, 120, "abcd", false},            // 960 fits as it is
      {"abcdef", 1000, 80, "abcdef", false},         // 1440 at 12 pt, 960 at 8 pt
      {"abcdefg", 1120, 80, "abcdefg", false},       // exactly the box at 8 pt
      {"abcdefghij", 1000, 80, "abcde\u2026", true},  // five characters and the ellipsis
      {"abcdefghij", 100, 80, "", true},             // not even the ellipsis fits
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    const FittedText fit = FitText(surface, c.text, c.width, 0, PrintFont{"", 120}, false);
    EXPECT_EQ(fit.text, c.drawn) << c.text << " in " << c.width;
    EXPECT_EQ(fit.font.size, c.size) << c.text << " in " << c.width;
    EXPECT_EQ(fit.shortened, c.shortened) << c.text << " in " << c.width;
    EXPECT_LE(fit.width, c.width) << c.text;
  }
}

TEST(TextFitTest, TheSmallerFontIsTwoThirdsButNeverUnderSixPoints) {
  const int cases[][2] = {{120, 80}, {80, 60}, {60, 60}, {50, 50}, {300, 200}};
  for (const auto& [size, smaller] : cases)
    EXPECT_EQ(SmallerFont(PrintFont{"Vazir", size}).size, smaller) << size;
  EXPECT_EQ(SmallerFont(PrintFont{"Vazir", 120}).face, "Vazir");
}

TEST(TextFitTest, ABoxOfLinesWrapsThenShrinksThenIsCutAtALine) {
  // 8 pt: 160 a character, 320 a line; 6 pt: 120 and 240. The box: 1000 wide, 700 high.
  const struct {
    const char* text;
    const char* drawn;
    int size;
  } cases[] = {
      {"aa bb cc dd", "aa bb cc dd", 80},                        // two lines at 8 pt
      {"aa bb cc dd ee ff", "aa bb cc dd ee ff", 60},            // three at 8 pt, two at 6
      {"aa bb cc dd ee ff gg hh ii", "aa bb cc dd ee\u2026", 60},  // cut after its second line
      {"aa\nbb\ncc\ndd", "aa\nbb\u2026", 60},                       // line breaks count
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    const FittedText fit = FitText(surface, c.text, 1000, 700, PrintFont{"", 80}, true);
    EXPECT_EQ(fit.text, c.drawn) << c.text;
    EXPECT_EQ(fit.font.size, c.size) << c.text;
    EXPECT_LE(fit.height, 700) << c.text;
  }
}

// --- every layout, every paper: the texts stay in their boxes and on the sheet ---------------

struct Paper {
  const char* name;
  int width, height;  // the printable area, 6 mm margins
};
constexpr Paper kPapers[] = {{"A5", 13600, 19800},
                             {"A4", 19800, 28500},
                             {"A3 landscape", 40800, 28500},
                             {"A5 landscape", 19800, 13600}};

std::unique_ptr<CDemoDoc> LongNamedDoc() {
  DesignImage image = MakeDesign({"0123401234", "1234012340", "2340123401", "3401234012"},
                                 {MakeColor(200, 0, 0), MakeColor(0, 200, 0), MakeColor(0, 0, 200),
                                  MakeColor(20, 20, 20), MakeColor(240, 240, 200)});
  image.SetColorName(0, u"لاکی روشن با نامی بسیار بلند برای یک رنگ کارگاه");
  image.SetColorMaterial(1, 2);
  image.SetXDPM(400);
  image.SetYDPM(400);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  doc->carpetName = std::string(60, 'N');  // a name of 60 characters
  return doc;
}

CarpetSettings LongTextSettings() {
  CarpetSettings s;
  s.CodingDownAd += u" و متن پایین صفحه که بیست حرف بلندتر است";
  s.CodingAd += u"&سطری دیگر که از کادر بیرون میزند&و سطری دیگر&و باز سطری دیگر&و سطر آخر";
  s.KadrInCustomerReport += s.KadrInCustomerReport + s.KadrInCustomerReport;
  s.MatName = u"نخ معمولی با نامی بسیار بسیار بلند که در ستون جا نمیشود";
  s.ShowNumbers = 1;
  return s;
}

// The width of a text drawn in a font of size, by the recording surface's metrics.
int WidthAt(std::string_view text, int size) {
  return RecordingSurface::VisibleChars(text) * RecordingSurface::CharWidth(size);
}

TEST(FittedPagesTest, EveryBoxedTextFitsItsBoxAndEveryTextStaysOnTheSheet) {
  const auto doc = LongNamedDoc();
  const CarpetSettings settings = LongTextSettings();
  int boxes = 0, shortened = 0;
  for (const Paper& paper : kPapers) {
    for (const int kind : {kPrintPicture, kPrintColorCard, kPrintPaletteReport, kPrintBriefReport,
                           kPrintCheckeredMap, kPrintTraditionalMap, kPrintCodedMap}) {
      PrintEngine engine(*doc, settings);
      engine.StartJob(MakeLayout(kind, *doc, WholeDesignRange(*doc->Background())));
      engine.Prepare();
      engine.BeginJob();
      RecordingSurface surface(paper.width, paper.height);
      engine.RenderPage(surface, 1);
      for (int p = 2; p <= engine.PageCount(); ++p) engine.RenderPage(surface, p);
      RecordingSurface probe;
      for (const DrawCall& c : surface.calls) {
        const std::string where = std::string(paper.name) + ", kind " + std::to_string(kind) +
                                  ", page " + std::to_string(c.page) + ": " + c.text;
        if (c.kind == DrawCall::kTextBox) {
          ++boxes;
          if (c.text.find(kFitEllipsis) != std::string::npos) ++shortened;
          EXPECT_GE(c.box.left, 0) << where;
          EXPECT_LE(c.box.right, paper.width) << where;
          if (c.flags & kWordWrap) {
            probe.SetFont(PrintFont{"", c.fontSize});
            EXPECT_LE(probe.MeasureWrappedHeight(c.text, c.box.Width()), c.box.Height()) << where;
          } else {
            EXPECT_LE(WidthAt(c.text, c.fontSize), c.box.Width()) << where;
          }
        } else if (c.kind == DrawCall::kFill || c.kind == DrawCall::kRectangle) {
          EXPECT_GE(c.box.left, 0) << where << " box";
          EXPECT_LE(c.box.right, paper.width + 1) << where << " box";  // cells overlap by one
        } else if (c.kind == DrawCall::kText) {
          const int w = WidthAt(c.text, c.fontSize);
          const int left = (c.flags & kAlignRight)    ? c.box.left - w
                           : (c.flags & kAlignCenter) ? c.box.left - w / 2
                                                      : c.box.left;
          EXPECT_GE(left, 0) << where;
          EXPECT_LE(left + w, paper.width) << where;
        }
      }
    }
  }
  EXPECT_GT(boxes, 100);
  EXPECT_GT(shortened, 10) << "the long texts were shortened somewhere";
}

TEST(FittedPagesTest, TheFooterKeepsClearOfTheVersionAndAColourCardLabelOfTheNextBox) {
  const auto doc = LongNamedDoc();
  const CarpetSettings settings = LongTextSettings();
  PrintEngine engine(*doc, settings);
  engine.versionText = "1.0";
  engine.StartJob(MakeLayout(kPrintColorCard, *doc, {}));
  engine.Prepare();
  engine.BeginJob();
  RecordingSurface surface(13600, 19800);
  engine.RenderPage(surface, 1);
  const auto calls = surface.OnPage(1);
  ASSERT_GE(calls.size(), 2u);
  // The footer: from 2 mm after the version's 20 mm to 10 mm before the right edge, shortened.
  EXPECT_EQ(calls[0].box, (PageRect{2200, 19300, 12600, 19800}));
  EXPECT_EQ(calls[0].fontSize, 60);
  EXPECT_NE(calls[0].text.find(kFitEllipsis), std::string::npos);
  EXPECT_EQ(calls[1].text, "NK 1.0");
  EXPECT_EQ(calls[1].box, (PageRect{0, 19300, 2000, 19800}));
  // The long colour name: smaller, then shortened to the 20 mm box, 1.5 mm gap and 3 mm less.
  int labels = 0;
  for (const DrawCall& c : surface.TextsOn(1)) {
    ++labels;
    EXPECT_LE(WidthAt(c.text, c.fontSize), settings.PaletteBoxWidth + 150 - 300) << c.text;
  }
  EXPECT_EQ(labels, 5);
}

// --- the heading and its first line ---------------------------------------------------------

// A page one column 60 mm wide, where the heading's last word goes to a second line. Every
// row has one colour, so each row is: heading, its wrapped word, a colour line. Row 2's heading
// starts at 1440; its wrapped word is at 1760 and its colour line would be at 2320. The page's
// height sets the lowest line (height − 1319).
TEST(HeadingRuleTest, AWrappedHeadingMovesWhenItsFirstColourLineWouldNot) {
  DesignImage image = MakeDesign({"0", "0", "0"}, {MakeColor(200, 0, 0)});
  image.SetXDPM(657);
  image.SetYDPM(657);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  CarpetSettings settings;
  settings.PrintPropertiesInKodbandi = 0;
  settings.ColumnCountInKodbandi = 1;
  const struct {
    int lowestLine;
    int headingPage;
  } cases[] = {
      {2000, 2},  // not even the heading's first line has room under it
      {2001, 2},  // one line of room under the heading, as a one-line heading needs
      {2320, 2},  // the colour line would start exactly at the lowest line
      {2321, 1},  // room for the wrapped word and the colour line
  };
  for (const auto& c : cases) {
    PrintEngine engine(*doc, settings);
    engine.StartJob(std::make_unique<CodedMapLayout>(CodedMapRange{1, 3, 1, 1}));
    engine.Prepare();
    engine.BeginJob();
    RecordingSurface surface(6400, c.lowestLine + 1319);
    for (int p = 1; p <= engine.PageCount(); ++p) engine.RenderPage(surface, p);
    int headingPage = 0, heightWordPage = 0, colorPage = 0, colorLines = 0;
    for (const DrawCall& t : surface.calls) {
      if (t.kind != DrawCall::kText) continue;
      if (t.text == MarkedNumber(2) && headingPage == 0) headingPage = t.page;
      if (headingPage && t.text == kRowHeightLabel && !heightWordPage) heightWordPage = t.page;
      if (headingPage && t.text == kColorWord && !colorPage) colorPage = t.page;
      if (t.text == kColorWord) ++colorLines;
    }
    EXPECT_EQ(headingPage, c.headingPage) << "lowest line " << c.lowestLine;
    EXPECT_EQ(heightWordPage, headingPage) << "lowest line " << c.lowestLine;
    EXPECT_EQ(colorPage, headingPage) << "lowest line " << c.lowestLine;
    EXPECT_EQ(colorLines, 3) << "no row is continued on a page of its own";
  }
}

TEST(HeadingRuleTest, WouldBreakLaysOutOnACopyThatDrawsNothing) {
  RecordingSurface surface(10400, 5000);  // one column 100 mm wide; the lowest line at 3681
  CXDC c(surface, 1);
  c.MakeFont(0, 80);
  c.NewLine(3100);
  const auto twoLines = [](CXDC& dry) {
    dry.PrintText("x");
    dry.NewLine(320);
    dry.NewLine(320);
  };
  EXPECT_FALSE(c.WouldBreak([](CXDC& dry) { dry.NewLine(320); }));
  EXPECT_TRUE(c.WouldBreak(twoLines));
  EXPECT_EQ(c.Y(), 3100);
  EXPECT_EQ(c.Page(), 1);
  EXPECT_TRUE(surface.TextsOn(1).empty());
}

// --- grid lines and hairlines ---------------------------------------------------------------

TEST(GridLineTest, ALineIsAtMostAThirdOfACell) {
  const CDemoDoc doc;
  const DesignImage image;
  const CarpetSettings settings;
  PageContext context{.doc = doc, .image = image, .settings = settings, .page = 1,
                      .cellSize = 0, .rowsPerPage = 0, .knotsPerPage = 0, .previewScale = 0,
                      .preview = false, .gridPens = {}, .thinPen = {}, .progress = {}};
  const struct {
    int width;
    double cell;
    int drawn;
  } cases[] = {{50, 200, 50}, {50, 150, 50}, {50, 149, 49}, {50, 40, 13}, {1, 2, 1}, {0, 40, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GridPenFor(Pen{c.width, 7}, c.cell, context).width, c.drawn)
        << c.width << " on " << c.cell;
}

TEST(GridLineTest, AFitToPaperMapOfSmallCellsKeepsItsKnotsVisible) {
  // 800 knots across an A4 page: a cell of 24.7 (0.25 mm), under 0.3 mm.
  DesignImage image;
  image.Create(800, 20, 8);
  image.SetPaletteColorValue(0, MakeColor(200, 0, 0));
  image.RebuildColorCard();
  image.SetXDPM(657);
  image.SetYDPM(657);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  CarpetSettings settings;
  settings.SetSizeWithPaper = 1;
  settings.ShLineColor = 1, settings.ShLineColor2 = 2, settings.ShLineColor3 = 3;
  settings.LineThickness = 1, settings.LineThickness2 = 30, settings.LineThickness3 = 50;
  for (const int width : {RecordingSurface::kA4Width, 3 * RecordingSurface::kA4Width}) {
    PrintEngine engine(*doc, settings);
    engine.StartJob(MakeLayout(kPrintCheckeredMap, *doc, {}));
    engine.Prepare();
    engine.BeginJob();
    RecordingSurface surface(width, RecordingSurface::kA4Height);
    engine.RenderPage(surface, 1);
    const double cell = double(width) / 800;
    int lines[4] = {};
    for (const DrawCall& c : surface.OnPage(1)) {
      if (c.kind != DrawCall::kLine || c.color > 3) continue;
      ++lines[c.color];
      EXPECT_LE(c.penWidth, std::max(1, int(cell / 3))) << "cell " << cell;
    }
    EXPECT_GT(lines[1], 800);
    EXPECT_EQ(lines[2] > 0, cell >= kFiveLinesLeastCell) << "cell " << cell;
    EXPECT_GT(lines[3], 80);
  }
}

TEST(GridLineTest, PreviewLinesAreAtLeastAPixel) {
  // A page 20000 wide shown 800 pixels wide: a pixel is 25 hundredths of a millimetre.
  const struct {
    int width, pixels, drawn;
  } cases[] = {{1, 800, 0}, {24, 800, 0}, {25, 800, 25}, {50, 800, 50}, {1, 20000, 1}, {5, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(PreviewPen(Pen{c.width, 0}, 20000, PreviewPageRect{0, 0, c.pixels, 0}).width, c.drawn)
        << c.width << " at " << c.pixels;
}

TEST(GridLineTest, ThePreviewDrawsTheThinLinesAsHairlinesAndPaperKeepsThem) {
  const auto doc = LongNamedDoc();
  CarpetSettings settings;
  for (const bool previewing : {false, true}) {
    PrintEngine engine(*doc, settings);
    engine.previewing = previewing;
    engine.previewPageRect = {0, 0, 700, 990};
    engine.StartJob(MakeLayout(kPrintCodedMap, *doc, WholeDesignRange(*doc->Background())));
    engine.Prepare();
    engine.BeginJob();
    RecordingSurface surface;
    engine.RenderPage(surface, 1);
    int cells = 0;
    for (const DrawCall& c : surface.OnPage(1))
      if (c.kind == DrawCall::kRectangle) {
        ++cells;
        EXPECT_EQ(c.penWidth, previewing ? 0 : 1);
      }
    EXPECT_EQ(cells, 15);  // the picture's and the frame's boxes, the name, six rows of two
  }
}

// --- settings no page can hold ---------------------------------------------------------------

TEST(PrintLimitsTest, ASettingsFileIsBroughtToTheNearestPrintableValues) {
  CarpetSettings s;
  s.ColumnCountInKodbandi = 10;
  s.FontSize = 5000;
  s.PaletteBoxWidth = 0;
  s.TabSize = -3;
  s.LineThickness3 = 500;
  const std::vector<std::string> changed = LimitPrintSettings(s);
  EXPECT_EQ(changed, (std::vector<std::string>{"FontSize", "ColumnCountInKodbandi", "TabSize",
                                               "PaletteBoxWidth", "Line Thickness3"}));
  EXPECT_EQ(s.ColumnCountInKodbandi, 6);
  EXPECT_EQ(s.FontSize, 180);
  EXPECT_EQ(s.PaletteBoxWidth, 500);
  EXPECT_EQ(s.TabSize, 0);
  EXPECT_EQ(s.LineThickness3, 100);
  const std::string warning = LimitedSettingsWarning(s, changed, false);
  EXPECT_NE(warning.find("FontSize = 180, ColumnCountInKodbandi = 6, TabSize = 0, "
                         "PaletteBoxWidth = 500, Line Thickness3 = 100"),
            std::string::npos)
      << warning;
  EXPECT_EQ(warning.find("nilgo"), std::string::npos);
  EXPECT_EQ(LimitedSettingsWarning(s, changed, true).rfind("این تنظیمات", 0), 0u);

  CarpetSettings defaults;
  EXPECT_TRUE(LimitPrintSettings(defaults).empty()) << "the defaults print as they are";
  EXPECT_EQ(defaults, CarpetSettings());
  EXPECT_EQ(LimitedSettingsWarning(defaults, {}, true), "");
}

TEST(PrintLimitsTest, ANarrowPageTakesFewerCodedMapColumns) {
  // Columns of at least 44 mm with the gap; with tabs, three tab stops and 11 mm more.
  const int cases[][4] = {{6, 28500, 0, 6},    {6, 19800, 0, 4},    {3, 13600, 0, 3},
                          {4, 13600, 0, 3},    {2, 13600, 0, 2},    {10, 40800, 0, 9},
                          {1, 3000, 0, 1},     {4, 19800, 1000, 4}, {4, 19800, 1200, 3},
                          {3, 13600, 1200, 2}, {2, 13600, 2000, 1}, {2, 19800, 2000, 2}};
  for (const auto& [asked, width, tab, columns] : cases)
    EXPECT_EQ(CodedMapColumnsFor(asked, width, tab), columns)
        << asked << " on " << width << " with tabs of " << tab;
}

}  // namespace
}  // namespace nilgo
