// The layout cursor and the steps every printed page shares: columns, wrapping, breaks,
// footer, properties block and the plain picture.
#include "core/imaging/dimensions_dialog.h"
#include "core/model/carpet_words.h"
#include "core/print/print_engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/model/demo_doc.h"
#include "core/print/coded_map_layout.h"
#include "core/print/cxdc.h"
#include "core/print/picture_layout.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"
#include "recording_surface.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DrawCall;
using testing::MakeDesign;
using testing::RecordingSurface;

// Drawing goes to a RecordingSurface of A4 size, and the tests compare the recorded boxes, texts
// and flags, in hundredths of a millimetre. The CXDC tests move the cursor directly and check
// where it lands. The PrintEngine tests run a job through StartJob, Prepare and, for carpets,
// BeginJob before RenderPage, then read the calls back by page. For a coded map the page count is
// read only after a first RenderPage, which lays out the job.
constexpr int W = RecordingSurface::kA4Width;
constexpr int H = RecordingSurface::kA4Height;
// With H at 29703 this is 28384. A line whose top reaches it goes to the next column or page, so
// 28383 is the last position that stays.
constexpr int kLowestLine = H - 1319;  // bottom (H - 900) less the 419 kept free

// The density is in knots per metre and is applied to both axes. The default gives 657 × 0.07 =
// 45.99, shown as 46 rows in 7 cm.
std::unique_ptr<CDemoDoc> MakeDoc(DesignImage image, int density = 657) {
  image.SetXDPM(density);
  image.SetYDPM(density);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  doc->carpetName = "قالی نمونه";
  return doc;
}

// --- CXDC ---------------------------------------------------------------------------------

TEST(CxdcTest, ColumnsSplitThePageWithIntegerDivision) {
  RecordingSurface surface;
  CXDC c(surface, 1);
  struct {
    int n, column, left, right;
  } cases[] = {
      {1, 0, 0, 20591},       // W - 400
      {2, 0, 0, 10095},       // 20991 / 2 = 10495
      {2, 1, 10495, 20590},   // 1 × 20991 / 2
      {3, 1, 6997, 13594},    // 20991 / 3 = 6997
      {3, 2, 13994, 20591},   // 2 × 20991 / 3
      {10, 9, 18891, 20590},  // 9 × 20991 / 10 = 18891; 20991 / 10 = 2099
  };
  // The right edge is the column's left plus W / n less a gap of 400: for the second of three
  // columns, 6997 + 6997 - 400 = 13594.
  for (const auto& k : cases) {
    // SetColumns has to return the cursor to column 0, since NextColumn counts on from the current
    // column and the cases share one cursor.
    c.SetColumns(1, k.n);
    if (k.column) c.NextColumn(k.column);
    EXPECT_EQ(c.Left(), k.left) << k.n << " columns";
    EXPECT_EQ(c.Right(), k.right) << k.n << " columns";
    EXPECT_EQ(c.Bottom(), H - 900);
    EXPECT_EQ(c.X(), k.left);
  }
  // More columns than the maximum are cut down to it, not refused.
  c.SetColumns(1, 25);
  EXPECT_EQ(c.ColumnCount(), CXDC::kMaxColumns);
}

TEST(CxdcTest, NewLineBreaksToTheNextColumnThenTheNextPage) {
  RecordingSurface surface;
  CXDC one(surface, 1);
  one.MakeFont(0, 80);
  one.SetColumns(1, 1);
  // NewLine takes a distance to move down, not a position; from the top the two happen to be the
  // same.
  one.NewLine(kLowestLine - 1);
  EXPECT_EQ(one.Page(), 1);
  EXPECT_EQ(one.Y(), kLowestLine - 1);
  one.NewLine(1);  // reaches H - 1319: the next page, at its top
  EXPECT_EQ(one.Page(), 2);
  EXPECT_EQ(one.MaxPage(), 2);
  EXPECT_EQ(one.Y(), 0);
  EXPECT_EQ(one.X(), 0);

  CXDC two(surface, 1);
  // Set before SetColumns, after which the cursor already stands at this height.
  two.firstPageTop = 5550;
  two.SetColumns(1, 2);
  EXPECT_EQ(two.Y(), 5550);
  // 5550 + (28384 - 5550) lands exactly on the limit, which is enough to break.
  two.NewLine(kLowestLine - 5550);  // right column of page 1 first, at page 1's top
  EXPECT_EQ(two.Page(), 1);
  EXPECT_EQ(two.Column(), 1);
  EXPECT_EQ(two.Y(), 5550);
  EXPECT_EQ(two.X(), 10495);
  two.NewLine(kLowestLine - 5550);  // then the left column of page 2, at the very top
  EXPECT_EQ(two.Page(), 2);
  EXPECT_EQ(two.Column(), 0);
  // firstPageTop applies to page 1 only; on later pages the columns begin at 0.
  EXPECT_EQ(two.Y(), 0);
}

TEST(CxdcTest, AdvanceWrapsByTheSelectedFontsLineAndBreaksAtTheBottom) {
  RecordingSurface surface;
  CXDC c(surface, 1);
  c.MakeFont(0, 80);   // "O" is 160 × 320
  c.MakeFont(3, 140);  // 280 × 560
  EXPECT_EQ(c.CharWidth(0), 160);
  EXPECT_EQ(c.LineHeight(3), 560);
  c.SelectFont(0);
  c.SetColumns(1, 2);
  // AdvanceX returns whether it wrapped. 10094 is still inside the column, and one step more
  // reaches the right edge, which already counts as full.
  EXPECT_FALSE(c.AdvanceX(10094));
  EXPECT_TRUE(c.AdvanceX(1));  // x = 10095, the right edge
  EXPECT_EQ(c.Y(), 320);
  EXPECT_EQ(c.X(), 0);
  c.SelectFont(3);
  // The cursor moves from 320 to 27824. One more line of font 3 gives 27824 + 560 = 28384, the
  // limit, so the wrap below must change column. With font 0's 320 it would have stayed in this
  // one.
  c.NewLine(kLowestLine - 320 - 560);
  // The distance past the edge is dropped: the new line starts at the column's left, not part of
  // the way in.
  EXPECT_TRUE(c.AdvanceX(20000));
  EXPECT_EQ(c.Column(), 1);
  EXPECT_EQ(c.Y(), 0);
  EXPECT_EQ(c.X(), 10495);
}

TEST(CxdcTest, TabsGoToTheNextMultipleFromTheColumnsLeft) {
  RecordingSurface surface;
  CXDC c(surface, 1);
  c.SetColumns(1, 2);
  c.NextColumn(1);  // left 10495
  c.TabTo(1200);
  EXPECT_EQ(c.X(), 10495 + 1200);
  // A cursor already on a multiple still moves on to the next one, so two tabs in a row never land
  // on the same place.
  c.TabTo(1200);
  EXPECT_EQ(c.X(), 10495 + 2400);
  // SetX counts from the column's left edge, so this is 10495 + 2401, just past the second tab
  // stop.
  c.SetX(2401);
  c.TabTo(1200);
  EXPECT_EQ(c.X(), 10495 + 3600);
}

TEST(CxdcTest, APieceWiderThanTheRestOfTheLineMovesWholeAfterTheIndent) {
  RecordingSurface surface;
  surface.BeginPage(1);
  CXDC c(surface, 1);
  c.MakeFont(0, 80);
  c.SetColumns(1, 2);
  // The indent applies to lines begun by wrapping: the long piece starts at 1200 on the second
  // line, and "KL" follows at 1200 + 1600 = 2800.
  c.indent = 1200;
  c.SetX(9000);
  c.PrintText("ABCDEFGHIJ");  // 1600 wide; 10600 would pass the right edge 10095
  c.PrintText("KL");
  const auto texts = surface.TextsOn(1);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "ABCDEFGHIJ");
  EXPECT_EQ(texts[0].box.left, 1200);
  EXPECT_EQ(texts[0].box.top, 320);
  EXPECT_EQ(texts[1].box.left, 2800);
  EXPECT_EQ(texts[1].box.top, 320);
}

TEST(CxdcTest, DrawsOnlyOnTheTargetPageButMovesTheSameOnEvery) {
  RecordingSurface surface;
  surface.BeginPage(2);
  // The second argument is the target page. The cursor still starts on page 1 and walks through
  // the others, which lets a page be drawn alone with the same positions.
  CXDC c(surface, 2);
  c.MakeFont(0, 80);
  c.SetColumns(1, 1);
  c.PrintText("one");
  c.DrawLine(0, 0, 10, 10);
  // The argument is a number of pages to move, so this leads to page 2 and the later call with 2
  // leads to page 4.
  c.NextPage(1);
  c.PrintText("two");
  c.PrintHere("here");
  c.NextPage(2);
  c.PrintText("four");
  EXPECT_EQ(c.MaxPage(), 4);
  const auto texts = surface.TextsOn(2);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "two");
  EXPECT_EQ(texts[1].text, "here");
  // "two" is three characters of 160, so the next text begins at 480.
  EXPECT_EQ(texts[1].box.left, 480);
  // Counting every kind of call shows that the line drawn on page 1 was left out too.
  EXPECT_EQ(surface.OnPage(2).size(), 2u);
}

// --- per-page procedure -------------------------------------------------------------------

DesignImage TallDesign(int rows) {
  // Three colours in unbroken runs of two knots, so each colour needs just one run in a row.
  std::vector<std::string> grid(size_t(rows), "001122");
  DesignImage image;
  image.Create(6, rows, 8);
  image.SetPaletteColorValue(0, MakeColor(200, 0, 0));
  image.SetPaletteColorValue(1, MakeColor(0, 200, 0));
  image.SetPaletteColorValue(2, MakeColor(0, 0, 200));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 6; ++x) image.RawRow(y)[x] = uint8_t(grid[size_t(y)][size_t(x)] - '0');
  image.RebuildColorCard();
  return image;
}

// Returns the top of the first fill or plain text, or -1 when there is none. Text boxes are passed
// over, because the footer is recorded ahead of the rows and would give H - 500 instead.
int FirstTop(const std::vector<DrawCall>& calls) {
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::kFill || c.kind == DrawCall::kText) return c.box.top;
  return -1;
}

TEST(PrintEngineTest, PropertiesBlockPutsPageOnesContentAt5550AndLaterPagesAtTheTop) {
  // Each row takes a heading and three colour lines, 4 × 560 = 2240, so sixty rows cannot fit on
  // one page.
  auto doc = MakeDoc(TallDesign(60));
  CarpetSettings settings;
  settings.DasteRaj = 200;  // one group: the rows run on from page to page
  settings.ColumnCountInKodbandi = 1;
  PrintEngine engine(*doc, settings);
  engine.StartJob(std::make_unique<CodedMapLayout>(CodedMapRange{1, 60, 1, 6}));
  engine.Prepare();
  engine.BeginJob();
  RecordingSurface surface;
  engine.RenderPage(surface, 1);
  ASSERT_GE(engine.PageCount(), 2);
  engine.RenderPage(surface, 2);
  engine.EndJob();

  // Page 1: the picture box, the table, the frame box, then the first row at 55.5 mm.
  const auto page1 = surface.OnPage(1);
  std::vector<DrawCall> rectangles;
  for (const DrawCall& c : page1)
    if (c.kind == DrawCall::kRectangle) rectangles.push_back(c);
  // The picture box, the carpet's name, six pairs of label and value, and the frame box.
  ASSERT_EQ(rectangles.size(), 1u + 1 + 12 + 1);
  EXPECT_EQ(rectangles[0].box, (PageRect{0, 0, 5000, 4550}));
  EXPECT_EQ(rectangles[1].box, (PageRect{5150, 0, 9950, 600}));
  // In each pair the label cell on the right is drawn before the value cell on the left. Pairs
  // follow every 650, so the sixth begins at 650 + 5 × 650 = 3900, the top of rectangle 13.
  EXPECT_EQ(rectangles[2].box, (PageRect{7950, 650, 9950, 1250}));
  EXPECT_EQ(rectangles[3].box, (PageRect{5150, 650, 7800, 1250}));
  EXPECT_EQ(rectangles[13].box, (PageRect{5150, 3900, 7800, 4500}));
  EXPECT_EQ(rectangles[14].box, (PageRect{10100, 0, W, 4550}));
  int firstRow = -1;
  for (const DrawCall& c : page1)
    if (c.kind == DrawCall::kFill) {
      firstRow = c.box.top;
      break;
    }
  EXPECT_EQ(firstRow, 5550);
  EXPECT_EQ(FirstTop(surface.OnPage(2)), 0);
  for (const DrawCall& c : surface.OnPage(2)) EXPECT_NE(c.kind, DrawCall::kRectangle);
}

TEST(PrintEngineTest, PropertiesTableHoldsTheCarpetsFigures) {
  // 600 × 400 knots at 657 per metre: 91 × 60 cm, 46 rows in 7 cm, 20 sections of 12000.
  DesignImage image;
  image.Create(600, 400, 8);
  image.SetPaletteColorValue(0, MakeColor(1, 2, 3));
  image.SetPaletteColorValue(1, MakeColor(4, 5, 6));
  // A single knot of the second colour is enough to make the colour count 2.
  image.RawRow(0)[0] = 1;
  image.RebuildColorCard();
  auto doc = MakeDoc(std::move(image));
  CarpetSettings settings;
  settings.CarpetCount = 3;
  PrintEngine engine(*doc, settings);
  // Only row 1 is printed, yet the table must describe the whole design of 600 × 400 knots.
  engine.StartJob(std::make_unique<CodedMapLayout>(CodedMapRange{1, 1, 1, 600}));
  engine.Prepare();
  engine.BeginJob();
  RecordingSurface surface;
  engine.RenderPage(surface, 1);

  std::vector<std::string> cells;
  // The picture keeps 100 clear of its 5000 × 4550 box on each side. At a height of 3200 it leaves
  // 4550 - 3200 = 1350, half of it above, hence the top at 675.
  PageRect picture{};
  for (const DrawCall& c : surface.OnPage(1)) {
    // These flags pick out the table's cells; the frame text and the footer are aligned right.
    if (c.kind == DrawCall::kTextBox && c.flags == (kAlignCenter | kVCenter)) {
      cells.push_back(c.text);
      EXPECT_EQ(c.fontSize, 120);
    }
    if (c.kind == DrawCall::kImage) picture = c.box;
  }
  // Values carry this mark in front, labels do not. The size in centimetres is cut, not rounded:
  // 400 knots at 657 per metre are 60.9 cm and print as 60.
  const std::string e = kRightToLeftEmbedding;
  // clang-format off
  const std::vector<std::string> expected = {
      "قالی نمونه",
      kColorCountLabel, e + "2",
      kSectionsLabel, e + " 20",
      kDimensionsFrameLabel, e + "91 * 60 ",
      kRowsPer7CmLabel, e + "46 ",
      kKnotWord, e + "600 * 400",
      kCarpetCountLabel, e + "3",
  };
  // clang-format on
  EXPECT_EQ(cells, expected);
  // 400 × 4800 < 600 × 4350: full width, height 400 × 4800 ÷ 600 = 3200, centred.
  EXPECT_EQ(picture, (PageRect{100, 675, 4900, 3875}));
}

TEST(PrintEngineTest, FrameBoxHoldsTheTextBeforeTheMapWithItsLineBreaks) {
  auto doc = MakeDoc(TallDesign(2));
  CarpetSettings settings;
  // Both kinds of break are mixed on purpose: "&" and CR LF must each become a single newline.
  settings.CodingAd = u"یک&دو\r\nسه";
  PrintEngine engine(*doc, settings);
  engine.StartJob(std::make_unique<CodedMapLayout>(CodedMapRange{1, 2, 1, 6}));
  engine.Prepare();
  // The text is ready after Prepare, before the job begins or a page is drawn.
  EXPECT_EQ(engine.FrameText(), "یک\nدو\nسه");
  engine.BeginJob();
  RecordingSurface surface;
  engine.RenderPage(surface, 1);
  bool found = false;
  for (const DrawCall& c : surface.OnPage(1))
    if (c.kind == DrawCall::kTextBox && c.text == "یک\nدو\nسه") {
      found = true;
      // The frame's rectangle runs from 10100 to W; the text keeps 100 clear of it on both sides.
      EXPECT_EQ(c.box, (PageRect{10200, 0, W - 100, 4550}));
      EXPECT_EQ(c.flags, kAlignRight | kWordWrap);
    }
  EXPECT_TRUE(found);
}

TEST(PrintEngineTest, FooterShowsTheRenderedPageWhateverTheOrder) {
  auto doc = MakeDoc(TallDesign(30));
  CarpetSettings settings;
  settings.DasteRaj = 1;  // one page per row
  PrintEngine engine(*doc, settings);
  engine.versionText = "1.0";
  engine.StartJob(std::make_unique<CodedMapLayout>(CodedMapRange{1, 30, 1, 6}));
  engine.Prepare();
  engine.BeginJob();
  RecordingSurface surface;
  engine.RenderPage(surface, 12);  // the first rendering runs the whole job
  EXPECT_EQ(engine.PageCount(), 30);  // no empty page follows the last row
  const auto page12 = surface.OnPage(12);
  ASSERT_GE(page12.size(), 2u);
  const std::string footer = FormatText(kFooterFormat, kRightToLeftEmbedding, 12, "قالی نمونه",
                                        Utf16ToUtf8(settings.CodingDownAd).c_str());
  // The footer is recorded before the page's rows, with the version text right after it.
  EXPECT_EQ(page12[0].text, footer);
  EXPECT_NE(page12[0].text.find(" 12 "), std::string::npos);
  // The footer starts at H - 500, below the columns' bottom at H - 900, so rows cannot run into
  // it.
  EXPECT_EQ(page12[0].box, (PageRect{0, H - 500, W - 1000, H}));
  EXPECT_EQ(page12[0].flags, kAlignRight);
  EXPECT_EQ(page12[0].fontSize, 80);
  EXPECT_EQ(page12[1].text, "NK 1.0");
  EXPECT_EQ(page12[1].box, (PageRect{0, H - 500, 2000, H}));
  // Row 12 is the only row of page 12.
  const auto texts = surface.TextsOn(12);
  // TextsOn leaves out the footer's text boxes, so its first entry is the row number in the
  // heading.
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, MarkedNumber(12));
}

TEST(PrintEngineTest, AJobThatFitsOnePageHasOnePage) {
  auto doc = MakeDoc(TallDesign(3));
  CarpetSettings settings;
  PrintEngine engine(*doc, settings);
  engine.StartJob(std::make_unique<CodedMapLayout>(CodedMapRange{1, 3, 1, 6}));
  engine.Prepare();
  engine.BeginJob();
  RecordingSurface surface;
  engine.RenderPage(surface, 1);
  EXPECT_EQ(engine.PageCount(), 1);
  // Rendering the same page again must not add to the page count.
  engine.RenderPage(surface, 1);
  EXPECT_EQ(engine.PageCount(), 1);
}

TEST(PrintEngineTest, PlainPictureFillsThePageFromItsCornerAt500) {
  auto doc = MakeDoc(TallDesign(3));  // 6 × 3 knots: wider than the page's shape
  CarpetSettings settings;
  PrintEngine engine(*doc, settings);
  engine.StartJob(std::make_unique<PictureLayout>());
  EXPECT_EQ(engine.PrintKind(), kPrintPicture);
  engine.Prepare();
  EXPECT_EQ(engine.FrameText(), "");
  engine.BeginJob();
  RecordingSurface surface;
  engine.RenderPage(surface, 1);
  EXPECT_EQ(engine.PageCount(), 1);
  std::vector<DrawCall> images;
  for (const DrawCall& c : surface.OnPage(1)) {
    EXPECT_NE(c.kind, DrawCall::kRectangle);  // no properties block
    if (c.kind == DrawCall::kImage) images.push_back(c);
  }
  ASSERT_EQ(images.size(), 1u);
  // 3 × 20491 < 6 × 28703: width W - 500, height 3 × 20491 ÷ 6.
  EXPECT_EQ(images[0].box, (PageRect{500, 500, 20491, 10245}));
  // A tall picture is limited by height instead: 3 × 28703 < 6 × 20491, so the bottom is H - 1000
  // and the right edge 3 × 28703 ÷ 6 = 14351, cut to a whole number.
  EXPECT_EQ(PicturePlace(3, 6, W, H), (PageRect{500, 500, 14351, 28703}));
}

TEST(PrintEngineTest, APictureWithoutPaletteIsNotACarpet) {
  DesignImage photo;
  // A 24-bit image stores colours directly and has no palette, so the page carries the notice as
  // its first call instead of the picture.
  photo.Create(4, 4, 24);
  auto doc = MakeDoc(std::move(photo));
  CarpetSettings settings;
  PrintEngine engine(*doc, settings);
  engine.StartJob(std::make_unique<PictureLayout>());
  engine.Prepare();
  RecordingSurface surface;
  engine.RenderPage(surface, 1);
  const auto calls = surface.OnPage(1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].text, kNotACarpetText);
}

TEST(PrintFormatTest, MarksAndLineBreaks) {
  EXPECT_EQ(MarkedNumber(37), "\u200F37");
  EXPECT_EQ(FormatText(kKnotCountFormat, kRightToLeftMark, 6), "(\u200F6گره)");
  EXPECT_EQ(FormatText(kRowHeightFormat, kRightToLeftMark, 5.63), "\u200F  5.6");
  // CR LF counts as one break, so the four are "&", CR LF, LF and the closing "&", which leaves an
  // empty last line.
  const BrokenText t = BreakLines("a&b\r\nc\nd&");
  EXPECT_EQ(t.text, "a\nb\nc\nd\n");
  EXPECT_EQ(t.breaks, 4);
}

}  // namespace
}  // namespace nilgo
