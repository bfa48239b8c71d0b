/*
 * Stores a plane as the bytes that differ from a base, and restores it. DiffPlane finds one span
 * per changed row, then compresses either the spans' bytes joined in row order or the whole plane;
 * ApplyPlaneDelta unpacks them over a plane already holding the base. Both calls need the same
 * rowBytes and base contents, since the delta records neither.
 */
#include "core/model/plane_delta.h"

#include <cstring>

#include "core/imaging/image_serial.h"

namespace nilgo {

namespace {

// First index where a and b differ, or n; compares eight bytes at a time.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    // Copying into x and y lets rows start at any address, whatever their alignment.
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// One past the last index where a and b differ; both differ somewhere.
size_t LastDifferenceEnd(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = n;
  for (; i >= 8; i -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i - 8, 8);
    std::memcpy(&y, b + i - 8, 8);
    if (x != y) break;
  }
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i;
}

}  // namespace

PlaneDelta DiffPlane(std::span<const uint8_t> target, std::span<const uint8_t> base,
                     size_t rowBytes) {
  PlaneDelta delta;
  if (rowBytes == 0) return delta;
  const size_t rows = target.size() / rowBytes;
  const std::vector<uint8_t> zeros(base.empty() ? rowBytes : 0);
  size_t changed = 0;
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* t = target.data() + y * rowBytes;
    const uint8_t* b = base.empty() ? zeros.data() : base.data() + y * rowBytes;
    // Equal rows stop here, so the two searches below always have a difference to find.
    if (std::memcmp(t, b, rowBytes) == 0) continue;
    const size_t begin = FirstDifference(t, b, rowBytes);
    const size_t end = LastDifferenceEnd(t, b, rowBytes);
    // With differences only at bytes 2 and 6 the span is 2..7: five bytes, the equal ones between
    // included.
    delta.spans.push_back({int32_t(y), int32_t(begin), int32_t(end)});
    changed += end - begin;
  }
  if (delta.spans.empty()) return delta;
  // Past half the plane the spans save little, and compressing the plane where it lies spares
  // gathering the bytes first.
  if (changed * 2 > target.size()) {
    delta.whole = true;
    delta.spans = {};
    delta.frame = CompressFrame(target);
    return delta;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(changed);
  for (const PlaneDelta::Span& s : delta.spans) {
    const uint8_t* row = target.data() + size_t(s.row) * rowBytes;
    bytes.insert(bytes.end(), row + s.begin, row + s.end);
  }
  delta.spans.shrink_to_fit();
  delta.frame = CompressFrame(bytes);
  return delta;
}

bool ApplyPlaneDelta(const PlaneDelta& delta, std::span<uint8_t> plane, size_t rowBytes) {
  if (delta.whole) return DecompressFrame(delta.frame, plane);
  // Equal planes were stored without a frame, so there is nothing to decompress.
  if (delta.spans.empty()) return true;
  size_t total = 0;
  for (const PlaneDelta::Span& s : delta.spans) total += size_t(s.end - s.begin);
  std::vector<uint8_t> bytes(total);
  if (!DecompressFrame(delta.frame, bytes)) return false;
  const uint8_t* p = bytes.data();
  for (const PlaneDelta::Span& s : delta.spans) {
    // Rows before a span that does not fit are already written, so after false the plane may be a
    // mixture of base and target.
    if (size_t(s.row + 1) * rowBytes > plane.size() || size_t(s.end) > rowBytes) return false;
    std::memcpy(plane.data() + size_t(s.row) * rowBytes + s.begin, p, size_t(s.end - s.begin));
    p += s.end - s.begin;
  }
  return true;
}

}  // namespace nilgo
