#pragma once
// Text in the core is UTF-8 std::string; fixed UTF-16 fields (colour names, INI files) are
// std::u16string. These convert between the two without loss for valid input; invalid UTF-8
// bytes become U+FFFD so a damaged file never stops a read.
#include <string>
#include <string_view>

namespace nilgo {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// ASCII-only lower-casing, as file extensions and INI keys are compared.
std::string AsciiLower(std::string_view text);
std::u16string AsciiLower(std::u16string_view text);

// The mark some editors put at the start of a UTF-8 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The decimal digit at the start of text: its value and its length in bytes, 1 for an ASCII
// digit, 2 for a Persian (U+06F0..U+06F9) or Arabic-Indic (U+0660..U+0669) one; 0 when text
// starts with no digit. Numbers typed on a Persian keyboard read as the same numbers.
int DigitAt(std::string_view text, int& value);

// text with every Persian and Arabic-Indic digit as its ASCII digit and a leading byte-order
// mark dropped, for the readers of numbers that take ASCII alone.
std::string AsciiDigits(std::string_view text);

}  // namespace nilgo
