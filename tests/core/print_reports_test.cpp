// The colour card and the two reports: labels, the figures the dyer reads (weights rounded up,
// skeins, dye lots, prices), columns that repeat a kind's header, and the boxes of the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/colorcard/yarn_stats.h"
#include "core/model/demo_doc.h"
#include "core/print/print_engine.h"
#include "core/print/report_layouts.h"
#include "core/settings/carpet_settings.h"
#include "recording_surface.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DrawCall;
using testing::RecordingSurface;

const std::string kRle = "\u202B";

// One row of n knots, knot i of colour i, every colour of the given kind.
std::unique_ptr<CDemoDoc> ColorsDoc(int n, int kind = 0) {
  DesignImage image;
  image.Create(n, 1, 8);
  for (int i = 0; i < n; ++i) {
    image.SetPaletteColorValue(i, MakeColor(uint8_t(i * 5), uint8_t(200 - i), 90));
    image.RawRow(0)[i] = uint8_t(i);
    image.SetColorMaterial(i, kind);
  }
  image.SetXDPM(657);
  image.SetYDPM(657);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  return doc;
}

CarpetSettings ReportSettings() {
  CarpetSettings s;
  s.PrintPropertiesInGozaresh = 0;
  s.PrintPropertiesInPalette = 0;
  s.PrintPropertiesInCustomerReport = 0;
  s.PrintKnotCount = 1;
  s.PrintWeight = 1;
  s.PrintCMYKinGozaresh = 0;
  s.CarpetCount = 1;
  return s;
}

// Renders the given pages of the job into one recording; returns the pages known.
int Render(const CDemoDoc& doc, const CarpetSettings& s, std::unique_ptr<PageLayout> layout,
           RecordingSurface& surface, const std::vector<int>& pages) {
  PrintEngine engine(doc, s);
  engine.StartJob(std::move(layout));
  engine.Prepare();
  engine.BeginJob();
  for (int p : pages) engine.RenderPage(surface, p);
  engine.EndJob();
  return engine.PageCount();
}

std::vector<DrawCall> TextsAt(const RecordingSurface& surface, int page, int x) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : surface.TextsOn(page))
    if (c.box.left == x) out.push_back(c);
  return out;
}

TEST(ReportFigures, ColourLabels) {
  auto doc = ColorsDoc(3);
  DesignImage& image = *doc->Background();
  image.SetColorName(1, u"آسمانی");
  image.SetColorMaterial(1, 2);
  image.SetColorMaterial(2, 4);
  EXPECT_EQ(ReportColorLabel(image, 0), kRle + "1");
  EXPECT_EQ(ReportColorLabel(image, 1), kRle + "آسمانی*");
  EXPECT_EQ(ReportColorLabel(image, 2), kRle + "3*");
  image.SetColorMaterial(2, 7);  // not a yarn kind: listed and weighed as the ordinary one
  EXPECT_EQ(ReportColorLabel(image, 2), kRle + "3");
  EXPECT_EQ(ReportKind(image, 2), 0);
}

TEST(ReportFigures, SkeinsOfTheWorkshopExamples) {
  const struct {
    int64_t length;
    int32_t k1, k2, k3;
    SkeinUnits units;
  } cases[] = {
      {2500, 1000, 0, 0, {3, 0, 0}},
      {2500, 1000, 300, 0, {2, 2, 0}},
      {2550, 1000, 300, 100, {2, 1, 3}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(SplitIntoSkeins(k.length, k.k1, k.k2, k.k3), k.units) << k.length << " " << k.k2;
}

TEST(ReportFigures, WeightsRoundUpOnThePage) {
  EXPECT_EQ(WeightText(12.01), kRle + " 13");
  EXPECT_EQ(WeightText(12), kRle + " 12");
  // 0.012 g a knot: 1000 knots weigh 12 g, 1001 knots 12.012 g.
  auto doc = ColorsDoc(2);
  doc->Background()->colorCard[0].knotCount = 1000;
  doc->Background()->colorCard[1].knotCount = 1001;
  CarpetSettings s = ReportSettings();
  s.Material = 1000;
  s.KnotLength = 12;
  RecordingSurface surface;
  Render(*doc, s, std::make_unique<PaletteReportLayout>(*doc), surface, {1});
  // Label at 0, swatch, knots, weight. The label column is 800 wide unless its widest text,
  // here "مجموع" in the table font, needs more; the knot column is 1600 unless its title
  // "تعداد گره" in the header font needs more; the figures' columns hold theirs.
  const int labelStep = std::max(800, 5 * RecordingSurface::CharWidth(120) + 200);
  const int knotsStep = std::max(1600, 9 * RecordingSurface::CharWidth(80) + 200);
  const int knotsX = labelStep + 800, weightX = knotsX + knotsStep;
  const auto weights = TextsAt(surface, 1, weightX);
  ASSERT_EQ(weights.size(), 4u);  // its title, two colours and the kind's total
  EXPECT_EQ(weights[1].text, kRle + " 12");
  EXPECT_EQ(weights[2].text, kRle + " 13");
  EXPECT_EQ(weights[3].text, kRle + " 25");  // 24.012 g
  const auto knots = TextsAt(surface, 1, knotsX);
  ASSERT_EQ(knots.size(), 4u);
  EXPECT_EQ(knots[1].text, kRle + " 1000");
  EXPECT_EQ(knots[3].text, kRle + " 2001");
}

TEST(ReportFigures, FrameTextWithLotsPricesAndSkeins) {
  const struct {
    int64_t knots;
    const char* dyeing;
    const char* yarn;
  } cases[] = {
      // 0.1 g a knot: 400 g in lots of at most 200 g is 3 lots.
      {4000, "3/000", "400"},
      // 1234567.9 g at 1000 a kilogram.
      {12345679, "6/173/000", "1/234/567"},
  };
  for (const auto& k : cases) {
    auto doc = ColorsDoc(1);
    doc->Background()->colorCard[0].knotCount = uint32_t(k.knots);
    CarpetSettings s = ReportSettings();
    s.Material = 1000;
    s.KnotLength = 100;
    s.MatPrice = 1000;
    s.MaxPlateSize = 200;
    s.DyeingPricePerColor = 1000;
    s.PrintPrice = 1;
    s.Kalaf1 = 1000;
    s.Kalaf1Name = u"طول";
    s.Kalaf2 = 300;
    s.Kalaf2Name = u"کلاف";
    s.Kalaf3 = 0;
    EXPECT_EQ(PaletteFrameText(*doc, s),
              std::string("واحد وزن: گرم\n") + "قیمت رنگرزی: " + k.dyeing + "\n" +
                  "قیمت نخ خامه: " + k.yarn + "\n" + "واحد طول :" + kRle + "1000 ميليمتر\n" +
                  "واحد کلاف :" + kRle + "300 ميليمتر\n");
  }
  CarpetSettings none = ReportSettings();
  none.PrintWeight = 0;
  none.PrintPrice = 0;
  none.Kalaf1 = none.Kalaf2 = none.Kalaf3 = 0;
  EXPECT_EQ(PaletteFrameText(*ColorsDoc(1), none), "");
}

TEST(PaletteReport, AKindThatRunsOverAColumnRepeatsItsHeader) {
  // Two columns; a header takes 740, each colour 800, and a column breaks once a row ends at
  // or below its bottom less 800 (28003): 35 colours fit the first column.
  auto doc = ColorsDoc(40);
  CarpetSettings s = ReportSettings();
  s.ColumnCountInGozaresh = 2;
  s.MatName = u"پشم";
  RecordingSurface surface;
  EXPECT_EQ(Render(*doc, s, std::make_unique<PaletteReportLayout>(*doc), surface, {1}), 1);
  std::vector<DrawCall> headers;
  int total = 0;
  for (const DrawCall& c : surface.TextsOn(1)) {
    if (c.text.rfind("نخ پشم", 0) == 0) headers.push_back(c);
    if (c.text == "مجموع") ++total;
  }
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].box.left, 0);
  EXPECT_EQ(headers[1].box.left, RecordingSurface::kA4Width / 2);
  EXPECT_EQ(headers[1].box.top, 0);
  EXPECT_EQ(total, 1);
  // The 36th colour is the first row under the repeated header.
  const auto labels = TextsAt(surface, 1, RecordingSurface::kA4Width / 2);
  bool found = false;
  for (const DrawCall& c : labels) found = found || c.text == kRle + "36";
  EXPECT_TRUE(found);
}

TEST(PaletteReport, KindsInTheirOwnGroupsAndEveryPageAlike) {
  auto doc = ColorsDoc(120);
  for (int i = 0; i < 120; i += 3) doc->Background()->SetColorMaterial(i, 1);
  CarpetSettings s = ReportSettings();
  s.ColumnCountInGozaresh = 1;
  s.PrintCMYKinGozaresh = 1;
  s.PrintPropertiesInGozaresh = 1;
  RecordingSurface inOrder, alone;
  const int pages = Render(*doc, s, std::make_unique<PaletteReportLayout>(*doc), inOrder, {1, 2, 3, 4});
  ASSERT_GE(pages, 3);
  Render(*doc, s, std::make_unique<PaletteReportLayout>(*doc), alone, {3});
  EXPECT_EQ(alone.OnPage(3), inOrder.OnPage(3));
  // The C column's figures are printed in cyan.
  bool cyan = false;
  for (const DrawCall& c : inOrder.TextsOn(2)) cyan = cyan || c.color == MakeColor(0, 226, 226);
  EXPECT_TRUE(cyan);
}

// A long colour name or a figure wider than its column moves the next column along instead of
// running into it.
TEST(ReportFigures, WideNamesAndFiguresWidenTheirColumns) {
  auto doc = ColorsDoc(2);
  doc->Background()->colorCard[0].knotCount = 1234567;
  doc->Background()->colorCard[1].knotCount = 1;
  doc->Background()->SetColorName(0, u"سرمه ای روشن");
  CarpetSettings s = ReportSettings();
  RecordingSurface surface;
  Render(*doc, s, std::make_unique<PaletteReportLayout>(*doc), surface, {1});
  const int charWidth = RecordingSurface::CharWidth(120);
  // The name's 12 characters after its embedding mark, then the swatch.
  const int knotsX = 12 * charWidth + 200 + 800;
  const auto knots = TextsAt(surface, 1, knotsX);
  ASSERT_EQ(knots.size(), 4u);
  EXPECT_EQ(knots[1].text, kRle + " 1234567");
  // " 1234568" (eight characters) is wider than 1600: the weights stand beyond it.
  EXPECT_EQ(TextsAt(surface, 1, knotsX + 8 * charWidth + 200).size(), 4u);
}

// No text of a report's rows and headers on the page runs into the next text on its line or
// over the edge of its column, whose rules show where it ends.
void ExpectNoTextOverruns(const RecordingSurface& surface, int page, size_t atLeast) {
  std::vector<DrawCall> texts, rules;
  bool inReport = false;
  for (const DrawCall& c : surface.OnPage(page)) {
    if (c.kind == DrawCall::kText && c.text.rfind("نخ ", 0) == 0) inReport = true;
    if (!inReport) continue;
    if (c.kind == DrawCall::kText) texts.push_back(c);
    if (c.kind == DrawCall::kLine && c.box.top == c.box.bottom) rules.push_back(c);
  }
  ASSERT_GE(texts.size(), atLeast);
  ASSERT_FALSE(rules.empty());
  auto right = [](const DrawCall& t) {
    return t.box.left + RecordingSurface::VisibleChars(t.text) * RecordingSurface::CharWidth(t.fontSize);
  };
  std::sort(texts.begin(), texts.end(), [](const DrawCall& a, const DrawCall& b) {
    return a.box.top != b.box.top ? a.box.top < b.box.top : a.box.left < b.box.left;
  });
  for (size_t i = 0; i < texts.size(); ++i) {
    const DrawCall& t = texts[i];
    if (i + 1 < texts.size() && texts[i + 1].box.top == t.box.top) {
      EXPECT_LE(right(t), texts[i + 1].box.left) << t.text << " into " << texts[i + 1].text;
    }
    // The rule of the text's own column: the one that starts at or before it, nearest.
    int columnRight = -1, columnLeft = -1;
    for (const DrawCall& r : rules)
      if (r.box.left <= t.box.left && r.box.left > columnLeft) {
        columnLeft = r.box.left;
        columnRight = r.box.right;
      }
    ASSERT_GE(columnLeft, 0) << t.text;
    EXPECT_LE(right(t), columnRight) << t.text << " at " << t.box.left;
  }
}

// At the defaults (two columns, knot counts, weights and CMYK shown) and with all three skein
// lengths in use.
TEST(PaletteReport, NoTextRunsOverItsColumnWithEveryColumnShown) {
  auto doc = ColorsDoc(30);
  for (int i = 0; i < 30; ++i) doc->Background()->colorCard[size_t(i)].knotCount = 90000 + i;
  doc->Background()->SetColorName(3, u"لاکی");
  CarpetSettings s;  // the defaults
  ASSERT_EQ(s.ColumnCountInGozaresh, 2);
  ASSERT_TRUE(s.PrintKnotCount == 1 && s.PrintWeight == 1 && s.PrintCMYKinGozaresh == 1);
  s.Kalaf2 = 300;
  s.Kalaf3 = 100;
  RecordingSurface surface;
  Render(*doc, s, std::make_unique<PaletteReportLayout>(*doc), surface, {1});
  ExpectNoTextOverruns(surface, 1, 30u * 9u);
}

// The brief report's five narrow columns at the defaults, with names wider than 8 mm.
TEST(BriefReport, NoTextRunsOverItsColumnAtTheDefaults) {
  auto doc = ColorsDoc(60);
  for (int i = 0; i < 60; ++i) doc->Background()->colorCard[size_t(i)].knotCount = 90000 + i;
  doc->Background()->SetColorName(3, u"سرمه ای");
  doc->Background()->SetColorName(7, u"آبی آسمانی");
  CarpetSettings s;  // the defaults
  ASSERT_EQ(s.ColumnCountInCustomerReport, 5);
  RecordingSurface surface;
  Render(*doc, s, std::make_unique<BriefReportLayout>(), surface, {1});
  ExpectNoTextOverruns(surface, 1, 60u * 2u);
}

TEST(BriefReport, OneCarpetsWeightsAndTheNotice) {
  auto doc = ColorsDoc(2);
  doc->Background()->colorCard[0].knotCount = 1000;
  doc->Background()->colorCard[1].knotCount = 1001;
  CarpetSettings s = ReportSettings();
  s.Material = 1000;
  s.KnotLength = 12;
  s.CarpetCount = 5;  // the customer's paper is for one carpet whatever the count
  s.PrintWeightInCustomerReport = 1;
  s.KadrInCustomerReport = u"سفارش شما&با سپاس";
  BriefReportLayout layout;
  EXPECT_EQ(layout.FrameText(s), "سفارش شما\nبا سپاس");
  RecordingSurface surface;
  Render(*doc, s, std::make_unique<BriefReportLayout>(), surface, {1});
  const auto weights = TextsAt(surface, 1, 1600);
  ASSERT_EQ(weights.size(), 3u);  // the title and two colours; no total line
  EXPECT_EQ(weights[1].text, kRle + " 12");
  EXPECT_EQ(weights[2].text, kRle + " 13");
}

// --- colour card ----------------------------------------------------------------------------

std::vector<DrawCall> Boxes(const RecordingSurface& surface, int page) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : surface.OnPage(page))
    if (c.kind == DrawCall::kFill && c.box.Width() == 2000) out.push_back(c);
  return out;
}

TEST(ColorCard, NamesWiderThanTheirBoxTakeTheSmallerFont) {
  // Boxes 2000 wide, 2150 apart; a name keeps 12 pt while it ends 3 mm before the next box's
  // name (1850). At 12 pt a character is 240 wide, at 8 pt 160.
  auto doc = ColorsDoc(4);
  doc->Background()->SetColorName(0, u"کرم");         // 3 characters: 720
  doc->Background()->SetColorName(1, u"آبی آسمانی");  // 10: 2400 at 12 pt, 1600 at 8 pt
  doc->Background()->SetColorName(2, u"ابریشمی");     // 7: 1680
  doc->Background()->SetColorName(3, u"سبز یشمی");    // 8: 1920, too close to the next
  CarpetSettings s = ReportSettings();
  s.PaletteBoxWidth = 2000;
  RecordingSurface surface;
  Render(*doc, s, std::make_unique<ColorCardLayout>(), surface, {1});
  std::vector<int> sizes;
  for (const DrawCall& c : surface.TextsOn(1))
    if (c.text.rfind(kRle, 0) == 0) sizes.push_back(c.fontSize);
  EXPECT_EQ(sizes, (std::vector<int>{120, 80, 120, 80}));
}

TEST(ColorCard, BoxesOf2000AreTwentyByThirtyMillimetres) {
  auto doc = ColorsDoc(80);
  CarpetSettings s = ReportSettings();
  s.PaletteBoxWidth = 2000;
  s.PrintStandardColors = 1;
  RecordingSurface inOrder;
  const int pages =
      Render(*doc, s, std::make_unique<ColorCardLayout>(), inOrder, {1, 2});
  EXPECT_EQ(pages, 2);
  const auto boxes = Boxes(inOrder, 1);
  ASSERT_EQ(boxes.size(), 63u);  // 9 across, 7 down
  // 11 mm lower on page 1 for the standard swatches.
  EXPECT_EQ(boxes[0].box, (PageRect{0, 1100, 2000, 4100}));
  EXPECT_EQ(boxes[1].box.left, 2150);
  EXPECT_EQ(boxes[9].box.left, 0);
  EXPECT_EQ(boxes[9].box.top, 1100 + 3700);
  // The seven swatches, 8 mm apart.
  int swatches = 0;
  for (const DrawCall& c : inOrder.OnPage(1))
    if (c.kind == DrawCall::kFill && c.box.Width() == 700 && c.box.top == 100) {
      EXPECT_EQ(c.box.left, 10200 + 800 * swatches);
      ++swatches;
    }
  EXPECT_EQ(swatches, 7);
  // Labels under the boxes.
  const auto labels = inOrder.TextsOn(1);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0].text, kRle + "1");
  EXPECT_EQ(labels[0].box.top, 1100 + 3000 - 50);
  // Page 2 alone breaks where the whole job does.
  RecordingSurface alone;
  Render(*doc, s, std::make_unique<ColorCardLayout>(), alone, {2});
  EXPECT_EQ(alone.OnPage(2), inOrder.OnPage(2));
  EXPECT_EQ(Boxes(alone, 2).size(), 80u - 63u);
}

}  // namespace
}  // namespace nilgo
