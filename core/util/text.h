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

}  // namespace nilgo
