#include "core/model/carpet_identifier.h"

#include <cstdio>
#include <vector>

namespace nilgo {
namespace {

constexpr uint8_t kFactor = 0x9D;  // odd, so multiplying by it is reversible modulo 256

constexpr uint8_t Inverse(uint8_t odd) {
  uint8_t x = 1;
  while (uint8_t(x * odd) != 1) ++x;
  return x;
}
constexpr uint8_t kFactorInverse = Inverse(kFactor);

// Every fourth row (3, 7, 11 … counted from 0 at the bottom) is stored as it is.
bool RowSpared(int y) { return y % 4 == 3; }
uint8_t RowKey(int y) { return uint8_t(0x5C + 13 * y); }
uint8_t RowShift(int y) { return uint8_t(0x31 * (y + 1)); }

uint8_t ScrambleByte(uint8_t index, int y) {
  return uint8_t(uint8_t(index ^ RowKey(y)) * kFactor + RowShift(y));
}
uint8_t UnscrambleByte(uint8_t stored, int y) {
  return uint8_t(uint8_t(uint8_t(stored - RowShift(y)) * kFactorInverse) ^ RowKey(y));
}

}  // namespace

std::array<uint8_t, 256> PlanRowTable(int y) {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = RowSpared(y) ? uint8_t(b) : ScrambleByte(uint8_t(b), y);
  return t;
}
std::array<uint8_t, 256> PlanRowInverseTable(int y) {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = RowSpared(y) ? uint8_t(b) : UnscrambleByte(uint8_t(b), y);
  return t;
}

namespace {

constexpr uint32_t Power(uint32_t base, int exponent) {
  uint32_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

}  // namespace

// rolling × M + byte for every byte, modulo 2^32. Eight bytes at a time it is
// rolling × M^8 + Σ byte_j × M^(7−j): the eight products do not wait on each other, so the
// one multiplication the chain waits on comes once per eight knots instead of once per knot.
uint32_t RollPlanBytes(uint32_t rolling, const uint8_t* bytes, size_t count) {
  constexpr uint32_t M = kPlanMultiplier;
  constexpr uint32_t P[8] = {Power(M, 7), Power(M, 6), Power(M, 5), Power(M, 4),
                             Power(M, 3), Power(M, 2), M, 1};
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t* b = bytes + i;
    rolling = rolling * Power(M, 8) + (b[0] * P[0] + b[1] * P[1] + b[2] * P[2] + b[3] * P[3]) +
              (b[4] * P[4] + b[5] * P[5] + b[6] * P[6] + b[7] * P[7]);
  }
  for (; i < count; ++i) rolling = rolling * M + bytes[i];
  return rolling;
}

uint32_t CarpetIdentifier(const DesignImage& image) {
  if (!image.IsValid() || !image.IsIndexed()) return 0;
  uint32_t rolling = 0;
  std::vector<uint8_t> stored(size_t(image.GetWidth()));
  for (int y = 0; y < image.GetHeight(); ++y) {
    const std::array<uint8_t, 256> table = PlanRowTable(y);
    const uint8_t* row = image.RawRow(y);
    for (size_t x = 0; x < stored.size(); ++x) stored[x] = table[row[x]];
    if (y == 0) stored[0] = kPlanMarker;
    rolling = RollPlanBytes(rolling, stored.data(), stored.size());
  }
  return rolling;
}

std::string CarpetIdText(uint32_t carpetId) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", carpetId);
  return text;
}

}  // namespace nilgo
