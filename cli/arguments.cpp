/*
 * Splits a command line into options and positional arguments and turns typed numbers into checked
 * values. WalkArguments leaves the meaning of each option to the caller's handler and gives it a
 * function that takes the next argument on demand. The number readers first pass their text
 * through AsciiDigits; the pair readers then cut it at a separator and give each half to a
 * single-number reader.
 */
#include "arguments.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "core/util/text.h"

namespace nilgo::cli {

std::string WalkArguments(const std::vector<std::string>& args, std::vector<std::string>& positional,
                          const OptionHandler& handle) {
  std::string error;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size() && error.empty(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument are too short to be options and count as positional.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Calling value advances i, so the loop skips the argument it took, even one that begins with
    // a dash: "--density -5" hands "-5" to the handler.
    const OptionValue value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    // An error the handler has set itself wins over the unknown-option message.
    if (!handle(a, value, error) && error.empty()) error = "unknown option " + a;
  }
  return error;
}

int Fail(std::ostream& err, const std::string& text) {
  err << "nilgo-cli: " << text << "\n";
  return 1;
}

std::optional<long long> WholeNumber(const std::string& typed, long long low, long long high) {
  const std::string text = AsciiDigits(typed);
  // Eighteen characters, sign included, always fit a long long, so stoll below cannot overflow and
  // throw.
  if (text.empty() || text.size() > 18 ||
      text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) != std::string::npos ||
      text == "-")
    return std::nullopt;
  const long long n = std::stoll(text);
  if (n < low || n > high) return std::nullopt;
  return n;
}

std::optional<std::pair<int, int>> NumberSpan(const std::string& typed) {
  const std::string text = AsciiDigits(typed);
  // The search starts at 1 so that a leading minus stays with the first number: "-5--2" is cut at
  // index 2 into -5 and -2.
  const size_t dash = text.find('-', 1);
  if (dash == std::string::npos) return std::nullopt;
  constexpr long long kLow = -2147483648LL, kHigh = 2147483647LL;
  const auto first = WholeNumber(text.substr(0, dash), kLow, kHigh);
  const auto last = WholeNumber(text.substr(dash + 1), kLow, kHigh);
  if (!first || !last) return std::nullopt;
  return std::pair{int(*first), int(*last)};
}

std::optional<double> PositiveNumber(const std::string& typed, double high) {
  const std::string text = AsciiDigits(typed);
  // Digits, one point and an exponent: no "inf", "nan" or hexadecimal forms, and the point is a
  // point whatever the locale.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
    return std::nullopt;
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  char* end = nullptr;
  const double value = strtod_l(text.c_str(), &end, cLocale);
  // The number must use up the whole text, which refuses "1e" and "1-2"; "1e999" overflows to
  // infinity and is refused too.
  if (end != text.c_str() + text.size() || !std::isfinite(value) || !(value > 0) || value > high)
    return std::nullopt;
  return value;
}

std::optional<std::pair<double, double>> NumberPair(const std::string& typed, double high) {
  const std::string text = AsciiDigits(typed);
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = PositiveNumber(text.substr(0, x), high);
  const auto h = PositiveNumber(text.substr(x + 1), high);
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace nilgo::cli
