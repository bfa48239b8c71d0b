/*
 * Carries the coded map's settings between CarpetSettings and the editable fields of a page,
 * converting UTF-16 to UTF-8, 0/1 flags to bools and two of the numbers to text. Load fills the
 * fields, the preset overwrites some of them, and Apply checks the numbers and writes everything
 * back. LeadingInteger turns typed text into numbers for this page and for the other settings
 * pages.
 */
#include "core/print/coded_map_settings_page.h"

#include <cctype>
#include <climits>

#include "core/print/print_setting_limits.h"
#include "core/print/print_texts.h"
#include "core/util/text.h"

namespace nilgo {

int LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps value far below the long long limit, however many digits
    // follow; 99999999999 gives INT_MAX, and with a minus sign INT_MIN.
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return int(negative ? -value : value);
}

void CDlgSettingKodbandi::Load(const CarpetSettings& s) {
  codingAd = Utf16ToUtf8(s.CodingAd);
  dasteRaj = s.DasteRaj;
  codingBetweenRowsAd = Utf16ToUtf8(s.CodingBetweenRowsAd);
  rajName = Utf16ToUtf8(s.RajName);
  betweenKnots = Utf16ToUtf8(s.BetweenKnots);
  betweenKnots2 = Utf16ToUtf8(s.BetweenKnots2);
  printProperties = s.PrintPropertiesInKodbandi != 0;
  fontFace = Utf16ToUtf8(s.FontFace);
  fontSize = std::to_string(s.FontSize);
  codingDownAd = Utf16ToUtf8(s.CodingDownAd);
  tabSize = s.TabSize;
  knotCountForColor = s.KnotCountForColor != 0;
  columnCount = std::to_string(s.ColumnCountInKodbandi);
}

// Fields not set here, such as the font face and the text before the map, keep what was loaded or
// typed.
void CDlgSettingKodbandi::ApplySardroodPreset() {
  dasteRaj = 100;
  rajName = kSardroodRajName;
  betweenKnots.clear();
  betweenKnots2 = kSardroodBetweenKnots2;
  tabSize = 1200;
  fontSize = "120";
  columnCount = "2";
}

bool CDlgSettingKodbandi::Apply(CarpetSettings& s, Prompt& prompt) const {
  if (dasteRaj > 200 || dasteRaj <= 0) {
    prompt.Message(kDasteRajInvalidMessage);
    return false;
  }
  // Only what a page prints readably.
  const int columns = LeadingInteger(columnCount);
  // Trailing text is ignored, so "120 pt" counts as 120, and an empty box counts as 0.
  const int size = LeadingInteger(fontSize);
  using S = CarpetSettings;
  if (!CheckPrintRange(columns, &S::ColumnCountInKodbandi, kColumnCountInvalidMessage, prompt) ||
      !CheckPrintRange(size, &S::FontSize, kFontSizeInvalidMessage, prompt) ||
      !CheckPrintRange(tabSize, &S::TabSize, kTabSizeInvalidMessage, prompt))
    return false;
  // Storing starts only after the last check; an assignment moved above it could leave the
  // settings half changed.
  s.CodingAd = Utf8ToUtf16(codingAd);
  s.DasteRaj = dasteRaj;
  s.CodingBetweenRowsAd = Utf8ToUtf16(codingBetweenRowsAd);
  s.RajName = Utf8ToUtf16(rajName);
  s.BetweenKnots = Utf8ToUtf16(betweenKnots);
  s.BetweenKnots2 = Utf8ToUtf16(betweenKnots2);
  s.PrintPropertiesInKodbandi = printProperties ? 1 : 0;
  s.FontFace = Utf8ToUtf16(fontFace);
  s.FontSize = size;
  s.CodingDownAd = Utf8ToUtf16(codingDownAd);
  s.TabSize = tabSize;
  s.KnotCountForColor = knotCountForColor ? 1 : 0;
  s.ColumnCountInKodbandi = columns;
  return true;
}

}  // namespace nilgo
