#pragma once
// How every command of nilgo-cli reads its arguments: one walk over options, their values,
// "--" and unknown names, and one reader for each kind of number. Numbers may be written in
// ASCII, Persian or Arabic-Indic digits; a number that is not finite, or falls outside the
// range its option allows, is refused with the range named.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nilgo::cli {

// The value after an option; none, with "NAME needs a value" as the error, at the end of the line.
using OptionValue = std::function<std::optional<std::string>()>;
// What a command does with one of its options: false for a name it does not know.
using OptionHandler =
    std::function<bool(const std::string& name, const OptionValue& value, std::string& error)>;
// Walks a command's arguments: each option goes to handle, every other argument (and, after
// "--", every argument, so "-x.bmp" can be named) to positional. Stops at the first error and
// returns it; empty when there is none.
std::string WalkArguments(const std::vector<std::string>& args, std::vector<std::string>& positional,
                          const OptionHandler& handle);

// Writes "nilgo-cli: text" to err and returns the failing status.
int Fail(std::ostream& err, const std::string& text);

// A decimal whole number from low to high, the whole text; none otherwise.
std::optional<long long> WholeNumber(const std::string& text, long long low, long long high);
// "FIRST-LAST", two whole numbers of an int; none otherwise (the caller checks the order).
std::optional<std::pair<int, int>> NumberSpan(const std::string& text);
// "WIDTHxHEIGHT", two finite numbers above 0 and at most high; none otherwise.
std::optional<std::pair<double, double>> NumberPair(const std::string& text, double high);
// A finite decimal number above 0 and at most high, the whole text; none otherwise.
std::optional<double> PositiveNumber(const std::string& text, double high);

}  // namespace nilgo::cli
