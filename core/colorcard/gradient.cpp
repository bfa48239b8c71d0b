/*
 * Computes the colours of the gradient strip and applies clicks to it. ColorAt turns a position
 * into a cell and the cell into a fraction of the whole strip; BlendAt finds the two key colours
 * around that fraction and passes them, with the fraction between them, to Blend, which picks the
 * arithmetic for the method. The helpers calculate in doubles and round to bytes at the end.
 * Clicks find their cell with the same StepOf that drawing uses, so what is edited agrees with the
 * cell that was hit.
 */
#include "core/colorcard/gradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/colorcard/typed_number.h"

namespace nilgo {
namespace {

struct Rgb {
  double r, g, b;  // 0..255
};

Rgb ToRgb(uint32_t c) { return {double(ColorR(c)), double(ColorG(c)), double(ColorB(c))}; }

// The clamp has to precede the cast, because a blend can end slightly outside the byte range and
// the cast alone would wrap: 256 would turn into 0.
uint8_t Channel(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

uint32_t FromRgb(const Rgb& c) { return MakeColor(Channel(c.r), Channel(c.g), Channel(c.b)); }

// Between channel values 0 and 255 a weight of one half gives 127.5, rounded to 128, while a
// weight a hair smaller would give 127.
uint32_t Mix(uint32_t a, uint32_t b, double g) {
  // The weight is put on a fine binary grid first, so a curve that means one half exactly
  // (cos π/2 is not quite 0 in doubles) rounds its middle as the straight blend does.
  g = std::nearbyint(g * 0x1p40) / 0x1p40;
  const Rgb x = ToRgb(a), y = ToRgb(b);
  return FromRgb({x.r + (y.r - x.r) * g, x.g + (y.g - x.g) * g, x.b + (y.b - x.b) * g});
}

struct Hsv {
  double h, s, v;  // degrees 0..360, 0..1, 0..255
};

Hsv ToHsv(uint32_t color) {
  const Rgb c = ToRgb(color);
  const double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  // Black has no largest channel to divide by and gets saturation 0. Any grey leaves at the next
  // line with hue 0, before the hue formulas divide by d.
  Hsv out{0, mx > 0 ? d / mx : 0, mx};
  if (d <= 0) return out;
  // The largest channel selects the third of the colour circle. Adding 6 before the remainder
  // keeps hues just below red positive: (255, 0, 128) gives about 5.5, thus 330 degrees rather
  // than -30.
  if (mx == c.r)
    out.h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0);
  else if (mx == c.g)
    out.h = 60 * ((c.b - c.r) / d + 2);
  else
    out.h = 60 * ((c.r - c.g) / d + 4);
  return out;
}

uint32_t FromHsv(Hsv c) {
  // MixHsv can step past either end of the circle, so the hue is wrapped twice to end in 0..360:
  // -30 becomes 330, which is sector 5.
  const double h = std::fmod(std::fmod(c.h, 360.0) + 360.0, 360.0) / 60.0;
  // Chroma is the distance from the smallest channel to the largest, and x is the height of the
  // middle one. Hue 30 at full saturation and value 255 gives x = 127.5, so the colour is (255,
  // 128, 0).
  const double chroma = c.v * c.s, x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  const double m = c.v - chroma;
  Rgb out{m, m, m};
  switch (int(h)) {
    case 0:
      out = {m + chroma, m + x, m};
      break;
    case 1:
      out = {m + x, m + chroma, m};
      break;
    case 2:
      out = {m, m + chroma, m + x};
      break;
    case 3:
      out = {m, m + x, m + chroma};
      break;
    case 4:
      out = {m + x, m, m + chroma};
      break;
    default:
      out = {m + chroma, m, m + x};
      break;
  }
  return FromRgb(out);
}

// Hue blend; a grey end has no hue of its own and takes the other end's, so grey to red stays
// on the red hue instead of passing through whatever hue 0 happens to be.
uint32_t MixHsv(uint32_t a, uint32_t b, double g, bool longWay) {
  Hsv x = ToHsv(a), y = ToHsv(b);
  if (x.s == 0) x.h = y.h;
  if (y.s == 0) y.h = x.h;
  double dh = y.h - x.h;
  // Brings the difference to the short way round: from 350 to 10 it is -340, which becomes +20.
  // The long way then turns +20 back into -340. Equal hues have no long way and stay put.
  if (dh > 180) dh -= 360;
  if (dh < -180) dh += 360;
  if (longWay && dh != 0) dh += dh > 0 ? -360 : 360;
  // Both ends return the key colour itself, so the trip through HSV cannot shift it by rounding.
  if (g <= 0) return a;
  if (g >= 1) return b;
  return FromHsv({x.h + dh * g, x.s + (y.s - x.s) * g, x.v + (y.v - x.v) * g});
}

// Turns a channel value into linear light in 0..1 by the sRGB curve, whose piece near black is
// straight. EncodeSrgb is its inverse and returns to the 0..255 scale.
double DecodeSrgb(double c) {
  c /= 255;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double EncodeSrgb(double c) {
  c = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return c * 255;
}

// Halfway between black and white this gives 188, where the straight blend gives 128.
uint32_t MixLight(uint32_t a, uint32_t b, double g) {
  const Rgb x = ToRgb(a), y = ToRgb(b);
  auto mix = [g](double p, double q) {
    return EncodeSrgb(DecodeSrgb(p) + (DecodeSrgb(q) - DecodeSrgb(p)) * g);
  };
  return FromRgb({mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b)});
}

// Each channel a reflectance in (0, 1]; mixing dyes multiplies them, so the blend is geometric.
uint32_t MixDye(uint32_t a, uint32_t b, double g) {
  const Rgb x = ToRgb(a), y = ToRgb(b);
  auto mix = [g](double p, double q) {
    // The added 1 keeps a zero channel from making the whole product zero. Halfway between 0 and
    // 255 the result is sqrt(1/256) * 256 - 1 = 15.
    return std::pow((p + 1) / 256, 1 - g) * std::pow((q + 1) / 256, g) * 256 - 1;
  };
  return FromRgb({mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b)});
}

uint32_t Blend(int method, uint32_t a, uint32_t b, double f) {
  // The first methods only reshape the fraction and share Mix; the later ones, apart from the
  // bands, blend in a colour space of their own. The default branch serves the linear method.
  switch (method) {
    case kBlendStart:
      return Mix(a, b, f * f);
    case kBlendMiddle:
      return Mix(a, b, std::clamp((f - 0.25) / 0.5, 0.0, 1.0));
    case kBlendEnd:
      return Mix(a, b, 1 - (1 - f) * (1 - f));
    case kBlendCosine:
      return Mix(a, b, (1 - std::cos(std::numbers::pi * f)) / 2);
    case kBlendHsv:
      return MixHsv(a, b, f, false);
    case kBlendRainbow:
      return MixHsv(a, b, f, true);
    case kBlendBands:
      return f < 0.5 ? a : b;
    case kBlendLight:
      return MixLight(a, b, f);
    case kBlendDye:
      return MixDye(a, b, f);
    default:
      return Mix(a, b, f);
  }
}

// NaN is tested separately because both comparisons inside clamp are false for it and would let it
// through, and StepOf could not convert it to an integer.
double Unit(double position) { return std::isnan(position) ? 0 : std::clamp(position, 0.0, 1.0); }

}  // namespace

CGradient::CGradient() : start_(MakeColor(255, 255, 255)), end_(MakeColor(0, 255, 0)) {
  AddPeg(MakeColor(255, 0, 0), 0.5);
}

void CGradient::SetMethod(int method) { method_ = std::clamp(method, 0, kMethodCount - 1); }

void CGradient::SetSteps(int steps) { steps_ = std::clamp(steps, kMinSteps, kMaxSteps); }

int CGradient::AddPeg(uint32_t color, double position) {
  pegs_.push_back(CPeg{color, Unit(position), nextSerial_++});
  return PegCount() - 1;
}

void CGradient::SetPeg(int i, uint32_t color, double position) {
  if (i < 0 || i >= PegCount()) return;
  // Only these two fields are written, so the peg keeps its serial.
  pegs_[size_t(i)].color = color;
  pegs_[size_t(i)].position = Unit(position);
}

// A selected start or end colour stays selected, since its number does not depend on the peg list.
bool CGradient::RemovePeg(int i) {
  if (i < 0 || i >= PegCount()) return false;
  pegs_.erase(pegs_.begin() + i);
  // The indices after it moved, so no selection can be trusted to mean the same peg.
  if (selected_ >= 0) selected_ = kNoPeg;
  return true;
}

void CGradient::Select(int selection) {
  if (selection == kStartPeg || selection == kEndPeg || (selection >= 0 && selection < PegCount()))
    selected_ = selection;
  else
    selected_ = kNoPeg;
}

bool CGradient::RemoveSelectedPeg() { return CanRemoveSelected() && RemovePeg(selected_); }

uint32_t CGradient::SelectedColor() const {
  if (selected_ == kStartPeg) return start_;
  if (selected_ == kEndPeg) return end_;
  if (selected_ >= 0 && selected_ < PegCount()) return pegs_[size_t(selected_)].color;
  return 0;
}

void CGradient::SetSelectedColor(uint32_t color) {
  if (selected_ == kStartPeg)
    start_ = color;
  else if (selected_ == kEndPeg)
    end_ = color;
  else if (selected_ >= 0 && selected_ < PegCount())
    pegs_[size_t(selected_)].color = color;
}

int CGradient::StepOf(double position) const {
  // With 15 steps, position 0.5 gives 7, and position 1 gives 15, which is pulled back to 14.
  return std::min(int(std::floor(steps_ * Unit(position))), steps_ - 1);
}

uint32_t CGradient::ColorAt(double position) const {
  // Also keeps the division below from having a zero divisor.
  if (steps_ <= 1) return start_;
  // Cell 7 of 15 blends at 7 / 14 = 0.5, exactly on the constructor's red peg.
  return BlendAt(double(StepOf(position)) / (steps_ - 1));
}

uint32_t CGradient::BlendAt(double t) const {
  t = Unit(t);
  struct Key {
    double position;
    uint32_t color;
  };
  std::vector<Key> keys{{0.0, start_}};
  // A copy is sorted because the index of a peg, which callers hold as the selection, means its
  // place in the order of adding.
  std::vector<CPeg> sorted = pegs_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CPeg& a, const CPeg& b) { return a.position < b.position; });
  for (const CPeg& peg : sorted) keys.push_back({peg.position, peg.color});
  keys.push_back({1.0, end_});
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // Every earlier pair has been passed, so t is at or beyond a's position. Skipping at equality
    // also drops pairs of zero width, so the division below cannot be by zero. Of several pegs at
    // one position, the last added therefore rules from there on. With the initial peg, t = 0.75
    // lies halfway between 0.5 and 1.
    if (t >= b.position) continue;
    return Blend(method_, a.color, b.color, (t - a.position) / (b.position - a.position));
  }
  return end_;
}

int StepsFromText(std::string_view text) {
  return std::clamp(NumberFromText(text), CGradient::kMinSteps, CGradient::kMaxSteps);
}

SpectrumClick LeftClick(CGradient& gradient, double p, uint32_t activeColor, bool pickTool,
                        bool alt) {
  SpectrumClick click;
  click.activeColor = activeColor;
  if (pickTool || alt) {
    click.change = SpectrumChange::ActiveColorTaken;
    click.activeColor = gradient.ColorAt(p);
    return click;
  }
  const int n = gradient.Steps(), c = gradient.StepOf(p);
  // Tested before the last cell, so a strip of one step sets its start colour, the one it shows.
  // With two steps there is no inner cell, and a click adds no peg.
  if (c == 0) {
    gradient.SetStartColor(activeColor);
    click.change = SpectrumChange::StartColorSet;
  } else if (c + 1 == n) {
    gradient.SetEndColor(activeColor);
    click.change = SpectrumChange::EndColorSet;
  } else {
    for (int i = 0; i < gradient.PegCount(); ++i) {
      if (gradient.StepOf(gradient.Peg(i).position) != c) continue;
      gradient.SetPeg(i, activeColor, gradient.Peg(i).position);
      click.change = SpectrumChange::PegColorSet;
      click.peg = i;
      return click;
    }
    // The peg stores p itself rather than the edge of its cell, so changing the number of steps
    // later does not move it.
    click.peg = gradient.AddPeg(activeColor, p);
    click.change = SpectrumChange::PegAdded;
  }
  return click;
}

uint32_t RightClick(const CGradient& gradient, double p) { return gradient.ColorAt(p); }

SpectrumClick ColorBoxClick(CGradient& gradient, uint32_t boxColor, uint32_t activeColor,
                            bool pickTool) {
  SpectrumClick click;
  click.activeColor = activeColor;
  if (pickTool) {
    click.activeColor = boxColor;
    click.change = SpectrumChange::ActiveColorTaken;
  } else if (gradient.HasSelection()) {
    gradient.SetSelectedColor(activeColor);
    click.change = SpectrumChange::SelectedColorSet;
    // This can be kStartPeg or kEndPeg as well as a peg index.
    click.peg = gradient.Selected();
  }
  return click;
}

}  // namespace nilgo
