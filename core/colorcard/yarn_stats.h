#pragma once
// Yarn figures of the colour card: knot weight and length per yarn kind, knot counts, skein
// units, dye lots and prices, with the texts the colour-properties dialog and the reports show;
// the models of the colour-properties dialog and of the yarn settings page.
//
// A knot of kind m weighs Material[m] (grams per kilometre) × KnotLength[m] (mm) / 10^6 grams,
// so every yarn weight is a whole number of micrograms. The roundings below work on that exact
// number, so a weight of exactly 8 g never shows as 9 because of a floating-point remainder.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/colorcard/typed_number.h"
#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

// Colour-properties dialog.
inline constexpr char kColorPropertiesTitle[] = "مشخصات رنگ";
inline constexpr char kYarnKindLabel[] = "جنس نخ";
inline constexpr char kSelectedCountLabel[] = "تعداد رنگ انتخاب شده";
inline constexpr char kKnotCountLabel[] = "تعداد گره ها";
inline constexpr char kYarnWeightLabel[] = "وزن نخ خامه به گرم";
inline constexpr char kYarnLengthLabel[] = "طول نخها به ميليمتر";
inline constexpr char kColorCodeLabel[] = "شماره رنگ";
inline constexpr char kRedLabel[] = "قرمز";
inline constexpr char kGreenLabel[] = "سبز";
inline constexpr char kBlueLabel[] = "آبي";
inline constexpr char kSaturationLabel[] = "وضوح";
inline constexpr char kLightnessLabel[] = "روشني";
inline constexpr char kCyanLabel[] = "فیروزه ای";
inline constexpr char kMagentaLabel[] = "سرخابی";
inline constexpr char kYellowLabel[] = "زرد";
inline constexpr char kBlackLabel[] = "سیاه";

// Settings page of the carpet and its yarn kinds.
inline constexpr char kCarpetPageHelpTopic[] = "setting_carpet.htm";
inline constexpr char kKnotsPerSectionLabel[] = "تعداد گره در مقاط";
inline constexpr char kYarnKindsFrameTitle[] = "انواع نخ";
inline constexpr char kShortNameColumn[] = "نام اختصاري";
inline constexpr char kTexUnit[] = "(tex)";
inline constexpr char kKnotLengthColumn[] = "طول هر گره";
inline constexpr char kMillimetreUnit[] = "(mm)";
inline constexpr char kKnotWeightColumn[] = "وزن هر گره";
inline constexpr char kGramUnit[] = "( gr )";
inline constexpr char kPricePerKiloColumn[] = "قیمت هر کیلو نخ";
inline constexpr char kDyeingPriceLabel[] = "قیمت رنگرزی هر رنگ";
inline constexpr char kMaxPlateSizeLabel[] = "( gr ) حداکثر وزن کلاف";
// A dye lot must hold some yarn, or the number of lots has no meaning.
inline constexpr char kMaxPlateSizeRefusal[] = "حداکثر وزن کلاف باید بیشتر از صفر باشد";

// --- figures ----------------------------------------------------------------------------------

// Grams of yarn in one knot of kind (any kind outside 0..4 reads as kind 0).
double KnotWeight(const CarpetSettings& settings, int kind);
// Exact yarn of knots knots of kind: micrograms and millimetres.
int64_t YarnMicrograms(const CarpetSettings& settings, int kind, int64_t knots);
int64_t YarnLengthMm(const CarpetSettings& settings, int kind, int64_t knots);
// Knots of index inside the selection, or in the whole raster without one, by a walk over the
// raster (independent of the card's counts).
int64_t CountKnots(const DesignImage& image, int index);

// U+202B, a space, then the grams rounded up to a whole number: 0.2 g shows 1, 8.4 g 9, 8 g 8.
// The grams are first taken to the nearest microgram, the unit every yarn weight comes in.
std::string WeightText(double grams);
// The number WeightText shows.
int64_t WholeGrams(double grams);
// Whole amount with its digits grouped in threes from the right, joined by "/":
// 1500000 -> 1/500/000; a negative amount keeps its minus sign in front.
std::string PriceText(int64_t amount);

// A yarn length split into the three skein units (mm each; 0 or less = unit not used). What the
// larger units leave passes to the next unit in use, and the smallest unit in use is rounded up.
struct SkeinUnits {
  int64_t u1 = 0, u2 = 0, u3 = 0;
  friend bool operator==(const SkeinUnits&, const SkeinUnits&) = default;
};
SkeinUnits SplitIntoSkeins(int64_t lengthMm, int32_t k1, int32_t k2, int32_t k3);

// A lot size of 0 or less cannot be dyed; the settings page refuses it.
bool ValidMaxPlateSize(int32_t grams);
// ⌊w / MaxPlateSize⌋ + 1, so a colour of exactly one lot's weight takes two lots and a colour
// without knots one. With an invalid lot size every colour counts one lot.
int64_t DyeLots(double grams, int32_t maxPlateSize);

// The yarn of the colours of a report: each row's knots are its knot count × CarpetCount.
struct YarnRow {
  int index = 0;
  int kind = 0;
  int64_t knots = 0;
  int64_t lengthMm = 0;
  int64_t micrograms = 0;
  double grams = 0;
  SkeinUnits skeins;
  int64_t lots = 0;
};
// The sums of one yarn kind over the rows of that kind.
struct YarnKindTotal {
  int64_t colors = 0;
  int64_t knots = 0;
  int64_t lengthMm = 0;
  int64_t micrograms = 0;
  SkeinUnits skeins;
  int64_t lots = 0;
  double Grams() const { return double(micrograms) / 1e6; }
};
struct YarnReport {
  std::vector<YarnRow> rows;
  SkeinUnits skeins;  // column sums
  int64_t lots = 0;
  int64_t dyeingPrice = 0;  // DyeingPricePerColor × lots
  int64_t yarnPrice = 0;    // Σ MatPrice × grams / 1000, truncated once at the end
  std::array<YarnKindTotal, kYarnKindCount> kinds{};  // by yarn kind; other kinds read as 0
};
YarnReport BuildYarnReport(const DesignImage& image, const std::vector<int>& rows,
                           const CarpetSettings& settings);
// The same for a given number of carpets (the brief report's one carpet, nilgo-cli's choice).
YarnReport BuildYarnReport(const DesignImage& image, const std::vector<int>& rows,
                           const CarpetSettings& settings, int64_t carpets);

// --- colour-properties dialog ---------------------------------------------------------------

// What the dialog shows for the selected rows of the card (list order) and what confirming it
// does. With one row it shows that colour; with none or several, sums and the list of codes.
class ColorPropertiesModel {
 public:
  struct Texts {
    std::string selectedCount, knots, weight, length, code, name;
    std::string red, green, blue, hue, saturation, lightness;
    std::string cyan, magenta, yellow, black;
  };

  ColorPropertiesModel(const CDemoDoc& doc, const CarpetSettings& settings);

  const Texts& Boxes() const { return texts_; }
  // The kind list: the five short names in kind order.
  const std::vector<std::string>& KindNames() const { return kindNames_; }
  // The kind selected in the list, -1 for none (several rows, or a stored kind outside 0..4).
  int Kind() const { return kind_; }
  const std::vector<int>& Indices() const { return indices_; }

  // A kind chosen in the list: weight and length of the shown knots as if all were of it.
  void ChooseKind(int kind);
  // Confirmation with the name box's text and the chosen kind (-1 none). One row: one undo
  // step when the kind or the name differs from the stored one, none otherwise. Several rows:
  // with a kind chosen, one undo step and every selected colour takes it, unless all have it
  // already. Ends as CloseColorProperties does. True when something was stored.
  bool Apply(CDemoDoc& doc, const std::string& name, int kind) const;

 private:
  CarpetSettings settings_;  // as they were when the dialog opened
  std::vector<int> indices_;
  std::vector<std::string> kindNames_;
  int64_t shownKnots_ = 0;
  int kind_ = -1;
  Texts texts_;
};

// However the dialog closes, the list and the views show the card again.
void CloseColorProperties(CDemoDoc& doc);

// --- settings page of the carpet ----------------------------------------------------------

struct YarnKindBoxes {
  std::string name, tex, knotLength, price;
};

// The boxes of the page as typed texts; the weight column follows the tex and knot-length
// boxes as they are typed.
class CarpetSettingsPage {
 public:
  explicit CarpetSettingsPage(const CarpetSettings& settings);

  // The knot weight ("%2.4f") from the numbers now typed in row kind.
  std::string KnotWeightText(int kind) const;
  // Reads every number box (NumberFromText) and stores all values. Refused with
  // kMaxPlateSizeRefusal, storing nothing, when the largest lot weight is not above 0.
  bool Store(CarpetSettings& settings, Prompt& prompt) const;

  std::string knotsPerSection;
  std::array<YarnKindBoxes, kYarnKindCount> kinds;
  std::string dyeingPrice;
  std::string maxPlateSize;
};

}  // namespace nilgo
