#include "core/io/text_design.h"

#include <algorithm>
#include <cstring>

namespace nilgo {

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Two to four digits at p (not more), their value and length.
int Digits(std::span<const uint8_t> b, size_t p, int* value) {
  int n = 0, v = 0;
  while (p + n < b.size() && n < 4 && IsDigit(b[p + n])) v = v * 10 + (b[p + n++] - '0');
  if (n < 2) return 0;
  *value = v;
  return n;
}

// The first "W*H" of the header, each side two to four digits.
bool FindSize(std::span<const uint8_t> header, int* width, int* height) {
  for (size_t p = 0; p < header.size(); ++p) {
    int w = 0, h = 0;
    const int n = Digits(header, p, &w);
    if (n == 0 || p + n >= header.size() || header[p + n] != '*') continue;
    if (Digits(header, p + n + 1, &h) == 0) continue;
    *width = w;
    *height = h;
    return true;
  }
  return false;
}

int32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return int32_t(v);
}

}  // namespace

bool ReadTextDesign(std::span<const uint8_t> bytes, DesignImage& out, std::string& error) {
  // An empty file is no design, as for every other reader; without this it would open as a
  // blank design of the default size.
  if (bytes.empty()) {
    error = "The file is empty";
    return false;
  }
  static constexpr uint8_t kMarker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const auto found = std::search(bytes.begin(), bytes.end(), kMarker, kMarker + 4);
  const size_t recordsAt = size_t(found - bytes.begin());
  int width = kTextDesignDefaultSize, height = kTextDesignDefaultSize;
  FindSize(bytes.first(recordsAt), &width, &height);
  if (width < 1 || height < 1 || !out.Create(width, height, 8)) {
    error = "The text design names no usable size";
    return false;
  }
  int64_t row = 0, color = 0, lastColumn = 0;
  auto knot = [&](int64_t column) {
    if (column < 1 || column > width || row < 1 || row > height) return;
    // Knot counts are taken by the rebuild that follows every load.
    out.RawRow(int(row - 1))[column - 1] = uint8_t((color - 1) & 0xFF);
  };
  size_t p = recordsAt;
  auto next = [&](int32_t* v) {
    if (p + 4 > bytes.size()) return false;
    *v = Read32(bytes.data() + p);
    p += 4;
    return true;
  };
  int32_t record = 0, value = 0;
  while (next(&record)) {
    if (record == -1) {
      if (!next(&value)) break;
      row = value;
    } else if (record == -2) {
      if (!next(&value)) break;
      color = value;
    } else if (record == -3) {
      if (!next(&value)) break;
      // Only the columns inside the raster are walked, whatever the record claims.
      const int64_t from = std::max<int64_t>(lastColumn, 1), to = std::min<int64_t>(value, width);
      for (int64_t c = from; c <= to; ++c) knot(c);
    } else {
      knot(record);
      lastColumn = record;
    }
  }
  return true;
}

}  // namespace nilgo
