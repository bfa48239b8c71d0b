/*
 * Follows sizes and densities from typed text to the stored design. The unit conversions are
 * checked first as plain functions, then the dialog state, which is driven through its edit calls
 * and read back through its boxes. The commands come last: OpenDimensions builds a dialog state
 * from a document, and ApplyDimensions writes it back, with undo level, modified flag and logged
 * hints showing what was done. The remembered resize method outlives a single dialog, so the tests
 * that check it set it to 0 first and leave it at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/device/plan_file.h"
#include "core/edit/raster_commands.h"
#include "core/imaging/density_units.h"
#include "core/imaging/dimensions_dialog.h"
#include "core/model/demo_doc.h"
#include "fake_prompt.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::Knots;
using testing::MakeDesign;
using testing::Rows;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255);

// ---------------------------------------------------------------------------------------------
// Density units

struct UnitCase {
  int unit;
  double typed;       // value typed in the unit
  int knotsPerMetre;  // what it stores
  unsigned density;   // a density to show in the unit
  const char* shown;  // what the unit shows for it
};

// The two halves of a row are separate checks, not always a round trip: typed gives knotsPerMetre
// by truncation, density gives shown by rounding. In unit 0, typing 3 stores 300 ÷ 7 = 42.86 as
// 42, while the shown text belongs to density 150.
TEST(DensityUnits, ConvertBothWaysInEveryUnit) {
  const UnitCase cases[] = {
      // unit typed   stored  d     shown
      {0, 40, 571, 571, "40"},  // 571 × 7 ÷ 100 = 39.97
      {0, 35, 500, 500, "35"},
      {0, 46, 657, 657, "46"},  // 45.99
      {0, 3, 42, 150, "11"},    // 10.5: halves away from zero
      {1, 30, 461, 461, "30"},  // 461 × 6.5 ÷ 100 = 29.965
      {1, 46, 707, 707, "46"},  // 45.955
      {2, 5.71, 571, 571, "5.71"},
      {2, 0.29, 28, 29, "0.29"},  // 0.29 × 100 is 28.999… in binary: truncated
      {3, 571, 571, 571, "571"},
      {3, 571.9, 571, 0, "0"},
      {4, 100, 3937, 3937, "100.00"},  // 99.9998
      {4, 10, 393, 25, "0.64"},        // 0.635
      {5, 17.5, 571, 571, "17.51"},    // 17.513
      {5, 10, 1000, 3200, "3.13"},     // 3.125 exactly: away from zero, not to even
      {6, 1.751, 571, 571, "1.751"},
      {6, 2, 500, 3200, "0.313"},  // 0.3125 exactly
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "unit " << c.unit << " typed " << c.typed);
    EXPECT_EQ(KnotsPerMetreFrom(c.unit, c.typed), c.knotsPerMetre);
    EXPECT_EQ(DensityText(c.unit, c.density), c.shown);
  }
}

// A result no int can hold, whether from a division by zero, a huge value or an unknown unit,
// becomes INT_MIN. Callers therefore need one test, below 1, to reject these together with zero
// and negative input.
TEST(DensityUnits, ValuesThatFitNoIntComeBackBelowOne) {
  EXPECT_EQ(KnotsPerMetreFrom(5, 0), INT_MIN);  // 10000 ÷ 0
  EXPECT_EQ(KnotsPerMetreFrom(6, 0), INT_MIN);
  EXPECT_EQ(KnotsPerMetreFrom(3, 1e20), INT_MIN);
  EXPECT_EQ(KnotsPerMetreFrom(3, -1e20), INT_MIN);
  // A negative value that fits is passed through: -35 × 100 ÷ 7 = -500. Refusing it is left to the
  // caller.
  EXPECT_EQ(KnotsPerMetreFrom(0, -35), -500);
  EXPECT_EQ(KnotsPerMetreFrom(7, 35), INT_MIN);  // no such unit
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  // Unit 5 shows 10000 ÷ density, so density 0 prints the floating-point infinity, while an
  // unknown unit gives an empty text.
  EXPECT_EQ(DensityText(5, 0), "inf");
  EXPECT_EQ(DensityText(7, 500), "");
}

TEST(DensityUnits, CentimetresSectionsAndArea) {
  EXPECT_EQ(CentimetresFrom(1000, 657), 152.0);
  // 70000 ÷ 657 is 106.54, so centimetres are truncated to whole numbers, not rounded.
  EXPECT_EQ(CentimetresFrom(700, 657), 106.0);
  EXPECT_EQ(CentimetresFrom(1000, 0), 0.0);
  // 50000000 × 100 is 5000000000; less 2^32 (4294967296) that leaves 705032704.
  EXPECT_EQ(CentimetresFrom(50000000, 1), 705032704.0);  // the product wraps at 32 bits
  // Width × height ÷ 12000: 700000 ÷ 12000 = 58.33. Unlike the centimetres above, the product must
  // not wrap, as the next case shows with 10^10 knots.
  EXPECT_EQ(SectionsText(1000, 700), "58.33");
  EXPECT_EQ(SectionsText(100000, 100000), "833333.33");  // no int overflow
  EXPECT_EQ(AreaText(152, 106), "1.6112");
}

TEST(DensityUnits, ReadNumberReadsTheLongestNumberPrefix) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"40", 40}, {"  12.5abc", 12.5}, {"", 0},     {"abc", 0},   {"-3", -3},
      {"+7", 7},  {"1e2", 100},        {".5", 0.5}, {"12,5", 12}, {"\t 8 9", 8},
  };
  // Leading blanks are skipped and reading stops at the first character that cannot continue the
  // number, so "12,5" gives 12. Text without a number gives 0, the same value as a typed 0.
  for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
}

// Units run from 0 to 6 and resize methods from 0 to 7; the first index past either list gives an
// empty text, not a null pointer.
TEST(DensityUnits, ListTexts) {
  EXPECT_STREQ(DensityUnitText(0), kDensityUnitTexts[0]);
  EXPECT_STREQ(DensityUnitText(6), kDensityUnitTexts[6]);
  EXPECT_STREQ(DensityUnitText(7), "");
  EXPECT_STREQ(ResizeMethodText(0), "Nearest neighbour");
  EXPECT_STREQ(ResizeMethodText(7), "Hermite");
  EXPECT_STREQ(ResizeMethodText(8), "");
}

// ---------------------------------------------------------------------------------------------
// Dimensions dialog

DimensionsDialogState Opened(bool keepRatio) {
  // The same size and density as a new design, but with the keep-ratio switch chosen by the test.
  // The ratio is 1.4286, so 700 rows belong to 1000 knots.
  DimensionsOpening opening;
  opening.width = 1000;
  opening.height = 700;
  opening.density = 657;
  opening.aspectRatio = 1000 / 700.0;
  opening.keepRatio = keepRatio;
  return DimensionsDialogState(opening);
}

TEST(DimensionsDialog, NewDesignShowsItsSize) {
  const DimensionsDialogState s = NewDesignState();
  EXPECT_EQ(s.Width(), 1000);
  EXPECT_EQ(s.Height(), 700);
  EXPECT_EQ(s.Density(), 657u);
  EXPECT_EQ(s.AspectRatio(), 1000 / 700.0);
  EXPECT_FALSE(s.KeepRatio());
  EXPECT_FALSE(s.KeepRealSize());
  EXPECT_EQ(s.Unit(), 0);
  EXPECT_EQ(s.CarpetName(), kNewDesignName);
  EXPECT_EQ(s.CarpetNameLatin(), "New");
  EXPECT_EQ(s.File(), "");
  EXPECT_EQ(s.Legend(), "");
  EXPECT_EQ(s.WidthKnotsBox(), "1000");
  EXPECT_EQ(s.HeightKnotsBox(), "700");
  EXPECT_EQ(s.WidthCmBox(), "152.00");
  EXPECT_EQ(s.HeightCmBox(), "106.00");
  EXPECT_EQ(s.DensityBox(), "46");
  EXPECT_EQ(s.SectionsBox(), "58.33");
  // The area comes from the whole centimetres in the boxes, 152 × 106 ÷ 10000. The untruncated
  // lengths would give about 1.62.
  EXPECT_EQ(s.AreaBox(), "1.6112");
  EXPECT_TRUE(s.KnotBoxesEnabled());
  EXPECT_TRUE(s.KeepRatioEnabled());
}

TEST(DimensionsDialog, TypedDensityIsStoredAndShownInEveryUnit) {
  DimensionsDialogState s = NewDesignState();
  s.EditDensity("40");
  // 40 × 100 ÷ 7 = 571.4, truncated. The size in knots stays, so the centimetres follow the
  // density: 100000 ÷ 571 gives 175 and 70000 ÷ 571 gives 122.
  EXPECT_EQ(s.Density(), 571u);
  EXPECT_EQ(s.DensityBox(), "40");  // the box keeps what was typed
  EXPECT_EQ(s.WidthCmBox(), "175.00");
  EXPECT_EQ(s.HeightCmBox(), "122.00");
  EXPECT_EQ(s.AreaBox(), "2.1350");
  const struct {
    int unit;
    const char* shown;
  } units[] = {{2, "5.71"}, {3, "571"}, {6, "1.751"}, {0, "40"}};
  for (const auto& u : units) {
    // Choosing a unit rewrites the box from the stored density and must not read the old text in
    // the new unit. The check after the loop shows that the stored value never moved.
    s.SelectUnit(u.unit);
    EXPECT_EQ(s.DensityBox(), u.shown) << u.unit;
  }
  EXPECT_EQ(s.Density(), 571u);

  s.EditDensity("35");
  EXPECT_EQ(s.Density(), 500u);
  s.SelectUnit(3);
  EXPECT_EQ(s.DensityBox(), "500");
  s.SelectUnit(0);
  EXPECT_EQ(s.DensityBox(), "35");
}

TEST(DimensionsDialog, DensityBelowOneIsIgnored) {
  // Text that is no number reads as 0, and 0.01 in unit 0 is 0.14 knots per metre, truncated to 0.
  // The box keeps the text while density and centimetres stay as they were.
  for (const char* typed : {"0", "-5", "abc", "", "0.01"}) {
    DimensionsDialogState s = NewDesignState();
    s.EditDensity(typed);
    EXPECT_EQ(s.Density(), 657u) << typed;
    EXPECT_EQ(s.DensityBox(), typed);
    EXPECT_EQ(s.WidthCmBox(), "152.00");
  }
  DimensionsDialogState s = NewDesignState();
  // Here 0 is a divisor, and the INT_MIN it yields is ignored by the same below-one rule.
  s.SelectUnit(5);
  s.EditDensity("0");  // 10000 ÷ 0 knots per metre
  EXPECT_EQ(s.Density(), 657u);
}

TEST(DimensionsDialog, KeepRatioFollowsEitherCount) {
  DimensionsDialogState s = Opened(true);
  s.EditWidthKnots("500");
  // 500 ÷ 1.4286 = 350. The edit also refreshes the dependent boxes: 50000 ÷ 657 gives 76 cm,
  // 35000 ÷ 657 gives 53 cm, and 500 × 350 ÷ 12000 = 14.58 sections.
  EXPECT_EQ(s.Height(), 350);
  EXPECT_EQ(s.HeightKnotsBox(), "350");
  EXPECT_EQ(s.WidthCmBox(), "76.00");
  EXPECT_EQ(s.HeightCmBox(), "53.00");
  EXPECT_EQ(s.SectionsBox(), "14.58");

  s = Opened(true);
  s.EditHeightKnots("350");
  EXPECT_EQ(s.Width(), 500);
  EXPECT_EQ(s.WidthKnotsBox(), "500");
  EXPECT_EQ(s.WidthCmBox(), "76.00");

  s = Opened(false);
  s.EditWidthKnots("500.9xyz");  // read as 500.9, truncated
  EXPECT_EQ(s.Width(), 500);
  // The box being typed in is not rewritten, so the text can differ from the stored 500.
  EXPECT_EQ(s.WidthKnotsBox(), "500.9xyz");
  EXPECT_EQ(s.Height(), 700);
}

TEST(DimensionsDialog, SwitchingKeepRatioOnFitsTheHeight) {
  DimensionsDialogState s = Opened(false);
  s.EditWidthKnots("600");
  EXPECT_EQ(s.Height(), 700);
  EXPECT_EQ(s.SectionsBox(), "35.00");
  s.SetKeepRatio(true);
  EXPECT_EQ(s.Height(), 420);  // 600 ÷ 1.4286 + 0.5, truncated
  EXPECT_EQ(s.HeightKnotsBox(), "420");
  EXPECT_EQ(s.HeightCmBox(), "63.00");
  // Refitting to 420 rows would make this 21.00; the box still shows the value for 600 × 700.
  EXPECT_EQ(s.SectionsBox(), "35.00");  // the totals follow box edits only
  s.SetKeepRatio(false);
  // Switching the ratio off again does not bring the 700 rows back.
  EXPECT_EQ(s.Height(), 420);
}

TEST(DimensionsDialog, CentimetresGiveKnotsAtTheDensity) {
  DimensionsDialogState s = Opened(false);
  // Typing the value already shown still changes the counts. The box shows 152 for a real 152.2
  // cm, and knots worked out from the truncated figure fall to 998. Both counts are recomputed,
  // not just the edited one.
  s.EditWidthCm("152");
  EXPECT_EQ(s.Width(), 998);   // 657 × 152 ÷ 100 = 998.64
  EXPECT_EQ(s.Height(), 696);  // 657 × 106 ÷ 100 = 696.42
  EXPECT_EQ(s.WidthKnotsBox(), "998");
  EXPECT_EQ(s.HeightKnotsBox(), "696");
  EXPECT_EQ(s.WidthCmBox(), "152");

  s = Opened(true);
  s.EditHeightCm("70");
  // The ratio is applied to the centimetres first, 70 × 1.4286 = 100, and the counts follow from
  // the density: 657 × 100 ÷ 100 = 657 and 657 × 70 ÷ 100 = 459.9, truncated.
  EXPECT_EQ(s.WidthCmBox(), "100.00");
  EXPECT_EQ(s.Width(), 657);
  EXPECT_EQ(s.Height(), 459);
  EXPECT_EQ(s.AreaBox(), "0.7000");
}

TEST(DimensionsDialog, KeepRealSizeDerivesTheDensity) {
  DimensionsDialogState s = Opened(false);
  // In this mode the knot counts are fixed and an edited length changes the density instead. That
  // is why the knot boxes are locked, and keep ratio is ticked and locked with them.
  s.SetKeepRealSize(true);
  EXPECT_TRUE(s.KeepRatio());
  EXPECT_FALSE(s.KnotBoxesEnabled());
  EXPECT_FALSE(s.KeepRatioEnabled());
  EXPECT_EQ(s.Height(), 700);  // ticking keep ratio here does not refit the height

  s.EditWidthCm("100");
  // 1000 knots over 100 cm is 1000 per metre, shown in unit 0 as 1000 × 7 ÷ 100 = 70.
  EXPECT_EQ(s.Density(), 1000u);
  EXPECT_EQ(s.Width(), 1000);
  EXPECT_EQ(s.Height(), 700);
  EXPECT_EQ(s.DensityBox(), "70");  // in unit 0
  EXPECT_EQ(s.HeightCmBox(), "70.00");

  s.EditHeightCm("35");  // the density again comes from the width
  EXPECT_EQ(s.WidthCmBox(), "50.00");
  // 35 cm of height gives 50 cm of width by the ratio, and 1000 knots over 50 cm make 2000 per
  // metre.
  EXPECT_EQ(s.Density(), 2000u);

  s.EditWidthCm("");  // an emptied box gives no density; the last one stays
  EXPECT_EQ(s.Density(), 2000u);

  s.SetKeepRealSize(false);
  EXPECT_TRUE(s.KnotBoxesEnabled());
  EXPECT_TRUE(s.KeepRatioEnabled());
  // Leaving the mode unlocks the boxes but does not restore the keep-ratio setting from before it.
  EXPECT_TRUE(s.KeepRatio());
}

TEST(DimensionsDialog, OpensWithTheRememberedResizeMethod) {
  RememberResizeMethod(0);
  DimensionsDialogState s = NewDesignState();
  EXPECT_EQ(s.ResizeMethod(), 0);
  s.SelectResizeMethod(4);
  // Methods run from 0 to 7, so 9 is ignored and the earlier choice of 4 stands.
  s.SelectResizeMethod(9);  // not in the list
  EXPECT_EQ(s.ResizeMethod(), 4);
  EXPECT_EQ(RememberedResizeMethod(), 0);  // only the dimensions command remembers it
  RememberResizeMethod(6);
  EXPECT_EQ(NewDesignState().ResizeMethod(), 6);
  RememberResizeMethod(0);
}

// ---------------------------------------------------------------------------------------------
// Dimensions command and the other raster commands

struct HintLog : DocumentObserver {
  // Hints are kept in the order they arrive, repeats included, so a test can compare the exact
  // sequence or use Saw to look for one of them.
  std::vector<int> hints;
  void OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) override {
    hints.push_back(change.hint);
  }
  bool Saw(int hint) const { return std::find(hints.begin(), hints.end(), hint) != hints.end(); }
};

// A document over a design; its undo history counts the steps the commands take.
struct Fixture {
  CDemoDoc doc;
  HintLog log;
  int UndoSteps() const { return doc.UndoLevel(); }

  explicit Fixture(DesignImage design) {
    // Both densities are set here whatever the design carried, so the dialog opens at 657 in each
    // test.
    design.SetXDPM(657);
    design.SetYDPM(657);
    doc.SetBackground(std::make_unique<DesignImage>(std::move(design)));
    doc.carpetName = "قالي";
    doc.carpetNameLatin = "Qali";
    doc.path = "/designs/qali.bmp";
    // The observer is added after the setup, so the log starts empty. The document refers to log
    // by address, which ties a Fixture to the place where it was built.
    doc.AddObserver(&log);
  }
  const DesignImage& Design() const { return *doc.Background(); }
  bool CountsExact() const {
    // A fresh count of the knots is compared with the counts stored in the colour card, over the
    // whole palette, to catch a command that changes knots without updating the card.
    const auto counts = Design().CountKnotsSlow();
    for (int i = 0; i < kPaletteSize; ++i)
      if (Design().colorCard[i].knotCount != counts[i]) return false;
    return true;
  }
};

// The rows are given top first. Its top row meets the colours in the order 0, 1, 2, which the
// legend check accepts; a design starting 1, 0, 2 is refused below.
DesignImage Stripes() { return MakeDesign({"0122", "2100"}, {kRed, kWhite, kBlue}); }

TEST(DimensionsCommand, OpensWithTheDesign) {
  Fixture f(Stripes());
  const auto s = OpenDimensions(f.doc);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Width(), 4);
  EXPECT_EQ(s->Height(), 2);
  EXPECT_EQ(s->Density(), 657u);
  EXPECT_EQ(s->AspectRatio(), double(4.0f / 2.0f));
  EXPECT_TRUE(s->KeepRatio());
  EXPECT_EQ(s->CarpetName(), "قالي");
  EXPECT_EQ(s->File(), "/designs/qali.bmp");
  EXPECT_EQ(s->Legend(), kTopRowLegendValidText);
  // The identifier of the design's plan file, as its package is named.
  EXPECT_EQ(s->Identifier(), CarpetIdText(BuildPlanFile(f.Design(), u"", u"").carpetId));
  EXPECT_FALSE(s->Identifier().empty());

  Fixture unordered(MakeDesign({"1022", "2100"}, {kRed, kWhite, kBlue}));
  EXPECT_EQ(OpenDimensions(unordered.doc)->Legend(), kTopRowLegendInvalidText);

  DesignImage wide;
  wide.Create(1000, 700, 8);
  Fixture big(std::move(wide));
  // The ratio is divided as float and then widened, so it differs slightly from the double 1000 ÷
  // 700.0. The 4 × 2 case cannot show this because 2 is exact in both types.
  EXPECT_EQ(OpenDimensions(big.doc)->AspectRatio(), double(1000.0f / 700.0f));

  DesignImage square;
  square.Create(100, 100, 8);
  Fixture hundred(std::move(square));
  // The 4 × 2 design opens with keep ratio ticked, this 100 × 100 one without.
  EXPECT_FALSE(OpenDimensions(hundred.doc)->KeepRatio());

  CDemoDoc empty;
  EXPECT_FALSE(OpenDimensions(empty).has_value());
}

TEST(DimensionsCommand, ConfirmingWithoutChangesTouchesNothing) {
  Fixture f(Stripes());
  // The return value says whether something changed; with false there is no undo step, no modified
  // mark and no notification.
  EXPECT_FALSE(ApplyDimensions(f.doc, *OpenDimensions(f.doc)));
  EXPECT_EQ(f.UndoSteps(), 0);
  EXPECT_FALSE(f.doc.IsModified());
  EXPECT_TRUE(f.log.hints.empty());
}

TEST(DimensionsCommand, NamesAloneNeedNoUndoStep) {
  Fixture f(Stripes());
  RememberResizeMethod(0);
  DimensionsDialogState s = *OpenDimensions(f.doc);
  s.EditCarpetNameLatin("Qali 2");
  // Picking another method does not count as a change to the raster, so nothing is resampled and
  // the remembered method stays 0.
  s.SelectResizeMethod(3);
  EXPECT_TRUE(ApplyDimensions(f.doc, s));
  EXPECT_EQ(f.doc.carpetName, "قالي");
  EXPECT_EQ(f.doc.carpetNameLatin, "Qali 2");
  EXPECT_TRUE(f.doc.IsModified());
  EXPECT_EQ(f.UndoSteps(), 0);
  EXPECT_EQ(Knots(f.Design()), Rows({"0122", "2100"}));
  EXPECT_EQ(RememberedResizeMethod(), 0);
}

TEST(DimensionsCommand, ResamplesToTheNewSize) {
  Fixture f(Stripes());
  RememberResizeMethod(0);
  DimensionsDialogState s = *OpenDimensions(f.doc);
  // The design is 4 × 2, so 8 knots of width give 8 ÷ 2 = 4 rows.
  s.EditWidthKnots("8");  // keep ratio: 4 rows
  s.EditDensity("40");
  s.SelectResizeMethod(5);
  EXPECT_TRUE(ApplyDimensions(f.doc, s));
  EXPECT_EQ(f.UndoSteps(), 1);
  EXPECT_TRUE(f.doc.IsModified());
  EXPECT_EQ(f.Design().GetWidth(), 8);
  EXPECT_EQ(f.Design().GetHeight(), 4);
  EXPECT_EQ(f.Design().GetXDPM(), 571);
  EXPECT_EQ(f.Design().GetYDPM(), 571);
  EXPECT_TRUE(f.CountsExact());
  // The method is remembered once it has been used for a resample, unlike in the names-only case.
  EXPECT_EQ(RememberedResizeMethod(), 5);
  EXPECT_TRUE(f.log.Saw(kHintSizeOrZoom));
  RememberResizeMethod(0);
}

TEST(DimensionsCommand, DensityAloneIsAChangeToo) {
  Fixture f(Stripes());
  DimensionsDialogState s = *OpenDimensions(f.doc);
  s.SelectUnit(3);
  s.EditDensity("700");
  // Density is stored with the raster, so changing it takes an undo step even though the knots
  // stay as they were.
  EXPECT_TRUE(ApplyDimensions(f.doc, s));
  EXPECT_EQ(f.UndoSteps(), 1);
  EXPECT_EQ(f.Design().GetXDPM(), 700);
  EXPECT_EQ(Knots(f.Design()), Rows({"0122", "2100"}));
}

TEST(DimensionsCommand, FailedResampleLeavesTheRaster) {
  Fixture f(Stripes());
  const auto cardBefore = f.Design().colorCard;
  DimensionsDialogState s = *OpenDimensions(f.doc);
  // Keep ratio is switched off so that only the width becomes 0; the height stays 2.
  s.SetKeepRatio(false);
  s.EditWidthKnots("0");
  s.EditDensity("40");
  // The result is still true, because the densities were changed before the resample to no width
  // failed.
  EXPECT_TRUE(ApplyDimensions(f.doc, s));
  EXPECT_EQ(f.UndoSteps(), 1);  // snapshot, densities and mark come before the resample
  EXPECT_TRUE(f.doc.IsModified());
  EXPECT_EQ(f.Design().GetXDPM(), 571);
  EXPECT_EQ(Knots(f.Design()), Rows({"0122", "2100"}));
  EXPECT_EQ(f.Design().GetPaletteColorValue(1), kWhite);
  for (int i = 0; i < kPaletteSize; ++i)
    EXPECT_EQ(f.Design().colorCard[i].knotCount, cardBefore[i].knotCount);
}

using CommandFn = bool (*)(CDemoDoc&, Prompt&);

TEST(RasterCommand, ShapeCommandsOnTheDesign) {
  const struct {
    const char* name;
    CommandFn run;
    std::vector<std::string> knots;
  } cases[] = {
      {"mirror", MirrorCommand, Rows({"2210", "0012"})},
      {"flip", FlipCommand, Rows({"2100", "0122"})},
      {"rotate left", RotateLeftCommand, Rows({"20", "20", "11", "02"})},
      {"rotate right", RotateRightCommand, Rows({"20", "11", "02", "02"})},
  };
  // The shape has no symmetry, so the four results differ. Rotating left turns the right column, 2
  // over 0, into the top row "20"; rotating right reads the left column from the bottom, also
  // "20", and the rows after it tell the two apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Stripes());
    FakePrompt prompt;
    EXPECT_TRUE(c.run(f.doc, prompt));
    EXPECT_EQ(Knots(f.Design()), c.knots);
    EXPECT_EQ(f.UndoSteps(), 1);
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(f.CountsExact());
    EXPECT_TRUE(f.log.Saw(kHintColorCard));
    EXPECT_TRUE(f.log.Saw(kHintSizeOrZoom));
    EXPECT_TRUE(prompt.shown.empty());
  }
}

TEST(RasterCommand, BorderTakesTheColourNearestWhite) {
  Fixture f(MakeDesign({"02", "20"}, {kRed, MakeColor(250, 250, 240), kBlue}));
  FakePrompt prompt;
  // The widths are left 1, right 2, top 1 and bottom 0, so 2 × 2 becomes 5 × 3. Index 1 is closest
  // to white though no knot used it before, and its count is the new area less the old, 15 - 4 =
  // 11.
  EXPECT_TRUE(AddBorderCommand(f.doc, 1, 2, 1, 0, prompt));
  EXPECT_EQ(Knots(f.Design()), Rows({"11111", "10211", "12011"}));
  EXPECT_EQ(f.UndoSteps(), 1);
  EXPECT_TRUE(f.CountsExact());
  EXPECT_EQ(f.Design().colorCard[1].knotCount, 11);
}

TEST(RasterCommand, FailureShowsTheKitsText) {
  Fixture f(Stripes());
  FakePrompt prompt;
  // A negative width makes the operation fail. The command passes on the image's own last error
  // and leaves the knots alone.
  EXPECT_FALSE(AddBorderCommand(f.doc, -1, 0, 0, 0, prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0], f.Design().GetLastError());
  EXPECT_FALSE(prompt.shown[0].empty());
  EXPECT_EQ(f.UndoSteps(), 1);  // the snapshot comes first
  EXPECT_EQ(Knots(f.Design()), Rows({"0122", "2100"}));
}

TEST(RasterCommand, FloatingLayerIsOnlyRedrawn) {
  Fixture f(Stripes());
  f.doc.Slot(1).image = std::make_unique<DesignImage>(MakeDesign({"01"}, {kRed, kBlue}));
  // With layer 1 active the command works on the floating image instead of the design, so it takes
  // no undo step and does not mark the document modified.
  f.doc.activeLayer = 1;
  // Cleared so that the exact comparison at the end covers the command alone.
  f.log.hints.clear();
  FakePrompt prompt;
  EXPECT_TRUE(MirrorCommand(f.doc, prompt));
  EXPECT_EQ(Knots(*f.doc.Slot(1).image), Rows({"10"}));
  EXPECT_EQ(Knots(f.Design()), Rows({"0122", "2100"}));
  EXPECT_EQ(f.UndoSteps(), 0);
  EXPECT_FALSE(f.doc.IsModified());
  EXPECT_EQ(f.log.hints, std::vector<int>{kHintAll});
}

TEST(RasterCommand, NothingWithoutAnImage) {
  CDemoDoc doc;
  FakePrompt prompt;
  // Without an image the commands return false silently: no message, no undo step and no modified
  // mark.
  EXPECT_FALSE(FlipCommand(doc, prompt));
  EXPECT_FALSE(AddBorderCommand(doc, kBorderDefaultLeft, kBorderDefaultRight, kBorderDefaultTop,
                                kBorderDefaultBottom, prompt));
  EXPECT_EQ(doc.UndoLevel(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(prompt.shown.empty());
}

}  // namespace
}  // namespace nilgo
