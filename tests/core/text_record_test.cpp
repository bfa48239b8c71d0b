/*
 * Checks that a text record cuts UTF-16 text to a fixed number of units without splitting a
 * surrogate pair, and pins the values a new record starts with.
 */
#include "core/imaging/text_record.h"

#include <gtest/gtest.h>

namespace nilgo {
namespace {

TEST(TextRecordTest, TextNeverHoldsMoreThanTheField) {
  TextRecord record;
  record.SetText(std::u16string(5000, u'a'));
  EXPECT_EQ(record.Text().size(), kMaxTextUnits);
  // A pair that would be cut in half leaves as a whole.
  std::u16string text(kMaxTextUnits - 1, u'a');
  // This character takes two UTF-16 units, so the text is one unit over the limit and only the
  // pair's first half would fit.
  text += u"\U0001F9F6";
  record.SetText(text);
  EXPECT_EQ(record.Text(), std::u16string(kMaxTextUnits - 1, u'a'));
  // A shorter text must replace the long one with no tail left.
  record.SetText(u"Tabriz");
  EXPECT_EQ(record.Text(), u"Tabriz");
}

TEST(TextRecordTest, DefaultsAreTheTextToolsFirstSettings) {
  const TextRecord record;
  EXPECT_EQ(record.font.faceName, "Times New Roman");
  EXPECT_EQ(record.font.charSet, 238);
  EXPECT_EQ(record.textColor, 10551295u);
  EXPECT_EQ(record.backgroundColor, 10506240u);
  EXPECT_TRUE(record.backgroundOn);
  EXPECT_EQ(record.backgroundOpacity, 0.0);
  EXPECT_EQ(record.cornerRounding, 25);
  EXPECT_TRUE(record.smoothing);
}

}  // namespace
}  // namespace nilgo
