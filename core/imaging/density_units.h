#pragma once
// Knot density and the sizes that follow from it. The density is held in knots per metre; the
// weaver sees it in one of seven units, each with its own way of counting and its own decimals.
// Conversions into knots per metre truncate, conversions out of it round halves away from zero,
// so a value typed in one unit and read back in another agrees with what the workshops print.
#include <string>
#include <string_view>

namespace nilgo {

// In the order of the unit list; the first is selected whenever the dimensions dialog opens.
enum class DensityUnit : int {
  KnotsIn7Cm = 0,     // knots in 7 cm
  KnotsIn6_5Cm = 1,   // knots in 6.5 cm
  KnotsPerCm = 2,     // knots per centimetre
  KnotsPerMetre = 3,  // knots per metre, as machine carpets are counted
  KnotsPerInch = 4,   // knots per inch
  CmPer100Knots = 5,  // length of 100 knots in centimetres
  KnotWidthMm = 6,    // width of one knot in millimetres
};
inline constexpr int kDensityUnitCount = 7;

// The knots of a section, fixed here even where a setting says otherwise elsewhere.
inline constexpr int kKnotsPerSection = 12000;

inline constexpr const char* kDensityUnitTexts[kDensityUnitCount] = {
    "تعداد گره در 7 سانت (رجشمار)", "تعداد گره در 6/5 سانت (رجشمار فارسي)",
    "تعداد گره در يک سانتيمتر",     "تعداد گره در يک متر (فرش ماشيني)",
    "تعداد گره در يک اينچ (DPI)",   "اندازه 100 گره به سانتیمتر (اصفهان)",
    "پهناي گره به ميليمتر",
};

inline constexpr int kResizeMethodCount = 8;
inline constexpr const char* kResizeMethodTexts[kResizeMethodCount] = {
    "Nearest neighbour", "Bilinear (pixel corner)", "Bilinear 2 (pixel center)", "Bicubic (hard)",
    "Bicubic 2 (soft)",  "BSpline (blur)",          "Lanzcos (sharp)",           "Hermite",
};

// The unit's list text; empty for an index outside the list.
const char* DensityUnitText(int unit);
// The resize method's list text; empty for an index outside the list.
const char* ResizeMethodText(int index);

// Knots per metre from a value in the unit, computed in double precision and truncated toward
// zero. A result that does not fit an int (a reciprocal unit given 0, a huge value, a NaN)
// comes back as INT_MIN, so callers that refuse densities below 1 refuse it too.
int KnotsPerMetreFrom(int unit, double value);

// The values of the unit that give from 1 to INT_MAX knots per metre, the smaller first, for
// messages that name the allowed range. {0, 0} for an index outside the list.
struct DensityValueRange {
  double low = 0, high = 0;
};
DensityValueRange DensityRangeOf(int unit);

// The density d (knots per metre) in the unit, rounded to the unit's decimals with halves away
// from zero and written like "%.0f", "%.2f" or "%.3f". Every unit is an exact fraction of d, so
// the rounding is done on integers and never trips over binary fractions.
std::string DensityText(int unit, unsigned density);

// Whole centimetres: (knots × 100) ÷ density in 32-bit unsigned arithmetic, truncating, as the
// carpet record counts them. A density of 0 gives 0 rather than a division by zero.
double CentimetresFrom(int knots, unsigned density);

// "%.2f" of the sections: width × height ÷ 12000.
std::string SectionsText(int width, int height);
// "%.4f" of the area in square metres.
std::string AreaText(double widthCm, double heightCm);
// "%.2f", the way every centimetre box shows its value.
std::string CentimetreText(double cm);

// Reads a typed number as the platform's wide-string-to-double conversion does: leading blanks
// skipped, the longest prefix that forms a number read, nothing readable gives 0. The decimal
// point is always '.', whatever locale the program runs in.
double ReadNumber(std::string_view text);

// Truncation toward zero into an int. Values that do not fit, and NaN, give INT_MIN, as the
// processor's own truncating conversion does, so a wild entry never becomes a valid count.
int TruncateToInt(double value);

}  // namespace nilgo
