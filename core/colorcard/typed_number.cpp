/*
 * Reads integers leniently and prints decimals without consulting the locale. Bad input raises no
 * error; the number is whatever could be read.
 */
#include "core/colorcard/typed_number.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace nilgo {

int32_t NumberFromText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // The cap in each round keeps value * 10 within 64 bits however long the text is, yet lies
  // beyond both 32-bit limits, so the final clamp still reaches them.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

std::string FixedFourDecimals(double value) {
  // The largest double takes 309 digits, plus sign, point and four decimals.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  std::string out(text, result.ptr);
  // A field of at least two characters, right-aligned, as the width 2 asks.
  if (out.size() < 2) out.insert(0, 2 - out.size(), ' ');
  return out;
}

}  // namespace nilgo
