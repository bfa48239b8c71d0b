/*
 * Converts text between UTF-8 and UTF-16, checks that UTF-8 is well formed, and normalises ASCII
 * letters and decimal digits. Both converters work in one pass through a code point and put U+FFFD
 * where the input is ill-formed, so neither can fail. The validity check rests on that
 * replacement, and the digit rewriting asks DigitAt at each position. No state is kept between
 * calls.
 */
#include "core/util/text.h"

namespace nilgo {

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input: a unit needs at least one byte, and a surrogate pair comes from four.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      bool ok = i + len <= s.size();
      // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4. E2 82
      // AC starts with 2, then becomes 0x82 and 0x20AC.
      char32_t v = c & (0xFF >> (len + 1));
      for (size_t k = 1; ok && k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (cc & 0x3F);
      }
      static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      // The minimum for each length rejects overlong forms: C0 80 decodes to 0, below 0x80.
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
      } else {
        // Only the lead byte is consumed, so the bytes after it are examined afresh: E2 41 gives
        // U+FFFD and then "A".
        len = 1;
        cp = 0xFFFD;
      }
    }
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  // Decoding replaces each ill-formed byte by U+FFFD, so the text is well formed when every
  // U+FFFD that came out was one the text spelled itself (EF BF BD).
  size_t spelled = 0;
  for (size_t at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos;
       at = text.find("\xEF\xBF\xBD", at + 3))
    ++spelled;
  size_t decoded = 0;
  // A cut-off E2 82 decodes to two U+FFFD with none spelled, so the counts differ.
  for (const char16_t unit : Utf8ToUtf16(text)) decoded += unit == u'\uFFFD';
  return decoded == spelled;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form; replacing it keeps the output well
      // formed.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::u16string AsciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// value is written only when a digit is found; on 0 it keeps what the caller had.
int DigitAt(std::string_view text, int& value) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c >= '0' && c <= '9') {
    value = c - '0';
    return 1;
  }
  if (text.size() < 2) return 0;
  const auto d = static_cast<unsigned char>(text[1]);
  // U+06F0..U+06F9 are DB B0..DB B9 in UTF-8; U+0660..U+0669 are D9 A0..D9 A9.
  if ((c == 0xDB && d >= 0xB0 && d <= 0xB9) || (c == 0xD9 && d >= 0xA0 && d <= 0xA9)) {
    value = d - (c == 0xDB ? 0xB0 : 0xA0);
    return 2;
  }
  return 0;
}

std::string AsciiDigits(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    int value = 0;
    const int length = DigitAt(text, value);
    if (length > 0) {
      out.push_back(char('0' + value));
      text.remove_prefix(size_t(length));
    } else {
      // Copying single bytes keeps longer characters whole, since DB and D9 are lead bytes and
      // cannot occur inside another character.
      out.push_back(text.front());
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace nilgo
