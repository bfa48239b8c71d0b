#pragma once
// Where one plane of a design state (its knots or its selection mask) differs from the same
// plane of a neighbouring state, row by row. Most edits touch few knots, so a state kept as its
// difference from the next one costs a comparison of the two planes and a few bytes, where a
// whole compressed plane costs a pass of the compressor over every knot.
#include <cstdint>
#include <span>
#include <vector>

namespace nilgo {

struct PlaneDelta {
  // Bytes begin..end-1 of one row differ; a row has at most one span, from its first to its
  // last differing byte.
  struct Span {
    int32_t row = 0, begin = 0, end = 0;
  };
  bool whole = false;          // frame holds the whole plane (most rows changed)
  std::vector<Span> spans;     // when not whole
  std::vector<uint8_t> frame;  // compressed: the whole plane, or the spans' bytes in order

  size_t MemoryBytes() const { return spans.capacity() * sizeof(Span) + frame.capacity(); }
};

// target and base have the same size, a multiple of rowBytes; an empty base stands for a plane
// of zeros (a state without a selection mask).
PlaneDelta DiffPlane(std::span<const uint8_t> target, std::span<const uint8_t> base,
                     size_t rowBytes);
// Turns plane, a copy of the base, into the target.
bool ApplyPlaneDelta(const PlaneDelta& delta, std::span<uint8_t> plane, size_t rowBytes);

}  // namespace nilgo
