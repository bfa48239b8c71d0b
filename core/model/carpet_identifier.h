#pragma once
// The carpet identifier of an 8-bit design, by which the maker's reader devices know a plan:
// the rolling value over the design's knots as the plan file stores them, scrambled row by row,
// the first knot of the bottom row replaced by the marker. The plan file (device/plan_file) is
// written and read with the same row transform, so the two never disagree.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/imaging/design_image.h"

namespace nilgo {

// The rolling value over bytes (and over UTF-16 units for the plan's comment): multiply, then
// add, modulo 2^32.
inline constexpr uint32_t kPlanMultiplier = 16777619u;
// The first knot of the bottom row holds this value instead of its index; the index itself
// travels transformed in the trailer.
inline constexpr uint8_t kPlanMarker = 0xD7;

// The stored byte of each knot index on row y (0 at the bottom), and back: every fourth row
// (3, 7, 11 …) is stored as it is, the others scrambled under a key of the row. One table per
// row turns the byte transform into a look-up in the inner loop.
std::array<uint8_t, 256> PlanRowTable(int y);
std::array<uint8_t, 256> PlanRowInverseTable(int y);

// rolling × kPlanMultiplier + byte for every byte of bytes, modulo 2^32.
uint32_t RollPlanBytes(uint32_t rolling, const uint8_t* bytes, size_t count);

// The identifier alone, without building the plan file (the dimensions dialog shows it); 0 for
// an image that is not 8-bit.
uint32_t CarpetIdentifier(const DesignImage& image);

// "%X": upper-case hexadecimal without leading zeros.
std::string CarpetIdText(uint32_t carpetId);

}  // namespace nilgo
