#pragma once
// A photograph turned into a design of a few yarn colours. The picture is first brought to
// the design's knots (one knot per pixel unless asked otherwise), then its colours are
// clustered in CIELAB: a k-means++ start from a fixed seed, then Lloyd's refinement until no
// colour changes its cluster, so the same picture always gives the same design. The clusters
// work on a histogram of 6-bit-per-channel cells, each carrying the exact mean of its pixels,
// so a 24-megapixel photograph costs one pass over its pixels and the clustering sees only the
// few tens of thousands of shades it really holds. A picture with no more colours than asked
// keeps them exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

inline constexpr int kFewestReducedColours = 2;
inline constexpr int kMostReducedColours = 256;

// A colour that must stay as it is: a yarn of an existing colour card.
struct FixedColour {
  uint32_t color = 0;  // R, G, B; D byte ignored
  std::u16string name;
  int32_t material = 0;
};

struct ReductionOptions {
  // Colours of the result, fixed ones included (2..256). When the fixed colours alone reach
  // the count, they are the whole palette and nothing is chosen.
  int colours = 16;
  std::vector<FixedColour> fixed;
  // Floyd-Steinberg error diffusion in a serpentine order; off, every knot takes its nearest.
  bool diffuse = false;
  // The design's knots; 0 keeps the picture's size. Shrinking averages every pixel under a
  // knot, growing is bilinear.
  int width = 0, height = 0;
  int knotsPerMetre = 0;  // 0 keeps the picture's density
};

// Reports percent done; returning false cancels the work.
using ReductionProgress = std::function<bool(int percent)>;

struct ReductionResult {
  std::unique_ptr<DesignImage> design;  // null on failure or cancel
  std::string error;
  bool cancelled = false;
  int iterations = 0;  // Lloyd passes until the clusters settled
};

// An 8-bit design of the picture (24-bit, or 8-bit read through its palette) whose colour
// card holds the fixed colours first, in the order given, with their names and yarn kinds,
// then the chosen ones named by their codes ("1", "2", …). Its colour card is rebuilt.
ReductionResult ReduceColours(const DesignImage& picture, const ReductionOptions& options,
                              const ReductionProgress& progress = {});

// The picture brought to width × height knots: averaged when it shrinks in both directions,
// bilinear otherwise. A 24-bit copy of an 8-bit picture. False with the reason in error.
bool ResampleToKnots(const DesignImage& picture, int width, int height, DesignImage& out,
                     std::string& error);

// Knots along a length in centimetres at a density in knots per metre, rounded; at least 1.
int KnotsForCentimetres(double centimetres, int knotsPerMetre);

}  // namespace nilgo
