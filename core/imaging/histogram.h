#pragma once
// The histogram of a design: how many knots have each level of red, green, blue and of
// brightness. An indexed design is counted per palette index first, so the cost is one pass
// over the knots plus 256 look-ups, never a colour conversion per knot.
#include <array>
#include <cstdint>

#include "core/imaging/design_image.h"

namespace nilgo {

struct Histogram {
  std::array<uint64_t, 256> red{}, green{}, blue{}, brightness{};
  uint64_t knots = 0;
  // The largest count of any level in any of the four channels (0 for an empty image).
  uint64_t Peak() const;
};

// Brightness of a colour as the common luma weights give it, 0..255.
uint8_t Brightness(uint8_t r, uint8_t g, uint8_t b);

// Every knot of the image, the selection notwithstanding: the histogram describes the design.
Histogram ComputeHistogram(const DesignImage& image);

}  // namespace nilgo
