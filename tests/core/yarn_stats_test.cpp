/*
 * Checks the yarn arithmetic from single knots up to a priced report, then the colour-properties
 * and settings models built on it. The early tests call free functions with plain numbers; the
 * later ones put a small design into a CDemoDoc, mark colours as selected and read the text boxes
 * a ColorPropertiesModel fills. Expected values rest on the default CarpetSettings, so changing a
 * default weight, length or price breaks tests throughout. A model's choices stay in the model
 * until Apply writes them to the document as an undo step.
 */
#include "core/colorcard/yarn_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/util/text.h"
#include "fake_prompt.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::MakeDesign;

constexpr uint32_t kOrange = MakeColor(255, 128, 0), kNavy = MakeColor(0, 0, 128),
                   kGrey = MakeColor(100, 100, 100);

// WeightText puts U+202B (right-to-left embedding) and a space before its digits, so weights are
// compared with both in place.
std::string Rtl(const std::string& digits) { return "\u202B " + digits; }

TEST(YarnStats, DefaultKnotWeights) {
  const CarpetSettings settings;
  // Yarn number times knot length in mm, divided by a million, gives grams: 210 × 40 / 1000000 =
  // 0.0084. Kind 2 uses 10 mm a knot, hence 0.0021.
  EXPECT_DOUBLE_EQ(KnotWeight(settings, 0), 0.0084);
  EXPECT_DOUBLE_EQ(KnotWeight(settings, 2), 0.0021);
  EXPECT_DOUBLE_EQ(KnotWeight(settings, 9), 0.0084);  // an unknown kind is the ordinary yarn
  const CarpetSettingsPage page(settings);
  EXPECT_EQ(page.KnotWeightText(0), "0.0084");
  EXPECT_EQ(page.KnotWeightText(2), "0.0021");
}

TEST(YarnStats, ThousandKnotsOfTheOrdinaryYarn) {
  const CarpetSettings settings;
  EXPECT_EQ(YarnLengthMm(settings, 0, 1000), 40000);
  EXPECT_EQ(YarnMicrograms(settings, 0, 1000), 8400000);
  // 1000 knots weigh 8.4 g, and the text shows the next whole gram.
  EXPECT_EQ(WeightText(1000 * KnotWeight(settings, 0)), Rtl("9"));
}

// One microgram above 8 g already shows 9, while a remainder of about 2e-15 g must not, so noise
// below a microgram has to be dropped before rounding up to grams.
TEST(YarnStats, WeightTextRoundsWholeMicrogramsUp) {
  const struct {
    double grams;
    const char* digits;
  } cases[] = {
      {0, "0"},
      {0.2, "1"},
      {8.4, "9"},
      {8.0, "8"},
      {8.000001, "9"},
      // A floating-point remainder above a whole weight.
      {8.000000000000002, "8"},
      {3 * 0.1, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(WeightText(c.grams), Rtl(c.digits)) << c.grams;
}

// The sign stays outside the grouping, so -1500 gives -1/500. The int64_t minimum is included
// because its magnitude does not fit in int64_t and plain negation would overflow.
TEST(YarnStats, PriceTextGroupsThrees) {
  const struct {
    int64_t amount;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1/000"},
      {1500000, "1/500/000"},
      {123456789, "123/456/789"},
      {-1500, "-1/500"},
      {std::numeric_limits<int64_t>::min(), "-9/223/372/036/854/775/808"},
  };
  for (const auto& c : cases) EXPECT_EQ(PriceText(c.amount), c.text) << c.amount;
}

// 40500 is split from the first unit size to the third: each takes what fits whole, and the last
// size above 0 rounds up to cover the rest. With 1000 and 100, 40 units leave 500, which is five
// of 100; with 1000 and 300, the 500 left needs two of 300. If no size is above 0, all counts are
// 0.
TEST(YarnStats, SkeinUnits) {
  const struct {
    int32_t k1, k2, k3;
    SkeinUnits units;
  } cases[] = {
      {1000, 0, 0, {41, 0, 0}},
      {1000, 100, 0, {40, 5, 0}},
      {1000, 0, 300, {40, 0, 2}},
      {1000, 300, 0, {40, 2, 0}},   // 500 left: one 300, and the rest rounds the last unit up
      {1000, 300, 70, {40, 1, 3}},  // 200 left after one 300: three of 70
      {0, 0, 300, {0, 0, 135}},
      {0, 0, 0, {0, 0, 0}},
      {-5, 0, 0, {0, 0, 0}},  // below 0 is not a unit
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitIntoSkeins(40500, c.k1, c.k2, c.k3), c.units)
        << c.k1 << " " << c.k2 << " " << c.k3;
  // An exact multiple leaves nothing over, so no extra unit is added.
  EXPECT_EQ(SplitIntoSkeins(40000, 1000, 0, 0), (SkeinUnits{40, 0, 0}));
}

// A lot must stay below the maximum: 199.9 g of 200 is one lot, but exactly 200 g already starts a
// second. No yarn, or a maximum of 0 or less, still gives one lot.
TEST(YarnStats, DyeLots) {
  const struct {
    double grams;
    int32_t maxPlate;
    int64_t lots;
  } cases[] = {
      {0, 200, 1},
      {199.9, 200, 1},
      {200, 200, 2},
      {401, 200, 3},
      {50, 0, 1},
      // 63 g exactly, though the product is a hair below.
      {7500 * 0.0084, 63, 2},
      {50, -10, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DyeLots(c.grams, c.maxPlate), c.lots) << c.grams;
  // DyeLots tolerates these sizes, but validation rejects them; 1 is the smallest accepted.
  EXPECT_FALSE(ValidMaxPlateSize(0));
  EXPECT_FALSE(ValidMaxPlateSize(-1));
  EXPECT_TRUE(ValidMaxPlateSize(1));
}

TEST(YarnStats, ReportScalesByCarpetCountAndPrices) {
  // The picture holds a single knot, so the 2000 knots expected below can come only from the
  // stored knotCount times CarpetCount.
  DesignImage image = MakeDesign({"0"}, {kOrange, kNavy});
  image.colorCard[0].knotCount = 1000;  // the counts a report reads
  image.colorCard[1].knotCount = 0;
  image.SetColorMaterial(1, 1);
  CarpetSettings settings;
  settings.CarpetCount = 2;
  const YarnReport report = BuildYarnReport(image, {0, 1}, settings);
  ASSERT_EQ(report.rows.size(), 2u);
  EXPECT_EQ(report.rows[0].knots, 2000);
  // 2000 knots × 40 mm, which also makes exactly 80 skeins of 1000 mm.
  EXPECT_EQ(report.rows[0].lengthMm, 80000);
  EXPECT_EQ(report.rows[0].micrograms, 16800000);
  EXPECT_EQ(report.rows[0].skeins, (SkeinUnits{80, 0, 0}));
  EXPECT_EQ(report.rows[1].kind, 1);
  EXPECT_EQ(report.rows[1].lots, 1);  // no knots, still a lot
  EXPECT_EQ(report.lots, 2);
  EXPECT_EQ(report.dyeingPrice, 2 * 40000);
  EXPECT_EQ(report.yarnPrice, 8400);  // 500000 per kilogram × 16.8 g
}

// Without a selection the whole design counts. The box leaves "01" and "11", so colour 1 drops
// from four knots to three and colour 0 has one. An index no knot uses counts 0.
TEST(YarnStats, CountKnotsSeesTheSelection) {
  DesignImage image = MakeDesign({"0110", "1100"}, {kOrange, kNavy});
  EXPECT_EQ(CountKnots(image, 1), 4);
  image.SelectionAddRect(KnotBox{0, 1, 1, 0});  // the left two columns
  EXPECT_EQ(CountKnots(image, 1), 3);
  EXPECT_EQ(CountKnots(image, 0), 1);
  EXPECT_EQ(CountKnots(image, 7), 0);
}

// --- colour-properties dialog ---------------------------------------------------------------

void Open(CDemoDoc& doc, DesignImage image) {
  // The document takes ownership, so tests reach the image through Background() from here on.
  doc.SetBackground(std::make_unique<DesignImage>(std::move(image)));
}

TEST(YarnStats, PropertiesOfOneColour) {
  CDemoDoc doc;
  Open(doc, MakeDesign({"0110", "1100"}, {kNavy, kOrange}));
  doc.Background()->SetColorName(1, u"نارنجی");
  doc.Background()->SelectionAddRect(KnotBox{0, 1, 1, 0});
  doc.RebuildColorCard();
  doc.Slot(0).listSelected[1] = 1;
  const ColorPropertiesModel model(doc, CarpetSettings{});
  const auto& b = model.Boxes();
  EXPECT_EQ(b.selectedCount, "1");
  EXPECT_EQ(b.knots, "3");  // inside the selection only
  // 3 × 0.0084 g is about 0.025 g, shown as 1 because weights round up.
  EXPECT_EQ(b.weight, Rtl("1"));
  EXPECT_EQ(b.length, "120");
  // The code is the palette index plus one, with the direction mark but without the space that
  // weights have.
  EXPECT_EQ(b.code, std::string("\u202B") + "2");
  EXPECT_EQ(b.name, "نارنجی");
  // H byte 21, S 255, L 255; C 0, M 127, Y 256, K 0.
  const std::string expected[] = {b.red,       b.green, b.blue,    b.hue,    b.saturation,
                                  b.lightness, b.cyan,  b.magenta, b.yellow, b.black};
  // Percentages and degrees are cut, not rounded: magenta 127 of 256 is 49.6 %, shown as 49, and
  // hue byte 21 is about 29.6 degrees, shown as 29.
  const std::string want[] = {"255", "128", "0", "29", "100", "100", "0", "49", "100", "0"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(expected[i], want[i]) << i;
  EXPECT_EQ(model.Kind(), 0);
  ASSERT_EQ(model.KindNames().size(), 5u);
  EXPECT_EQ(model.KindNames()[2], Utf16ToUtf8(CarpetSettings{}.MatName2));
}

TEST(YarnStats, PropertiesOfSeveralColours) {
  CDemoDoc doc;
  Open(doc, MakeDesign({"0112", "1100"}, {kNavy, kOrange, kGrey}));
  doc.Background()->SetColorMaterial(2, 2);
  doc.SetColorCardList({2, 0, 1});
  // listSelected is indexed by palette colour, not by place in the list: this selects colours 0
  // and 2. The list {2, 0, 1} only sets their order, which gives the codes 3 and then 1.
  doc.Slot(0).listSelected[0] = doc.Slot(0).listSelected[2] = 1;
  ColorPropertiesModel model(doc, CarpetSettings{});
  const auto& b = model.Boxes();
  EXPECT_EQ(b.selectedCount, "2");
  EXPECT_EQ(b.code, "3,1");  // list order
  // Three knots of colour 0 and one of colour 2.
  EXPECT_EQ(b.knots, "4");
  EXPECT_EQ(b.length, std::to_string(3 * 40 + 1 * 10));  // each with its own kind
  EXPECT_EQ(b.weight, Rtl("1"));
  // With several colours selected the RGB and hue boxes are empty, but the four ink boxes each
  // hold "0".
  EXPECT_EQ(b.red + b.green + b.blue + b.hue + b.saturation + b.lightness, "");
  EXPECT_EQ(b.cyan + b.magenta + b.yellow + b.black, "0000");
  // The selected colours have kinds 0 and 2, so there is no single kind to show.
  EXPECT_EQ(model.Kind(), -1);
  // Choosing a kind shows all the knots as that yarn.
  model.ChooseKind(1);
  // b is a reference taken before ChooseKind, so this also needs the model to refresh the same
  // boxes in place: 4 knots × 40 mm.
  EXPECT_EQ(b.length, "160");
  EXPECT_EQ(b.weight, Rtl("1"));
  // Confirming gives every selected colour the kind, in one undo step.
  EXPECT_TRUE(model.Apply(doc, "", 1));
  EXPECT_EQ(doc.Background()->ColorMaterial(0), 1);
  EXPECT_EQ(doc.Background()->ColorMaterial(2), 1);
  // Colour 1 was not selected and keeps its kind.
  EXPECT_EQ(doc.Background()->ColorMaterial(1), 0);
  EXPECT_EQ(doc.UndoLevel(), 1);
}

TEST(YarnStats, ChoosingAKindRecomputesLive) {
  CDemoDoc doc;
  auto image = std::make_unique<DesignImage>();
  // 50 × 20 gives 1000 knots, all of colour 0, enough for the weight to change visibly between
  // kinds.
  image->Create(50, 20, 8);
  image->SetPaletteColorValue(0, kNavy);
  image->RebuildColorCard();
  doc.SetBackground(std::move(image));
  doc.Slot(0).listSelected[0] = 1;
  ColorPropertiesModel model(doc, CarpetSettings{});
  EXPECT_EQ(model.Boxes().weight, Rtl("9"));  // 1000 knots: 8.4 g
  EXPECT_EQ(model.Boxes().length, "40000");
  model.ChooseKind(2);
  EXPECT_EQ(model.Boxes().weight, Rtl("3"));  // 2.1 g
  EXPECT_EQ(model.Boxes().length, "10000");
  EXPECT_EQ(model.Kind(), 2);
}

TEST(YarnStats, ConfirmingTakesOneUndoStepOnlyForAChange) {
  CDemoDoc doc;
  Open(doc, MakeDesign({"01"}, {kNavy, kOrange}));
  doc.Background()->SetColorName(1, u"نارنجی");
  doc.Slot(0).listSelected[1] = 1;
  ColorPropertiesModel model(doc, CarpetSettings{});

  // Another kind chosen, then cancelled: nothing stored.
  model.ChooseKind(3);
  CloseColorProperties(doc);
  EXPECT_EQ(doc.Background()->ColorMaterial(1), 0);
  // Confirmed unchanged: no undo step.
  EXPECT_FALSE(model.Apply(doc, "نارنجی", 0));
  EXPECT_EQ(doc.UndoLevel(), 0);
  EXPECT_FALSE(doc.IsModified());
  // Kind and name changed together: one step; undo brings both back.
  EXPECT_TRUE(model.Apply(doc, "زرد", 3));
  EXPECT_EQ(doc.UndoLevel(), 1);
  EXPECT_EQ(doc.Background()->ColorMaterial(1), 3);
  EXPECT_EQ(doc.Background()->ColorName(1), u"زرد");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Background()->ColorMaterial(1), 0);
  EXPECT_EQ(doc.Background()->ColorName(1), u"نارنجی");
  // A name longer than the field, confirmed twice: only the first stores anything.
  const std::string longName(150, 'a');
  EXPECT_TRUE(model.Apply(doc, longName, 0));
  // The comparison must use the name as stored, cut to 99 characters; comparing the full 150 would
  // report a change each time.
  EXPECT_FALSE(model.Apply(doc, longName, 0));
  EXPECT_EQ(doc.Background()->ColorName(1).size(), 99u);
}

// --- settings page ----------------------------------------------------------------------------

TEST(YarnStats, SettingsPageWeightFollowsTypedTexts) {
  CarpetSettingsPage page{CarpetSettings{}};
  const struct {
    const char *tex, *length, *weight;
  } cases[] = {
      {"210", "40", "0.0084"}, {"300x", "50", "0.0150"},    {"abc", "40", "0.0000"},
      {"", "", "0.0000"},      {" 1000", "1000", "1.0000"}, {"-210", "40", "-0.0084"},
  };
  for (const auto& c : cases) {
    page.kinds[1].tex = c.tex;
    page.kinds[1].knotLength = c.length;
    EXPECT_EQ(page.KnotWeightText(1), c.weight) << c.tex;
  }
}

TEST(YarnStats, SettingsPageStoresNumbersAndRefusesAnEmptyLot) {
  CarpetSettingsPage page{CarpetSettings{}};
  page.knotsPerSection = "9000 knots";
  page.kinds[4].name = "پشم";
  page.kinds[4].tex = "12.5";
  page.kinds[4].price = "";
  page.dyeingPrice = "50000";
  page.maxPlateSize = "0";
  CarpetSettings settings;
  FakePrompt prompt;
  // The plate size must be checked before anything is written: the other fields hold usable
  // values, yet settings must stay at their defaults.
  EXPECT_FALSE(page.Store(settings, prompt));
  EXPECT_EQ(prompt.shown, std::vector<std::string>{kMaxPlateSizeRefusal});
  EXPECT_EQ(settings, CarpetSettings{});

  page.maxPlateSize = "250";
  ASSERT_TRUE(page.Store(settings, prompt));
  EXPECT_EQ(settings.PointPerMoqat, 9000);
  EXPECT_EQ(settings.MatName4, u"پشم");
  // The fraction is dropped, and the empty price below is stored as 0.
  EXPECT_EQ(settings.Material4, 12);
  EXPECT_EQ(settings.MatPrice4, 0);
  EXPECT_EQ(settings.DyeingPricePerColor, 50000);
  EXPECT_EQ(settings.MaxPlateSize, 250);
  // A kind left untouched on the page keeps its default.
  EXPECT_EQ(settings.Material, 210);
}

// Leading spaces and a sign are accepted, and reading stops at the first character that is not a
// digit. Values beyond int32_t are held at its limits instead of wrapping.
TEST(YarnStats, NumbersFromTypedTexts) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"  7 mm", 7},
      {"-3", -3},
      {"+5", 5},
      {"abc", 0},
      {"", 0},
      {"12.9", 12},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFromText(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace nilgo
