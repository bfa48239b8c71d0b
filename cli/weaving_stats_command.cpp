/*
 * Reads the weaving rates from the options, computes a design's weaving figures and writes them as
 * text or JSON. The two writers only format: they take finished figures and the rates behind them,
 * so another command can print the same block inside its own output. The rate options live in one
 * table that gives each its name, its field and its highest value, and the parser handles them all
 * through that table.
 */
#include "weaving_stats_command.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <ostream>

#include "cli_commands.h"
#include "core/model/demo_doc.h"
#include "core/photo/weaving_figures.h"

namespace nilgo::cli {

namespace {

std::string Fixed(double value, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// The highest value each rate may take: a day's hours, and figures far past any loom's.
struct RateOption {
  const char* name;
  // A pointer to member, so one piece of parsing code can store into whichever rate the matching
  // row names.
  double WeavingRates::*rate;
  double most;
};
// The parser takes the range check and the error message from the matching row, so a further rate
// of type double needs only a row here.
constexpr RateOption kRates[] = {
    {"--knots-per-day", &WeavingRates::knotsPerDay, 1e9},
    {"--seconds-per-change", &WeavingRates::secondsPerChange, 86400},
    {"--hours-per-day", &WeavingRates::hoursPerDay, 24},
};

}  // namespace

void WriteWeavingFiguresJson(std::ostream& out, const WeavingFigures& f, const WeavingRates& rates,
                             const std::string& indent) {
  // The caller places the opening brace, so only later lines carry the indent, and members sit two
  // spaces deeper. With an indent of two spaces, members start after four and the closing brace
  // after two.
  const std::string in = indent + "  ";
  out << "{\n" << in << "\"width\": " << f.width << ",\n" << in << "\"height\": " << f.height << ",\n"
      << in << "\"knots\": " << f.knots << ",\n" << in << "\"runs\": " << f.runs << ",\n" << in
      << "\"colourChanges\": " << f.colourChanges << ",\n" << in << "\"loneKnots\": " << f.loneKnots
      << ",\n" << in << "\"mostColoursInRow\": " << f.mostColoursInRow << ",\n" << in
      << "\"meanColoursPerRow\": " << Fixed(f.meanColoursPerRow, 3) << ",\n" << in
      << "\"meanRunLength\": " << Fixed(f.meanRunLength, 3) << ",\n" << in
      << "\"rates\": {\"knotsPerDay\": " << rates.knotsPerDay
      << ", \"secondsPerChange\": " << rates.secondsPerChange << ", \"hoursPerDay\": " << rates.hoursPerDay
      << "},\n" << in << "\"days\": {\"tying\": " << Fixed(f.tyingDays, 3) << ", \"changing\": "
      << Fixed(f.changingDays, 3) << ", \"total\": " << Fixed(f.Days(), 3) << "},\n" << in << "\"rows\": [";
  for (size_t y = 0; y < f.rows.size(); ++y)
    out << (y ? "," : "") << "\n" << in << "  {\"row\": " << y + 1 << ", \"runs\": " << f.rows[y].runs
        << ", \"loneKnots\": " << f.rows[y].loneKnots << ", \"colours\": " << f.rows[y].colours << "}";
  // With no rows the list closes at once as []; otherwise the bracket goes on its own line.
  out << (f.rows.empty() ? "" : "\n" + in) << "]\n" << indent << "}";
}

// Rounds more coarsely than the JSON form: means to two decimals and days to one, against three
// for both there.
void WriteWeavingFiguresText(std::ostream& out, const WeavingFigures& f, const WeavingRates& rates) {
  out << "size: " << f.width << " x " << f.height << " knots (" << f.knots << " knots)\n"
      << "runs: " << f.runs << " (" << f.colourChanges << " colour changes), mean run "
      << Fixed(f.meanRunLength, 2) << " knots\n"
      << "lone knots: " << f.loneKnots << "\n"
      << "colours in a row: at most " << f.mostColoursInRow << ", " << Fixed(f.meanColoursPerRow, 2)
      << " on average\n"
      << "weaving time: " << Fixed(f.Days(), 1) << " working days (" << Fixed(f.tyingDays, 1)
      << " tying at " << rates.knotsPerDay << " knots a day, " << Fixed(f.changingDays, 1)
      << " changing yarns at " << rates.secondsPerChange << " s each, " << rates.hoursPerDay
      << "-hour days)\n"
      << "row\truns\tlone\tcolours\n";
  for (size_t y = 0; y < f.rows.size(); ++y)
    out << y + 1 << "\t" << f.rows[y].runs << "\t" << f.rows[y].loneKnots << "\t" << f.rows[y].colours << "\n";
}

int WeavingStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  bool json = false;
  WeavingRates rates;
  const std::string problem = WalkArguments(
      args, positional, [&](const std::string& a, const OptionValue& value, std::string& error) {
        if (a == "--json") {
          json = true;
        } else if (const auto* option = std::find_if(std::begin(kRates), std::end(kRates),
                                                     [&](const RateOption& r) { return a == r.name; });
                   option != std::end(kRates)) {
          const std::optional<std::string> v = value();
          // The option is known even though its value is missing, so this still returns true; the
          // rate keeps the value it had.
          if (!v) return true;
          const std::optional<double> number = PositiveNumber(*v, option->most);
          if (!number) {
            char most[32];
            // The %g form keeps the limits short: 24 and 86400 print as they are, 1e9 as 1e+09.
            std::snprintf(most, sizeof most, "%g", option->most);
            error = a + " needs a number above 0 and at most " + most;
          } else {
            rates.*(option->rate) = *number;
          }
        } else {
          return false;
        }
        return true;
      });
  if (!problem.empty()) return Fail(err, problem);
  if (positional.size() != 1) {
    err << "nilgo-cli: weaving-stats needs one design file\n";
    return 1;
  }
  auto doc = OpenDesign(positional[0], err);
  if (!doc) return 1;
  const DesignImage& image = *doc->Background();
  if (!image.IsIndexed()) {
    err << "nilgo-cli: " << positional[0]
        << ": a true-colour picture has no yarn colours to count; make a design of it first "
           "(from-picture or map)\n";
    return 1;
  }
  const WeavingFigures f = ComputeWeavingFigures(image, rates);
  if (json) {
    // An empty indent puts the outer braces at the start of the line. The writer ends without a
    // newline, so it is added here.
    WriteWeavingFiguresJson(out, f, rates, "");
    out << "\n";
    return 0;
  }
  out << "file: " << positional[0] << "\n";
  WriteWeavingFiguresText(out, f, rates);
  return 0;
}

}  // namespace nilgo::cli
