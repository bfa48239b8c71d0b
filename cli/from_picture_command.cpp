/*
 * Makes a design of few colours from a picture in one run: the arguments are checked, size and
 * card become ReductionOptions, the picture is loaded and reduced, and an optional clean-up edits
 * the design before it is saved. Parse reports trouble through the error field, which FromPicture
 * tests before it uses any other field. The checks of output type, density and size come before
 * any file is opened, so a mistyped command fails before the slow work.
 */
#include "from_picture_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>

#include "cli_commands.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/imaging/density_units.h"
#include "core/io/companion.h"
#include "core/model/demo_doc.h"
#include "core/photo/colour_reduction.h"
#include "core/photo/loom_cleanup.h"
#include "core/photo/picture_to_design.h"
#include "core/photo/weaving_figures.h"

namespace nilgo::cli {

namespace {

// An empty optional means that the option was not given, which the checks on combinations need to
// know; unit and minRun have working defaults instead.
struct PictureOptions {
  std::string picture, card, output;
  std::optional<int> colours;
  std::optional<std::pair<int, int>> knots;
  std::optional<std::pair<double, double>> cm;
  std::optional<double> density;
  int unit = 3;
  bool dither = false;
  int minRun = 0;
  std::string error;
};

// The largest centimetres or knots a side may have: the dimensions dialog's five digits.
constexpr double kMostSide = 99999;

// A whole number from low to high, as an int.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
  // The range is tested on the long long, and low and high are ints, so the cast cannot lose
  // digits.
  const std::optional<long long> n = WholeNumber(text, low, high);
  return n ? std::optional<int>(int(*n)) : std::nullopt;
}

PictureOptions Parse(const std::vector<std::string>& args) {
  PictureOptions o;
  std::vector<std::string> positional;
  // The callback returns false for an option it does not know and true for one it has handled. A
  // bad value is reported through error instead, and an empty value() leaves the field as it was.
  o.error = WalkArguments(args, positional, [&o](const std::string& a, const OptionValue& value,
                                                 std::string& error) {
    if (a == "--dither") {
      o.dither = true;
    } else if (a == "--colours" || a == "--colors") {
      if (auto v = value()) {
        o.colours = ParseInt(*v, kFewestReducedColours, kMostReducedColours);
        if (!o.colours) error = a + " needs a number of colours from 2 to 256";
      }
    } else if (a == "--min-run") {
      if (auto v = value()) {
        const auto k = ParseInt(*v, 0, kMostMinRun);
        if (!k) error = "--min-run needs a number of knots from 0 (no clean-up) to 99";
        else o.minRun = *k;
      }
    } else if (a == "--knots") {
      if (auto v = value()) {
        const auto p = NumberPair(*v, kMostSide);
        // The pair comes as doubles, so each side is cut to a whole number and compared with what
        // was typed: 300x400 passes, while 300.5x400 is cut to 300x400, differs and is refused.
        // kMostSide keeps the casts within int.
        if (!p || *p != std::pair{double(int(p->first)), double(int(p->second))})
          error = "--knots needs WIDTHxHEIGHT, each from 1 to 99999";
        else
          o.knots = std::pair{int(p->first), int(p->second)};
      }
    } else if (a == "--cm") {
      if (auto v = value()) {
        o.cm = NumberPair(*v, kMostSide);
        if (!o.cm) error = "--cm needs WIDTHxHEIGHT in centimetres, both above 0 and at most 99999";
      }
    } else if (a == "--density") {
      if (auto v = value()) {
        // No real upper limit is set here, because the meaning of the number depends on --unit,
        // which may follow later on the line. FromPicture tests the converted density.
        o.density = PositiveNumber(*v, std::numeric_limits<double>::max());
        if (!o.density) error = "--density needs a positive number";
      }
    } else if (a == "--unit") {
      if (auto v = value()) {
        const auto u = ParseInt(*v, 0, kDensityUnitCount - 1);
        if (!u) error = "--unit needs a unit number from 0 to 6";
        else o.unit = *u;
      }
    } else if (a == "--card") {
      if (auto v = value()) o.card = *v;
    } else if (a == "-o" || a == "--output") {
      if (auto v = value()) o.output = *v;
    } else {
      return false;
    }
    return true;
  });
  if (!o.error.empty()) return o;
  // Combinations are judged only after every argument has been read, so the order of options on
  // the line does not matter. The first test that fails gives the message.
  if (positional.size() != 1 || o.output.empty())
    o.error = "from-picture needs PICTURE --colours N -o DESIGN";
  else if (!o.colours && o.card.empty())
    o.error = "from-picture needs --colours N, --card DESIGN or both";
  else if (o.knots && o.cm)
    o.error = "give the size either in knots (--knots) or in centimetres (--cm), not both";
  else if (o.cm && !o.density)
    o.error = "--cm needs --density D (and --unit U unless D is in knots per metre)";
  if (o.error.empty()) o.picture = positional[0];
  return o;
}

void Figures(std::ostream& out, const char* when, const WeavingFigures& f) {
  char line[200];
  // The casts make the arguments match %lld whatever integer types the fields have.
  std::snprintf(line, sizeof line,
                "%s: %lld runs (%lld colour changes), %lld lone knots, at most %d colours in a row\n",
                when, static_cast<long long>(f.runs), static_cast<long long>(f.colourChanges),
                static_cast<long long>(f.loneKnots), f.mostColoursInRow);
  out << line;
}

}  // namespace

int FromPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const PictureOptions o = Parse(args);
  if (!o.error.empty()) return Fail(err, o.error);
  if (!CanSaveType(TypeFromPath(o.output))) {
    err << "nilgo-cli: " << o.output << ": cannot save a design in this file type\n";
    return 1;
  }
  ReductionOptions options;
  if (o.density) {
    // The density is converted before the size, because the centimetres below are turned into
    // knots with it.
    options.knotsPerMetre = KnotsPerMetreFrom(o.unit, *o.density);
    if (options.knotsPerMetre < 1) {
      err << "nilgo-cli: --density is out of range for unit " << o.unit << "\n";
      return 1;
    }
  }
  // The comma keeps both assignments under the one if. Parse has refused --knots together with
  // --cm, so at most one of the two blocks sets the size.
  if (o.knots) options.width = o.knots->first, options.height = o.knots->second;
  if (o.cm) {
    options.width = KnotsForCentimetres(o.cm->first, options.knotsPerMetre);
    options.height = KnotsForCentimetres(o.cm->second, options.knotsPerMetre);
    // A side within the limit in centimetres can still be too many knots: 99999 cm at 400 knots
    // per metre is about 400000. The limit is therefore tested again on the result.
    if (options.width > 99999 || options.height > 99999) {
      err << "nilgo-cli: " << options.width << " x " << options.height
          << " knots is more than a design holds (99999 each way)\n";
      return 1;
    }
  }
  options.diffuse = o.dither;

  std::unique_ptr<CDemoDoc> card;
  if (!o.card.empty()) {
    card = OpenDesign(o.card, err);
    if (!card) return 1;
    const DesignImage* cardImage = card->Background();
    if (!cardImage->IsIndexed()) {
      err << "nilgo-cli: " << o.card << ": a true-colour picture has no colour card\n";
      return 1;
    }
    options.fixed = FixedColoursFromCard(*card);
    if (options.fixed.empty()) {
      err << "nilgo-cli: " << o.card << ": the colour card has no colour\n";
      return 1;
    }
  }
  // Without --colours the number follows the card but does not fall below the smallest allowed: a
  // card with one fixed colour still asks for 2.
  options.colours = o.colours ? *o.colours : std::max(kFewestReducedColours, int(options.fixed.size()));

  std::vector<DesignImage> frames;
  std::string error;
  // A load that succeeds without giving a frame counts as a failure too. The error text may then
  // be empty, so a general message takes its place.
  if (!LoadImageFile(o.picture, TypeFromPath(o.picture), frames, error) || frames.empty()) {
    err << "nilgo-cli: " << o.picture << ": " << (error.empty() ? "not a supported picture" : error) << "\n";
    return 1;
  }
  ReductionResult result = ReduceColours(frames[0], options);
  // Only the first frame was needed, and its pixels are let go before the clean-up and the save.
  frames.clear();
  if (!result.design) {
    err << "nilgo-cli: " << o.picture << ": " << result.error << "\n";
    return 1;
  }
  // A reference to the picture in result, so the clean-up changes what is later moved into doc.
  // All figures are printed before that move.
  DesignImage& design = *result.design;
  out << o.output << ": " << design.GetWidth() << " x " << design.GetHeight() << " knots in "
      << design.GetNumColors() << " colours";
  if (!options.fixed.empty()) out << " (" << options.fixed.size() << " from the card)";
  out << ", clusters settled after " << result.iterations << " passes\n";
  if (o.minRun > 0) {
    const LoomCleanup cleanup = CleanUpWithFigures(design, o.minRun);
    Figures(out, "before the clean-up", cleanup.before);
    out << "clean-up with K = " << o.minRun << ": " << cleanup.counts.loneKnots << " lone knots and "
        << cleanup.counts.runKnots << " knots of short runs changed\n";
    Figures(out, "after the clean-up", cleanup.after);
  } else {
    Figures(out, "weaving", ComputeWeavingFigures(design));
  }

  CDemoDoc doc;
  doc.SetBackground(std::move(result.design));
  // The stem drops the folder and the last extension: out/rose.bmp gives rose, which serves as
  // name and title and as the source of the Latin name.
  const std::string title = std::filesystem::path(o.output).stem().string();
  doc.carpetName = title;
  doc.carpetNameLatin = DefaultLatinName(title);
  doc.title = title;
  return SaveDesign(doc, o.output, err) ? 0 : 1;
}

}  // namespace nilgo::cli
