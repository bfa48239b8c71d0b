// The checkered and the traditional maps: cell size and tiling, symbols and their colours, the
// three grades of grid lines counted from the design's bottom-left knot, and rows that wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/print/checkered_map_layout.h"
#include "core/print/print_engine.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"
#include "recording_surface.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DrawCall;
using testing::RecordingSurface;

constexpr uint32_t kPen1 = 0x0A0A0A, kPen2 = 0x0000FF, kPen3 = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;
const std::string kRle = "\u202B";

// A design of width × height knots, every knot the index its function gives.
template <typename F>
std::unique_ptr<CDemoDoc> MakeDoc(int width, int height, int density, F indexAt,
                                  std::vector<uint32_t> colors) {
  DesignImage image;
  image.Create(width, height, 8);
  for (size_t i = 0; i < colors.size(); ++i) image.SetPaletteColorValue(int(i), colors[i]);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.RawRow(y)[x] = uint8_t(indexAt(x, y));
  image.SetXDPM(density);
  image.SetYDPM(density);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  return doc;
}

CarpetSettings MapSettings() {
  CarpetSettings s;
  s.ShowColors = 1;
  s.ShowNumbers = 1;
  s.SetSizeWithPaper = 0;
  s.ShLineColor = int32_t(kPen1);
  s.ShLineColor2 = int32_t(kPen2);
  s.ShLineColor3 = int32_t(kPen3);
  return s;
}

// Renders the pages of a job of the layout, in the order given, into one recording.
template <typename Layout>
int Render(const CDemoDoc& doc, const CarpetSettings& s, RecordingSurface& surface,
           std::vector<int> pages, bool preview = false, int previewWidth = 0) {
  PrintEngine engine(doc, s);
  engine.StartJob(std::make_unique<Layout>());
  engine.previewing = preview;
  engine.previewPageRect = {0, 0, previewWidth, 0};
  engine.Prepare();
  engine.BeginJob();
  for (int p : pages) engine.RenderPage(surface, p);
  engine.EndJob();
  return engine.PageCount();
}

std::vector<DrawCall> Of(const std::vector<DrawCall>& calls, DrawCall::Kind kind,
                         uint32_t color) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.kind == kind && c.color == color) out.push_back(c);
  return out;
}
std::vector<DrawCall> Of(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}
// The cells' symbols: centred on a point, unlike the footer's boxes and the row headings.
std::vector<DrawCall> SymbolsOn(const std::vector<DrawCall>& calls) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::kText && c.flags == kAlignCenter) out.push_back(c);
  return out;
}
bool Horizontal(const DrawCall& c) { return c.box.top == c.box.bottom; }

// --- checkered map: geometry ------------------------------------------------------------------

TEST(CheckeredMap, HundredKnotsAt571PerMetreOnA190mmPage) {
  const double d = 100000.0 / 571;
  EXPECT_NEAR(d, 175.1, 0.05);
  EXPECT_NEAR(19000 / d, 108.5, 0.05);
  auto doc = MakeDoc(100, 30, 571, [](int x, int) { return x % 2; }, {0x3050A0, 0xA0C0E0});
  RecordingSurface surface(19000, 29703);
  EXPECT_EQ(Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {1}), 1);
  const auto calls = surface.OnPage(1);
  // Knot columns 0..108 of the page: 100 of the design, then white cells with grid lines.
  std::vector<int> verticals;
  for (const DrawCall& c : Of(calls, DrawCall::kLine, kPen1))
    if (!Horizontal(c)) verticals.push_back(c.box.left);
  ASSERT_EQ(verticals.size(), 109u);
  EXPECT_EQ(verticals.back(), int(108 * d));
  // The bottom row's cells: the design's 100 in their colours, then white ones to the page's
  // edge, which cuts the last of them; the top row is cut by the page's top.
  const int bottom = int(((29703 - 500) / d) * d);
  const auto blocks = Of(calls, DrawCall::kPixels);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].clip, (PageRect{0, 0, 19000, bottom}));
  EXPECT_LT(blocks[0].box.top, 0);
  std::vector<DrawCall> bottomRow;
  for (const DrawCall& c : surface.PixelFillsOn(1))
    if (c.box.bottom == bottom) bottomRow.push_back(c);
  ASSERT_EQ(bottomRow.size(), 109u);
  for (int k = 0; k < 109; ++k) {
    EXPECT_EQ(bottomRow[size_t(k)].color, k >= 100 ? kWhite : k % 2 ? 0xA0C0E0u : 0x3050A0u) << k;
    EXPECT_NEAR(bottomRow[size_t(k)].box.left, int(k * d), 1) << k;
    EXPECT_NEAR(bottomRow[size_t(k)].box.top, int(bottom - d), 1) << k;
  }
  EXPECT_EQ(bottomRow.back().box.right, 19000);
  // Symbols only on the design's knots: every knot starts a run here, 100 a row.
  int symbolsInBottomRow = 0;
  for (const DrawCall& c : SymbolsOn(calls))
    if (c.box.top > bottom - 2 * d && c.box.top < bottom) {
      ++symbolsInBottomRow;
      EXPECT_LT(c.box.left, int(100 * d));
    }
  EXPECT_EQ(symbolsInBottomRow, 100);
}

TEST(CheckeredMap, SetSizeWithPaperGivesOnePageOfSquareCells) {
  const struct {
    int w, h;
  } designs[] = {{300, 500}, {1200, 90}, {7, 3}};
  for (const auto& k : designs) {
    auto doc = MakeDoc(k.w, k.h, 400, [](int x, int y) { return (x + y) % 2; },
                       {0x101010, 0xF0F0F0});
    CarpetSettings s = MapSettings();
    s.SetSizeWithPaper = 1;
    RecordingSurface surface;
    EXPECT_EQ(Render<CheckeredMapLayout>(*doc, s, surface, {1}), 1) << k.w << "x" << k.h;
    const int W = RecordingSurface::kA4Width, H = RecordingSurface::kA4Height;
    const double d = std::min(double(W) / k.w, double(H - 500) / k.h);
    // A checkerboard: every fill is one cell, as wide as it is high (up to the truncation of
    // its two edges).
    // Rows above the design, on a page taller than the design, are white.
    int designCells = 0;
    for (const DrawCall& c : surface.PixelFillsOn(1)) {
      if (c.color == kWhite) continue;
      ++designCells;
      EXPECT_NEAR(c.box.Width(), d, 1.0);
      EXPECT_NEAR(c.box.Height(), d, 1.0);
    }
    EXPECT_EQ(designCells, k.w * k.h) << k.w << "x" << k.h;
    // The design's top row and right column end within the page.
    const auto lines = Of(surface.OnPage(1), DrawCall::kLine, kPen1);
    ASSERT_FALSE(lines.empty());
    for (const DrawCall& c : lines) {
      EXPECT_LE(c.box.right, W);
      EXPECT_LE(std::max(c.box.top, c.box.bottom), H - 500);
    }
  }
}

TEST(CheckeredMap, PagesRunAlongTheBottomStripFirst) {
  const struct {
    int page, x0, y0;
  } cases[] = {{1, 0, 0}, {2, 119, 0}, {3, 0, 166}, {4, 119, 166}};
  // 200 × 300 knots at 571 on A4: 119.9 knots and 166.7 rows a page, 2 × 2 pages.
  const double d = 100000.0 / 571;
  for (const auto& k : cases) {
    const CheckeredBlock b = CheckeredBlockOf(200, 300, 20991 / d, 29203 / d, k.page);
    EXPECT_EQ(b.pagesAcross, 2);
    EXPECT_EQ(b.pagesUp, 2);
    EXPECT_EQ(b.x0, k.x0) << k.page;
    EXPECT_EQ(b.y0, k.y0) << k.page;
  }
}

// --- checkered map: grid lines --------------------------------------------------------------

// The offsets k of the horizontal lines of a pen on a page of rows × 100 units.
std::vector<int> HorizontalOffsets(const std::vector<DrawCall>& calls, uint32_t pen, int rows) {
  std::vector<int> out;
  for (const DrawCall& c : Of(calls, DrawCall::kLine, pen))
    if (Horizontal(c)) out.push_back(rows - c.box.top / 100);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CheckeredMap, FiveAndTenLinesCountFromTheDesignsBottomLeftKnot) {
  // 1000 knots a metre: d = 100; a page 10500 high holds exactly 100 rows above the footer.
  // Page 2 of a 20-row-per-page job starts at row 20, page 3 of a 23-row one at row 46.
  const struct {
    int pageHeight, rowsPerPage, page;
    std::vector<int> fives, tens;
  } cases[] = {
      {2500, 20, 2, {5, 10, 15}, {10}},  // y0 = 20: the first line at 5, not at the bottom
      {2800, 23, 3, {4, 9, 14, 19}, {4, 14}},  // y0 = 46
      {2800, 23, 1, {5, 10, 15, 20}, {10, 20}},
  };
  for (const auto& k : cases) {
    auto doc = MakeDoc(10, 80, 1000, [](int, int) { return 0; }, {0x808080});
    RecordingSurface surface(1000, k.pageHeight);
    Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {k.page});
    const auto calls = surface.OnPage(k.page);
    EXPECT_EQ(HorizontalOffsets(calls, kPen2, k.rowsPerPage), k.fives) << k.page;
    EXPECT_EQ(HorizontalOffsets(calls, kPen3, k.rowsPerPage), k.tens) << k.page;
    EXPECT_EQ(HorizontalOffsets(calls, kPen1, k.rowsPerPage).size(), size_t(k.rowsPerPage));
  }
}

TEST(CheckeredMap, VerticalFiveAndTenLinesCountFromTheDesignsLeftKnot) {
  // d = 100 on a page 700 wide: 7 knots a page across, so page 2 starts at column 7 and page
  // 3 at column 14, while both start at row 0.
  const struct {
    int page;
    std::vector<int> fives, tens;
  } cases[] = {
      {1, {5}, {}},
      {2, {3}, {3}},   // x0 = 7: the line after column 10
      {3, {1, 6}, {6}},  // x0 = 14: after columns 15 and 20
  };
  for (const auto& k : cases) {
    auto doc = MakeDoc(30, 10, 1000, [](int, int) { return 0; }, {0x808080});
    RecordingSurface surface(700, 2500);
    Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {k.page});
    auto verticals = [&](uint32_t pen) {
      std::vector<int> out;
      for (const DrawCall& c : Of(surface.OnPage(k.page), DrawCall::kLine, pen))
        if (!Horizontal(c)) out.push_back(c.box.left / 100);
      std::sort(out.begin(), out.end());
      return out;
    };
    EXPECT_EQ(verticals(kPen2), k.fives) << k.page;
    EXPECT_EQ(verticals(kPen3), k.tens) << k.page;
    EXPECT_EQ(verticals(kPen1).size(), 7u);
  }
}

TEST(CheckeredMap, SmallPreviewKeepsOnlyTheTenLinesAndDotsForSymbols) {
  auto doc = MakeDoc(40, 40, 1000, [](int x, int) { return x / 3 % 2; }, {0x202020, 0xE0E0E0});
  RecordingSurface surface(2000, 2500);  // 20 knots across: 5 preview pixels a knot at 100
  Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {1}, true, 100);
  const auto calls = surface.OnPage(1);
  EXPECT_TRUE(Of(calls, DrawCall::kLine, kPen1).empty());
  EXPECT_TRUE(Of(calls, DrawCall::kLine, kPen2).empty());
  EXPECT_FALSE(Of(calls, DrawCall::kLine, kPen3).empty());
  EXPECT_TRUE(SymbolsOn(calls).empty());
  // The dots: white on the dark colour, black on the light one, centred in their cells.
  EXPECT_FALSE(Of(calls, DrawCall::kFill, kWhite).empty());
  // At 6 pixels a knot, or on paper, every line and symbol is there.
  for (const auto& [preview, width] : {std::pair{true, 120}, std::pair{false, 100}}) {
    RecordingSurface paper(2000, 2500);
    Render<CheckeredMapLayout>(*doc, MapSettings(), paper, {1}, preview, width);
    EXPECT_FALSE(Of(paper.OnPage(1), DrawCall::kLine, kPen1).empty());
    EXPECT_FALSE(SymbolsOn(paper.OnPage(1)).empty());
  }
}

// --- symbols --------------------------------------------------------------------------------

TEST(CheckeredMap, SymbolsAndTheirSlots) {
  DesignImage image = testing::MakeDesign({"0"}, {0x00FF00});
  image.SetColorName(0, u"Green");
  image.SetColorName(3, u"ب");
  EXPECT_EQ(CellSymbol(image, 0), "G");
  EXPECT_EQ(CellSymbol(image, 3), "ب");
  EXPECT_EQ(CellSymbol(image, 11), "12");
  EXPECT_EQ(CellSymbol(image, 122), "123");
  EXPECT_EQ(CellSymbolSlot("G"), kFontCell1);
  EXPECT_EQ(CellSymbolSlot("ب"), kFontCell1);
  EXPECT_EQ(CellSymbolSlot("12"), kFontCell2);
  EXPECT_EQ(CellSymbolSlot("123"), kFontCell3);

  // Drawn: "G" a third of the cell size high, "12" a quarter, each after U+202B.
  auto doc = MakeDoc(2, 1, 1000, [](int x, int) { return x == 0 ? 0 : 11; },
                     std::vector<uint32_t>(12, 0xC0C0C0));
  doc->Background()->SetColorName(0, u"Gold");
  RecordingSurface surface(1000, 1500);
  Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {1});
  const auto texts = SymbolsOn(surface.OnPage(1));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, kRle + "G");
  EXPECT_EQ(texts[0].fontSize, 100 / 3);
  EXPECT_EQ(texts[1].text, kRle + "12");
  EXPECT_EQ(texts[1].fontSize, 100 / 4);
}

TEST(CheckeredMap, DarkColourRuleAt150) {
  const struct {
    uint32_t fill, symbol;
  } cases[] = {
      {MakeColor(50, 50, 49), kWhite},
      {MakeColor(50, 50, 50), kBlack},
      {MakeColor(0, 0, 0), kWhite},
      {MakeColor(149, 0, 0), kWhite},
      {MakeColor(0, 0, 150), kBlack},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(SymbolColor(k.fill), k.symbol) << std::hex << k.fill;
    auto doc = MakeDoc(1, 1, 1000, [](int, int) { return 0; }, {k.fill});
    RecordingSurface surface(1000, 1500);
    Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {1});
    const auto texts = SymbolsOn(surface.OnPage(1));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, k.symbol);
  }
}

TEST(CheckeredMap, WithoutColoursCellsAreWhiteAndSymbolsBlack) {
  auto doc = MakeDoc(4, 2, 1000, [](int x, int) { return x; },
                     {0x000000, 0x101010, 0x202020, 0x303030});
  CarpetSettings s = MapSettings();
  s.ShowColors = 0;
  RecordingSurface surface(1000, 1500);
  Render<CheckeredMapLayout>(*doc, s, surface, {1});
  const auto calls = surface.OnPage(1);
  const auto cells = surface.PixelFillsOn(1);
  ASSERT_EQ(cells.size(), 10u * 10u);
  for (const DrawCall& c : cells) EXPECT_EQ(c.color, kWhite);
  const auto texts = SymbolsOn(calls);
  EXPECT_EQ(texts.size(), 8u);
  for (const DrawCall& c : texts) EXPECT_EQ(c.color, kBlack);
}

TEST(CheckeredMap, SymbolMarksEveryRunAndThePagesLeftEdge) {
  // Row "0011100" on pages 5 knots wide: symbols at 0 and 2 on page 1, at 5 on page 2 (its
  // left edge, though the run began on page 1), and none for the white cells after 7.
  auto doc = MakeDoc(7, 1, 1000, [](int x, int) { return x >= 2 && x <= 4 ? 1 : 0; },
                     {0xC0C0C0, 0xE0E0E0});
  RecordingSurface surface(500, 1500);
  EXPECT_EQ(Render<CheckeredMapLayout>(*doc, MapSettings(), surface, {2, 1}), 2);
  std::vector<int> page1, page2;
  for (const DrawCall& c : SymbolsOn(surface.OnPage(1))) page1.push_back(c.box.left);
  for (const DrawCall& c : SymbolsOn(surface.OnPage(2))) page2.push_back(c.box.left);
  EXPECT_EQ(page1, (std::vector<int>{50, 250}));  // the centres of cells 0 and 2
  EXPECT_EQ(page2, (std::vector<int>{50}));
  // Page 2's cells past the design are white, with grid lines over them.
  std::vector<uint32_t> fills;
  std::vector<int> lefts;
  for (const DrawCall& c : surface.PixelFillsOn(2))
    if (c.box.bottom == 1000) {  // the design's row, at the page's bottom
      fills.push_back(c.color);
      lefts.push_back(c.box.left);
    }
  EXPECT_EQ(fills, (std::vector<uint32_t>{0xC0C0C0, 0xC0C0C0, kWhite, kWhite, kWhite}));
  EXPECT_EQ(lefts, (std::vector<int>{0, 100, 200, 300, 400}));
  EXPECT_EQ(Of(surface.OnPage(2), DrawCall::kLine, kPen1).size(), size_t(10 + 5));
}

// --- traditional map ------------------------------------------------------------------------

TEST(TraditionalMap, WideRowsWrapAndTheNextHeadingFollowsAfterTwoCells) {
  // d = 100 at 1000 knots a metre; on A4 a line holds cells while x ≤ W − 500 = 20491: 205.
  auto doc = MakeDoc(250, 2, 1000, [](int x, int) { return x / 10 % 2; }, {0x000000, 0xFFFFFF});
  CarpetSettings s = MapSettings();
  s.RajName = u"رج";
  RecordingSurface surface;
  Render<TraditionalMapLayout>(*doc, s, surface, {1});
  const auto calls = surface.OnPage(1);
  std::vector<DrawCall> headings;
  for (const DrawCall& c : surface.TextsOn(1))
    if (c.flags == kAlignLeft) headings.push_back(c);
  ASSERT_EQ(headings.size(), 4u);  // number and row word of two rows
  EXPECT_EQ(headings[0].text, kRle + " 1 ");
  EXPECT_EQ(headings[0].box.left, 500);
  EXPECT_EQ(headings[1].text, "رج");
  EXPECT_EQ(headings[2].text, kRle + " 2 ");
  const auto cells = Of(calls, DrawCall::kRectangle);
  ASSERT_EQ(cells.size(), 500u);
  const int firstLine = cells[0].box.top;
  EXPECT_EQ(firstLine, 200 + 4 * 120);  // the gap, then the heading's line of slot 1
  EXPECT_EQ(cells[0].box, (PageRect{0, firstLine, 101, firstLine + 101}));
  EXPECT_EQ(cells[204].box.left, 20400);
  EXPECT_EQ(cells[205].box.left, 0);  // knot 206 starts the row's second line
  EXPECT_EQ(cells[205].box.top, firstLine + 100);
  EXPECT_EQ(cells[0].color, 0x000000u);
  EXPECT_EQ(cells[10].color, kWhite);
  // Row 2's heading: two cells below the last line of row 1.
  EXPECT_EQ(headings[2].box.top, firstLine + 100 + 200);
  EXPECT_EQ(cells[250].box.top, headings[2].box.top + 480);
}

TEST(TraditionalMap, PagesBreakInsideARowAndRenderAloneAlike) {
  auto doc = MakeDoc(700, 100, 1000, [](int x, int y) { return (x / 7 + y) % 3; },
                     {0x102030, 0x405060, 0xA0B0C0});
  const CarpetSettings s = MapSettings();
  RecordingSurface inOrder, alone;
  PrintEngine engine(*doc, s);
  engine.StartJob(std::make_unique<TraditionalMapLayout>());
  engine.Prepare();
  engine.BeginJob();
  for (int p = 1; p <= engine.PageCount(); ++p) engine.RenderPage(inOrder, p);
  const int pages = engine.PageCount();
  ASSERT_GE(pages, 3);
  Render<TraditionalMapLayout>(*doc, s, alone, {3});
  EXPECT_EQ(alone.OnPage(3), inOrder.OnPage(3));
  // Some row's cells run over a page break: its first lines on one page, the rest at the top
  // of the next.
  int continued = 0;
  for (int p = 2; p <= pages; ++p) {
    const auto cells = Of(inOrder.OnPage(p), DrawCall::kRectangle);
    ASSERT_FALSE(cells.empty());
    if (cells.front().box.top == 0) ++continued;
  }
  EXPECT_GE(continued, 1);
}

TEST(TraditionalMap, AHeadingKeepsItsFirstLineOfCellsOnItsPage) {
  // Rows of one line each, so that at some page's foot a heading would fit and its cells not.
  auto doc = MakeDoc(40, 120, 1000, [](int x, int y) { return (x + y) % 2; }, {0x000000, 0xFFFFFF});
  const CarpetSettings s = MapSettings();
  RecordingSurface surface;
  PrintEngine engine(*doc, s);
  engine.StartJob(std::make_unique<TraditionalMapLayout>());
  engine.Prepare();
  engine.BeginJob();
  int rowsSeen = 0;
  for (int p = 1; p <= engine.PageCount(); ++p) {
    engine.RenderPage(surface, p);
    const auto cells = Of(surface.OnPage(p), DrawCall::kRectangle);
    for (const DrawCall& text : surface.TextsOn(p)) {
      if (text.flags != kAlignLeft || text.text.rfind(kRle, 0) != 0) continue;
      ++rowsSeen;
      const bool cellsBelow = std::any_of(cells.begin(), cells.end(),
                                          [&](const DrawCall& c) { return c.box.top > text.box.top; });
      EXPECT_TRUE(cellsBelow) << "page " << p << ": " << text.text;
    }
  }
  EXPECT_GE(engine.PageCount(), 3);
  EXPECT_EQ(rowsSeen, 120);
}

}  // namespace
}  // namespace nilgo
