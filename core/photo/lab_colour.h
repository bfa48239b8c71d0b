#pragma once
// CIELAB (D65, 2°) for the colour reduction and the clean-up: distances there follow what the
// eye sees far better than distances of red, green and blue, so clusters and "nearest in
// colour" are measured in it. The error of a result is the CIE76 difference, the plain
// Euclidean distance in this space.
#include <cstdint>

namespace nilgo {

struct LabColour {
  float L = 0, a = 0, b = 0;
};

LabColour LabFromColor(uint32_t color);  // colour value R, G, B in bits 0-23; D ignored
// The sRGB colour nearest to a CIELAB value, each channel rounded and clamped to 0..255.
uint32_t ColorFromLab(const LabColour& lab);

inline float LabDistance2(const LabColour& p, const LabColour& q) {
  const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}
// The CIE76 colour difference of two colour values.
double DeltaE76(uint32_t x, uint32_t y);

// LabFromColor for every pixel of a photograph: the cube root through a table of 4096 steps with
// linear interpolation, within a hundredth of a CIE76 unit of the exact value.
class FastLab {
 public:
  FastLab();
  LabColour operator()(uint8_t r, uint8_t g, uint8_t b) const;

 private:
  float Root(float t) const;
  static constexpr int kSteps = 4096;
  float linear_[256];
  float f_[kSteps + 2];
};

}  // namespace nilgo
