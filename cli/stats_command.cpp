/*
 * Works out the yarn needs, the dyeing and yarn prices and the weaving figures of one design, and
 * prints them as JSON or as tab-separated text. Options come first, then the settings, then the
 * design, and a failure in one stops the command before the next is tried. Both forms print from
 * the same report and the same weaving figures, so they cannot disagree on what was counted.
 */
#include "stats_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli_commands.h"
#include "weaving_stats_command.h"
#include "core/colorcard/yarn_stats.h"
#include "core/photo/weaving_figures.h"
#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"

namespace nilgo::cli {
namespace {

constexpr long long kMostCarpets = 1000000;

struct StatsOptions {
  std::string design, settingsFile;
  bool json = false;
  // Empty when --carpets was not given; the settings' count is used then.
  std::optional<long long> carpets;
  std::string error;
};

StatsOptions ParseStats(const std::vector<std::string>& args) {
  StatsOptions o;
  std::vector<std::string> positional;
  o.error = WalkArguments(args, positional, [&o](const std::string& a, const OptionValue& value,
                                                 std::string& error) {
    if (a == "--json") {
      o.json = true;
    } else if (a == "--settings") {
      if (auto v = value()) o.settingsFile = *v;
    } else if (a == "--carpets") {
      if (auto v = value()) {
        o.carpets = WholeNumber(*v, 1, kMostCarpets);
        // The limit is spelled out in this text, so it must change together with kMostCarpets.
        // Zero carpets is refused too.
        if (!o.carpets) error = "--carpets needs a number of carpets from 1 to 1000000";
      }
    } else {
      return false;
    }
    return true;
  });
  if (o.error.empty() && positional.size() != 1) o.error = "stats needs one design file";
  if (o.error.empty()) o.design = positional[0];
  return o;
}

std::string Grams(double grams) {
  char buffer[40];
  // Fixed notation keeps six decimals, so 12.5 becomes 12.500000 and a large weight does not turn
  // into an exponent.
  std::snprintf(buffer, sizeof buffer, "%.6f", grams);
  return buffer;
}

std::string JsonSkeins(const SkeinUnits& u) {
  return "[" + std::to_string(u.u1) + ", " + std::to_string(u.u2) + ", " + std::to_string(u.u3) +
         "]";
}

std::string TextSkeins(const SkeinUnits& u) {
  return std::to_string(u.u1) + "/" + std::to_string(u.u2) + "/" + std::to_string(u.u3);
}

}  // namespace

int Stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const StatsOptions o = ParseStats(args);
  if (!o.error.empty()) return Fail(err, o.error);
  const std::optional<CarpetSettings> found = CommandSettings(o.settingsFile, err);
  if (!found) return 1;
  const CarpetSettings& settings = *found;
  auto doc = OpenDesign(o.design, err);
  if (!doc) return 1;
  const DesignImage* image = doc->Background();
  if (!image->IsIndexed()) {
    err << "nilgo-cli: " << o.design << ": a true-colour picture has no colour card\n";
    return 1;
  }
  const int64_t carpets = o.carpets ? *o.carpets : settings.CarpetCount;
  const YarnReport report = BuildYarnReport(*image, doc->ColorCardList(), settings, carpets);
  // One rates object serves both the computation and the printing, so the rates shown are the ones
  // the figures were worked out with.
  const WeavingRates rates;
  const WeavingFigures weaving = ComputeWeavingFigures(*image, rates);

  if (o.json) {
    out << "{\n  \"design\": " << JsonText(o.design) << ",\n  \"carpets\": " << carpets
        << ",\n  \"skeinLengths\": [" << settings.Kalaf1 << ", " << settings.Kalaf2 << ", "
        << settings.Kalaf3 << "],\n  \"colors\": [";
    // The comma goes in front of each entry but the first, so the list stays valid JSON at any
    // length, an empty one included.
    for (size_t n = 0; n < report.rows.size(); ++n) {
      const YarnRow& r = report.rows[n];
      // Codes are printed 1-based: palette index 0 is code 1. The weight appears twice, as grams
      // to six decimals and as WholeGrams gives it.
      out << (n ? ",\n" : "\n") << "    {\"code\": " << r.index + 1 << ", \"name\": "
          << JsonText(Utf16ToUtf8(image->ColorName(r.index))) << ", \"kind\": " << r.kind
          << ", \"knots\": " << r.knots << ", \"lengthMm\": " << r.lengthMm
          << ", \"grams\": " << Grams(r.grams) << ", \"weight\": " << WholeGrams(r.grams)
          << ", \"skeins\": " << JsonSkeins(r.skeins) << ", \"lots\": " << r.lots << "}";
    }
    out << "\n  ],\n  \"kinds\": [";
    // A flag is needed because unused kinds are skipped: if kind 0 has no colours and kind 1 has
    // some, a comma chosen by m would come before the first object.
    bool first = true;
    for (int m = 0; m < kYarnKindCount; ++m) {
      const YarnKindTotal& k = report.kinds[size_t(m)];
      if (k.colors == 0) continue;
      out << (first ? "\n" : ",\n") << "    {\"kind\": " << m
          << ", \"name\": " << JsonText(Utf16ToUtf8(settings.MatNameOf(m)))
          << ", \"colors\": " << k.colors << ", \"knots\": " << k.knots
          << ", \"lengthMm\": " << k.lengthMm << ", \"grams\": " << Grams(k.Grams())
          << ", \"weight\": " << WholeGrams(k.Grams()) << ", \"skeins\": " << JsonSkeins(k.skeins)
          << ", \"lots\": " << k.lots << "}";
      first = false;
    }
    out << "\n  ],\n  \"lots\": " << report.lots << ",\n  \"dyeingPrice\": " << report.dyeingPrice
        << ",\n  \"yarnPrice\": " << report.yarnPrice << ",\n  \"weaving\": ";
    // The two-space indent lines the object's closing brace up with the other keys. The writer
    // leaves off the final newline, so the line break before the outer brace is added here.
    WriteWeavingFiguresJson(out, weaving, rates, "  ");
    out << "\n}\n";
    return 0;
  }

  out << o.design << ": " << report.rows.size() << " colours, " << carpets
      << (carpets == 1 ? " carpet" : " carpets") << "; skeins of " << settings.Kalaf1 << "/"
      << settings.Kalaf2 << "/" << settings.Kalaf3 << " mm\n";
  out << "code\tkind\tknots\tlength mm\tweight g\tskeins\tlots\tname\n";
  for (const YarnRow& r : report.rows)
    out << r.index + 1 << "\t" << r.kind << "\t" << r.knots << "\t" << r.lengthMm << "\t"
        << WholeGrams(r.grams) << "\t" << TextSkeins(r.skeins) << "\t" << r.lots << "\t"
        << Utf16ToUtf8(image->ColorName(r.index)) << "\n";
  // Kinds without colours are left out as in the JSON form, so the kind numbers printed can have
  // gaps.
  for (int m = 0; m < kYarnKindCount; ++m) {
    const YarnKindTotal& k = report.kinds[size_t(m)];
    if (k.colors == 0) continue;
    out << "kind " << m << " (" << Utf16ToUtf8(settings.MatNameOf(m)) << "): " << k.colors
        << " colours, " << k.knots << " knots, " << k.lengthMm << " mm, " << WholeGrams(k.Grams())
        << " g, skeins " << TextSkeins(k.skeins) << ", " << k.lots << " dye lots\n";
  }
  out << "dye lots: " << report.lots << "\ndyeing price: " << PriceText(report.dyeingPrice)
      << "\nyarn price: " << PriceText(report.yarnPrice) << "\n";
  out << "\nweaver's figures\n";
  WriteWeavingFiguresText(out, weaving, rates);
  return 0;
}

}  // namespace nilgo::cli
