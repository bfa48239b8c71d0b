#include "core/imaging/density_units.h"

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace nilgo {
namespace {

bool ValidUnit(int unit) { return unit >= 0 && unit < kDensityUnitCount; }

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Each unit shown as an exact fraction of the density: shown × 10^decimals = d × num ÷ den,
// or num ÷ d for the units that measure a length per knot.
struct UnitScale {
  uint64_t num;
  uint64_t den;
  bool reciprocal;
  int decimals;
};

constexpr UnitScale kScales[kDensityUnitCount] = {
    {7, 100, false, 0},     // d × 7 ÷ 100
    {13, 200, false, 0},    // d × 6.5 ÷ 100
    {1, 1, false, 2},       // d ÷ 100, two decimals
    {1, 1, false, 0},       // d
    {254, 100, false, 2},   // d × 2.54 ÷ 100, two decimals
    {1000000, 1, true, 2},  // 10000 ÷ d, two decimals
    {1000000, 1, true, 3},  // 1000 ÷ d, three decimals
};

}  // namespace

const char* DensityUnitText(int unit) { return ValidUnit(unit) ? kDensityUnitTexts[unit] : ""; }

const char* ResizeMethodText(int index) {
  return index >= 0 && index < kResizeMethodCount ? kResizeMethodTexts[index] : "";
}

int TruncateToInt(double value) {
  // The range test is written so that NaN fails it too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int>::min();
  return int(value);
}

int KnotsPerMetreFrom(int unit, double v) {
  switch (DensityUnit(unit)) {
    case DensityUnit::KnotsIn7Cm:
      return TruncateToInt(v * 100 / 7);
    case DensityUnit::KnotsIn6_5Cm:
      return TruncateToInt(v * 100 / 6.5);
    case DensityUnit::KnotsPerCm:
      return TruncateToInt(v * 100);
    case DensityUnit::KnotsPerMetre:
      return TruncateToInt(v);
    case DensityUnit::KnotsPerInch:
      return TruncateToInt(v * 100 / 2.54);
    case DensityUnit::CmPer100Knots:
      return TruncateToInt(10000 / v);
    case DensityUnit::KnotWidthMm:
      return TruncateToInt(1000 / v);
  }
  return std::numeric_limits<int>::min();
}

DensityValueRange DensityRangeOf(int unit) {
  constexpr double kMost = std::numeric_limits<int>::max();
  // Knots per metre = value × factor, or factor ÷ value for the two lengths per knot.
  switch (DensityUnit(unit)) {
    case DensityUnit::KnotsIn7Cm: return {7 / 100.0, kMost * 7 / 100};
    case DensityUnit::KnotsIn6_5Cm: return {6.5 / 100, kMost * 6.5 / 100};
    case DensityUnit::KnotsPerCm: return {1 / 100.0, kMost / 100};
    case DensityUnit::KnotsPerMetre: return {1, kMost};
    case DensityUnit::KnotsPerInch: return {2.54 / 100, kMost * 2.54 / 100};
    case DensityUnit::CmPer100Knots: return {10000 / kMost, 10000};
    case DensityUnit::KnotWidthMm: return {1000 / kMost, 1000};
  }
  return {};
}

std::string DensityText(int unit, unsigned d) {
  if (!ValidUnit(unit)) return {};
  const UnitScale& s = kScales[unit];
  // A length per knot at no density at all is the infinite quotient, written as printf does.
  if (s.reciprocal && d == 0) return "inf";
  const uint64_t num = s.reciprocal ? s.num : uint64_t(d) * s.num;
  const uint64_t den = s.reciprocal ? uint64_t(d) * s.den : s.den;
  const uint64_t rounded = (2 * num + den) / (2 * den);  // halves away from zero; all positive
  if (s.decimals == 0) return std::to_string(rounded);
  const uint64_t unitSize = s.decimals == 2 ? 100 : 1000;
  std::string fraction = std::to_string(rounded % unitSize);
  fraction.insert(0, size_t(s.decimals) - fraction.size(), '0');
  return std::to_string(rounded / unitSize) + "." + fraction;
}

double CentimetresFrom(int knots, unsigned d) {
  if (d == 0) return 0.0;
  // 32-bit on purpose: the product wraps exactly where the carpet record's does.
  return double(uint32_t(uint32_t(knots) * 100u) / d);
}

std::string SectionsText(int width, int height) {
  return Format("%.2f", double(width) * double(height) / kKnotsPerSection);
}

std::string AreaText(double widthCm, double heightCm) {
  return Format("%.4f", widthCm * heightCm / 10000);
}

std::string CentimetreText(double cm) { return Format("%.2f", cm); }

double ReadNumber(std::string_view text) {
  // The "C" locale keeps '.' as the decimal point even when the program runs under a locale
  // that writes a comma.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const std::string copy(text.substr(0, text.find('\0')));
  return strtod_l(copy.c_str(), nullptr, cLocale);
}

}  // namespace nilgo
