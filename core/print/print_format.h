#pragma once
// Text pieces of printed pages. The printing device lays text out left to right, so every
// number and separator carries a right-to-left mark (U+200F) and longer Persian texts an
// embedding (U+202B); without them a Persian reader would see numbers in the wrong order.
#include <cstdio>
#include <string>
#include <string_view>

namespace nilgo {

inline constexpr char kRightToLeftMark[] = "\u200F";
inline constexpr char kRightToLeftEmbedding[] = "\u202B";

// Each "%c" of format becomes mark (a UTF-8 character); the rest is ordinary printf.
std::string MarkFormat(std::string_view format, std::string_view mark);

template <typename... Args>
std::string FormatText(std::string_view format, std::string_view mark, Args... args) {
  const std::string f = MarkFormat(format, mark);
  const int n = std::snprintf(nullptr, 0, f.c_str(), args...);
  if (n <= 0) return {};
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), f.c_str(), args...);
  out.resize(size_t(n));
  return out;
}

// U+200F and the decimal number, the form of every number on a coded map.
std::string MarkedNumber(long long value);
// U+200F and the text, the form of every separator.
std::string Marked(std::string_view text);

// A settings text with every line feed (with or without its carriage return) and every "&"
// turned into one line feed, and how many such breaks it holds.
struct BrokenText {
  std::string text;
  int breaks = 0;
};
BrokenText BreakLines(std::string_view text);

}  // namespace nilgo
