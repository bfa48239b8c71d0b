/*
 * Prepares text for the printed page: formats get their direction marks before printf sees them,
 * and settings texts are split into lines whose breaks are counted.
 */
#include "core/print/print_format.h"

namespace nilgo {

std::string MarkFormat(std::string_view format, std::string_view mark) {
  std::string out;
  out.reserve(format.size() + mark.size());
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'c') {
      out.append(mark);
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      // Copied as a pair, so the c in "%%c" is not taken for a mark and printf still prints one
      // percent sign.
      out.append("%%");
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

std::string MarkedNumber(long long value) { return kRightToLeftMark + std::to_string(value); }

std::string Marked(std::string_view text) { return kRightToLeftMark + std::string(text); }

BrokenText BreakLines(std::string_view text) {
  BrokenText out;
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only a carriage return before a line feed is dropped, so "\r\n" counts as one break.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '&') {
      out.text.push_back('\n');
      ++out.breaks;
    } else {
      out.text.push_back(c);
    }
  }
  return out;
}

}  // namespace nilgo
