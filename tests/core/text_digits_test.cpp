// Numbers as a Persian keyboard or another editor writes them: Persian and Arabic-Indic digits
// read as ASCII ones, and a leading byte-order mark is no part of the text.
#include <gtest/gtest.h>

#include "core/util/text.h"

namespace nilgo {
namespace {

TEST(TextDigits, EveryKindOfDigitReadsAsItsValue) {
  const struct {
    std::string text;
    int length, value;
  } cases[] = {
      {"7x", 1, 7},          {"\xDB\xB0", 2, 0},   {"\xDB\xB9!", 2, 9},  {"\xD9\xA0", 2, 0},
      {"\xD9\xA9", 2, 9},    {"\xDB\xBA", 0, 0},   {"\xD9\xAA", 0, 0},   {"\xDB", 0, 0},
      {"a", 0, 0},           {"", 0, 0},           {"\xEF\xBB\xBF", 0, 0},
  };
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(DigitAt(c.text, value), c.length) << c.text;
    if (c.length) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(TextDigits, AsciiDigitsDropsTheMarkAndKeepsEverythingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF*\xDB\xB1\xDB\xB2", "*12"},
      {"\xD9\xA2\xD9\xA4.5", "24.5"},
      {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},  // a mark elsewhere is left for the reader to refuse
      {"فرش ۳", "فرش 3"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AsciiDigits(in), out) << in;
}

}  // namespace
}  // namespace nilgo
