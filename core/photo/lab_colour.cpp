/*
 * Converts between packed sRGB colours and CIELAB along two paths that share one gamma table and
 * the same forward matrix. The exact path works in double: LabFromColor linearises the channels,
 * goes through XYZ and applies F, and ColorFromLab undoes those steps in reverse. FastLab fills
 * float tables of the gamma curve and of F in its constructor, so a later conversion needs only
 * lookups and arithmetic, with no cube root.
 */
#include "core/photo/lab_colour.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/imaging/ccolor.h"

namespace nilgo {

namespace {

// D65 white point of the sRGB standard.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;
// The two branches of F meet at kEpsilon: kKappa * kEpsilon is 8, so the straight part gives (8 +
// 16) / 116 = 6/29, the cube root of 216/24389.
constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;

const std::array<double, 256>& LinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

double F(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }
// Cubing first lets the same threshold pick the branch; a negative f has a negative cube and so
// takes the straight one.
double FInverse(double f) {
  const double t = f * f * f;
  return t > kEpsilon ? t : (116.0 * f - 16.0) / kKappa;
}

uint8_t Encode(double linear) {
  // Lab values outside sRGB give channels below 0 or above 1, which would not fit the byte
  // unclamped.
  linear = std::clamp(linear, 0.0, 1.0);
  const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return uint8_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

}  // namespace

LabColour LabFromColor(uint32_t color) {
  const auto& lin = LinearTable();
  const double r = lin[ColorR(color)], g = lin[ColorG(color)], b = lin[ColorB(color)];
  const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  const double fx = F(x / kXn), fy = F(y / kYn), fz = F(z / kZn);
  return {float(116.0 * fy - 16.0), float(500.0 * (fx - fy)), float(200.0 * (fy - fz))};
}

uint32_t ColorFromLab(const LabColour& lab) {
  const double fy = (lab.L + 16.0) / 116.0;
  const double fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
  const double x = FInverse(fx) * kXn, y = FInverse(fy) * kYn, z = FInverse(fz) * kZn;
  const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  return MakeColor(Encode(r), Encode(g), Encode(b));
}

FastLab::FastLab() {
  const auto& lin = LinearTable();
  for (int i = 0; i < 256; ++i) linear_[i] = float(lin[size_t(i)]);
  // Filled one entry past kSteps, because Root at t = 1 gets i = 4096 and still reads f_[4097].
  for (int i = 0; i <= kSteps + 1; ++i) f_[i] = float(F(double(i) / kSteps));
}

float FastLab::Root(float t) const {
  const float at = std::clamp(t, 0.f, 1.f) * kSteps;
  const int i = int(at);
  return f_[i] + (f_[i + 1] - f_[i]) * (at - float(i));
}

LabColour FastLab::operator()(uint8_t red, uint8_t green, uint8_t blue) const {
  const float r = linear_[red], g = linear_[green], b = linear_[blue];
  const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / float(kXn);
  const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
  const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / float(kZn);
  const float fx = Root(x), fy = Root(y), fz = Root(z);
  return {116.f * fy - 16.f, 500.f * (fx - fy), 200.f * (fy - fz)};
}

double DeltaE76(uint32_t x, uint32_t y) {
  return std::sqrt(double(LabDistance2(LabFromColor(x), LabFromColor(y))));
}

}  // namespace nilgo
