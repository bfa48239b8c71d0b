/*
 * Carries out the info, convert and map commands and holds the opening, saving and option reading
 * that other commands share. Info opens a design and only reports on it. Convert changes the
 * opened document's image in place and saves that document, while Map makes a new image from a
 * picture and the card of a second design and passes it to SaveNewDesign. Both ways of saving end
 * in Save, which settles the file type from the path's extension. Problems are told on err, and a
 * command returns 1 after a failure and 0 otherwise.
 */
#include "cli_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

#include "core/colorcard/map_onto_card.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/imaging/color_mapping.h"
#include "core/imaging/density_units.h"
#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/settings/carpet_settings.h"
#include "core/settings/folders.h"
#include "core/util/text.h"

namespace nilgo::cli {

namespace {

// The widest and highest design the dimensions dialog takes: its boxes hold five digits.
constexpr long long kMostKnots = 99999;

// Reads both sides as doubles and then refuses fractions, so "1e3x200" gives 1000 by 200 and
// "10.5x20" gives nothing. The smallest whole number above 0 is 1, so each side lies from 1 to
// kMostKnots and the casts to int lose nothing.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  const auto size = NumberPair(text, double(kMostKnots));
  if (!size || size->first != std::floor(size->first) || size->second != std::floor(size->second))
    return std::nullopt;
  return std::pair{int(size->first), int(size->second)};
}

// Six significant digits, so 1234567 reads 1.23457e+06. The text is for messages and can differ
// from the exact value.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args,
                     std::initializer_list<std::string_view> accepted) {
  Options o;
  o.error = WalkArguments(args, o.positional, [&](const std::string& a, const OptionValue& value,
                                                  std::string& error) {
    const std::string_view name = a == "--output" ? "-o" : a;
    if (std::find(accepted.begin(), accepted.end(), name) == accepted.end()) return false;
    if (a == "--json") {
      o.json = true;
    } else if (a == "--knots") {
      // When value() returns nothing it has already set the error, so no message is added here;
      // the same holds for the options below.
      if (auto v = value()) {
        o.knots = ParseSize(*v);
        if (!o.knots)
          error = "--knots needs WIDTHxHEIGHT, each from 1 to " + std::to_string(kMostKnots);
      }
    } else if (a == "--density") {
      if (auto v = value()) {
        // Any finite number above 0 passes at this point. The range depends on the unit, and
        // --unit may come after --density, so DensityOption checks it once all options are read.
        o.density = PositiveNumber(*v, std::numeric_limits<double>::max());
        if (!o.density) error = "--density needs a positive number";
      }
    } else if (a == "--unit") {
      if (auto v = value()) {
        // The same seven units, 0 to 6, that Info lists.
        const auto unit = WholeNumber(*v, 0, 6);
        if (!unit) error = "--unit needs a unit number from 0 to 6";
        else o.unit = int(*unit);
      }
    } else if (a == "--frame") {
      if (auto v = value()) {
        const auto n = WholeNumber(*v, 1, std::numeric_limits<int>::max());
        if (!n) error = "--frame needs a frame number from 1 up";
        else o.frame = int(*n);
      }
    } else if (a == "--card") {
      if (auto v = value()) o.card = *v;
    } else if (a == "-o" || a == "--output") {
      if (auto v = value()) o.output = *v;
    } else if (a == "--metric") {
      if (auto v = value()) {
        o.metric = *v;
        // After this check the metric is one of two words, so Map can test for "lightness" alone
        // and treat anything else as components.
        if (o.metric != "components" && o.metric != "lightness")
          error = "--metric is components or lightness";
      }
    } else {
      return false;
    }
    return true;
  });
  return o;
}

namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string Hex(uint32_t c) {
  // For components up to 255 the text is "#RRGGBB", seven characters, which with the closing zero
  // fills buf exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ColorR(c), ColorG(c), ColorB(c));
  return buf;
}

}  // namespace

namespace {

// Knots per metre from --density and --unit, or a message that names the values the unit
// allows.
std::optional<int> DensityOption(const Options& o, std::string& error) {
  // The caller must make sure that o.density holds a value. A result below 1 means the value does
  // not fit the unit, and the message then gives the unit's own limits instead of a bare refusal.
  const int d = KnotsPerMetreFrom(o.unit, *o.density);
  if (d >= 1) return d;
  const DensityValueRange range = DensityRangeOf(o.unit);
  error = "--density " + Number(*o.density) + " is out of range for unit " +
          std::to_string(o.unit) + ": give a value from " + Number(range.low) + " to " +
          Number(range.high) + " (1 to " + std::to_string(std::numeric_limits<int>::max()) +
          " knots per metre)";
  return std::nullopt;
}

// Whether frame (1-based) is one of the count frames of path; says why not, or, when there
// are several, which one is used.
bool FrameOfFile(int frame, int count, const std::string& path, std::ostream& err) {
  // Callers index their list with frame - 1 straight after this check, so both ends must be tested
  // here.
  if (frame < 1 || frame > count) {
    err << "nilgo-cli: " << path << ": --frame " << frame << " is out of range: the file holds "
        << count << (count == 1 ? " frame" : " frames (1 to " + std::to_string(count) + ")")
        << "\n";
    return false;
  }
  if (count > 1)
    err << "nilgo-cli: " << path << " holds " << count << " frames; frame " << frame
        << " is used (--frame N chooses another)\n";
  return true;
}

// Refuses an unknown or unwritable type before SaveDesignFile is called. A question asked while
// saving is printed on err and answered with the refusing choice, since ErrorStreamPrompt never
// agrees.
bool Save(CDemoDoc& doc, const std::string& path, std::ostream& err) {
  if (TypeFromPath(path) == kTypeNone || !CanSaveType(TypeFromPath(path))) {
    err << "nilgo-cli: " << path << ": cannot save a design in this file type\n";
    return false;
  }
  ErrorStreamPrompt prompt(err);
  return SaveDesignFile(doc, path, UserSettings(), prompt);
}

}  // namespace

std::string JsonText(const std::string& text) { return JsonString(text); }

bool SaveDesign(CDemoDoc& doc, const std::string& path, std::ostream& err) { return Save(doc, path, err); }

// Loads the file anew at each call, with no cached copy. Unlike CommandSettings, it passes on no
// message from LoadSettings.
CarpetSettings UserSettings() {
  CarpetSettings settings;
  settings.LoadSettings(SettingsFilePath());
  return settings;
}

std::optional<CarpetSettings> CommandSettings(const std::string& file, std::ostream& err) {
  if (file.empty()) return UserSettings();
  // The error_code form does not throw when the path cannot be examined. A folder is refused here
  // as well, since it is not a regular file.
  if (std::error_code ec; !std::filesystem::is_regular_file(file, ec)) {
    err << "nilgo-cli: " << file << ": no such settings file\n";
    return std::nullopt;
  }
  CarpetSettings settings;
  // A problem in loading is told on err but does not stop the command: the settings are returned
  // as LoadSettings left them.
  if (const std::string problem = settings.LoadSettings(file); !problem.empty())
    err << "nilgo-cli: " << problem << "\n";
  return settings;
}

// Takes ownership of the image and wraps it in a document that lives only for this call. The names
// come from the output path without folder and extension, so "out/rose.bmp" gives the title
// "rose".
int SaveNewDesign(std::unique_ptr<DesignImage> design, const std::string& output, std::ostream& out,
                  std::ostream& err) {
  CDemoDoc doc;
  // design has been handed over after this line, so the size below is read through
  // doc.Background().
  doc.SetBackground(std::move(design));
  const std::string title = std::filesystem::path(output).stem().string();
  doc.carpetName = title;
  doc.carpetNameLatin = DefaultLatinName(title);
  doc.title = title;
  if (!Save(doc, output, err)) return 1;
  out << output << ": " << doc.Background()->GetWidth() << " x " << doc.Background()->GetHeight()
      << " knots in " << doc.ColorCardList().size() << " card colours\n";
  return 0;
}

// Works in three steps: refuse an unsupported extension, open every frame as a document of its
// own, then hand out the chosen one. The caller owns the result, and null means that the reason is
// already on err.
std::unique_ptr<CDemoDoc> OpenDesign(const std::string& path, std::ostream& err, int frame) {
  if (TypeFromPath(path) == kTypeNone) {
    err << "nilgo-cli: " << path << ": not a supported design or picture file\n";
    return nullptr;
  }
  // Every frame is opened as a design, so any one of them can be chosen.
  class AllFramesPrompt : public ErrorStreamPrompt {
   public:
    using ErrorStreamPrompt::ErrorStreamPrompt;
    // The question arrives with its values filled in, so only the fixed text before the first '%'
    // of kFramesQuestion can be compared. A pattern such as "Open %d frames?" would be matched by
    // "Open ". With no '%' in it the whole pattern is compared. Other questions go to the base
    // class, which prints and refuses them.
    bool AskOkCancel(const std::string& text) override {
      const std::string_view question(kFramesQuestion);
      return text.starts_with(question.substr(0, question.find('%'))) ||
             ErrorStreamPrompt::AskOkCancel(text);
    }
  } prompt(err);
  OpenContext context;
  // The context only points at prompt, so prompt must outlive the OpenDesignFile call.
  context.prompt = &prompt;
  context.dataFolder = DataFolder();
  OpenResult result = OpenDesignFile(path, context);
  // A success that brings no document is a failure too, because there would be nothing to choose
  // from.
  if (!result.ok || result.docs.empty()) {
    err << "nilgo-cli: cannot open " << path << "\n";
    return nullptr;
  }
  if (!FrameOfFile(frame, int(result.docs.size()), path, err)) return nullptr;
  // Frames count from 1 and the list from 0. The documents not chosen go when result is destroyed.
  return std::move(result.docs[size_t(frame) - 1]);
}

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o = ParseOptions(args, {"--json"});
  if (!o.error.empty()) return Fail(err, o.error);
  if (o.positional.size() != 1) return Fail(err, "info needs one design file");
  auto doc = OpenDesign(o.positional[0], err);
  if (!doc) return 1;
  const DesignImage& image = *doc->Background();
  const CarpetSettings settings = UserSettings();
  // The values in the seven units are worked out from the vertical density alone, in both forms of
  // the report.
  const unsigned density = unsigned(image.GetYDPM());
  char sections[32];
  std::snprintf(sections, sizeof sections, "%.2f", doc->Sections(settings.PointPerMoqat));
  // Holds indexes into the image's colorCard, not colour codes; both reports print the code as
  // index + 1.
  std::vector<int> rows = doc->ColorCardList();
  if (o.json) {
    out << "{\n  \"file\": " << JsonString(o.positional[0]) << ",\n"
        << "  \"width\": " << image.GetWidth() << ",\n  \"height\": " << image.GetHeight()
        << ",\n  \"bitsPerPixel\": " << image.GetBpp() << ",\n"
        << "  \"knotsPerMetre\": {\"horizontal\": " << image.GetXDPM()
        << ", \"vertical\": " << image.GetYDPM() << "},\n  \"density\": [";
    // The comma goes before each item but the first, so none is left trailing, which JSON does not
    // allow. The colour list below does the same.
    for (int u = 0; u < 7; ++u)
      out << (u ? ", " : "") << "{\"unit\": " << u << ", \"name\": " << JsonString(DensityUnitText(u))
          << ", \"value\": " << JsonString(DensityText(u, density)) << "}";
    out << "],\n  \"widthCm\": " << doc->WidthCm() << ",\n  \"heightCm\": " << doc->HeightCm()
        << ",\n  \"sections\": " << sections << ",\n  \"carpetName\": " << JsonString(doc->carpetName)
        << ",\n  \"carpetNameLatin\": " << JsonString(doc->carpetNameLatin) << ",\n  \"colors\": [";
    for (size_t n = 0; n < rows.size(); ++n) {
      const int i = rows[n];
      const CColor& c = image.colorCard[i];
      out << (n ? "," : "") << "\n    {\"code\": " << i + 1 << ", \"rgb\": " << JsonString(Hex(c.GetCOLORREF()))
          << ", \"name\": " << JsonString(Utf16ToUtf8(image.ColorName(i)))
          << ", \"yarnKind\": " << image.ColorMaterial(i) << ", \"knots\": " << c.knotCount << "}";
    }
    // An empty card closes at once as "[]"; otherwise the bracket goes on a line of its own.
    out << (rows.empty() ? "" : "\n  ") << "]\n}\n";
    return 0;
  }
  out << "file: " << o.positional[0] << "\n"
      << "size: " << image.GetWidth() << " x " << image.GetHeight() << " knots, "
      << image.GetBpp() << " bits per pixel\n"
      << "density: " << image.GetXDPM() << " x " << image.GetYDPM() << " knots per metre\n";
  for (int u = 0; u < 7; ++u) out << "  " << DensityText(u, density) << "  " << DensityUnitText(u) << "\n";
  out << "size in cm: " << doc->WidthCm() << " x " << doc->HeightCm() << "\n"
      << "sections: " << sections << "\n"
      << "name: " << doc->carpetName << "\nlatin name: " << doc->carpetNameLatin << "\n";
  if (!image.IsIndexed()) {
    out << "colours: none (a true-colour picture has no colour card)\n";
    return 0;
  }
  out << "colours: " << rows.size() << "\ncode\trgb\tknots\tyarn\tname\n";
  for (const int i : rows) {
    const CColor& c = image.colorCard[i];
    // The star after the code marks a colour whose ColorMaterial is not 0, the same number that
    // stands in the yarn column.
    out << i + 1 << (image.ColorMaterial(i) ? "*" : "") << "\t" << Hex(c.GetCOLORREF()) << "\t"
        << c.knotCount << "\t" << image.ColorMaterial(i) << "\t" << Utf16ToUtf8(image.ColorName(i))
        << "\n";
  }
  return 0;
}

int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o = ParseOptions(args, {"--knots", "--density", "--unit", "--frame"});
  if (!o.error.empty()) return Fail(err, o.error);
  if (o.positional.size() != 2) return Fail(err, "convert needs an input and an output file");
  std::string error;
  // Worked out before the input is opened, so a density out of range costs no file reading. An
  // empty result can mean no --density or a bad one, and only error tells them apart. Without
  // --density, --unit has no effect.
  const std::optional<int> density = o.density ? DensityOption(o, error) : std::nullopt;
  if (!error.empty()) return Fail(err, error);
  auto doc = OpenDesign(o.positional[0], err, o.frame);
  if (!doc) return 1;
  DesignImage& image = *doc->Background();
  // One value serves both directions; without --density the image keeps the densities it was
  // opened with.
  if (density) {
    image.SetXDPM(*density);
    image.SetYDPM(*density);
  }
  if (o.knots && !image.Resample(o.knots->first, o.knots->second))
    return Fail(err, "resample failed: " + image.GetLastError());
  // Comes after the resample, so the card is rebuilt on the image as it will be saved.
  doc->RebuildColorCard();
  if (!Save(*doc, o.positional[1], err)) return 1;
  out << o.positional[1] << ": " << image.GetWidth() << " x " << image.GetHeight() << " knots\n";
  return 0;
}

int Map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o = ParseOptions(args, {"--card", "--metric", "--knots", "--frame", "-o"});
  if (!o.error.empty()) return Fail(err, o.error);
  if (o.positional.size() != 1 || o.card.empty() || o.output.empty())
    return Fail(err, "map needs PICTURE --card DESIGN -o OUT");
  // Tested before the card and the picture are read, so a wrong extension fails at once.
  if (!CanSaveType(TypeFromPath(o.output)))
    return Fail(err, o.output + ": cannot save a design in this file type");
  auto card = OpenDesign(o.card, err);
  if (!card) return 1;
  // Set on the card's document because MapPictureOntoCard receives no metric of its own.
  card->metric = o.metric == "lightness" ? ColorMetric::Lightness : ColorMetric::Components;

  std::vector<DesignImage> frames;
  std::string error;
  const int type = TypeFromPath(o.positional[0]);
  // A load that succeeds without frames is refused as well. The loader may then have left error
  // empty, so a general text stands in for it.
  if (!LoadImageFile(o.positional[0], type, frames, error) || frames.empty())
    return Fail(err, o.positional[0] + ": " + (error.empty() ? "not a supported picture" : error));
  if (!FrameOfFile(o.frame, int(frames.size()), o.positional[0], err)) return 1;
  DesignImage picture = std::move(frames[size_t(o.frame) - 1]);
  // Drops the other frames before the resample and the mapping, so their pixels are not held in
  // memory during that work.
  frames.clear();
  if (o.knots && !picture.Resample(o.knots->first, o.knots->second))
    return Fail(err, "resample failed: " + picture.GetLastError());
  std::unique_ptr<DesignImage> design = MapPictureOntoCard(picture, *card, error);
  // A mapping failure is reported under the card's path, not the picture's.
  if (!design) return Fail(err, o.card + ": " + error);
  // Nothing below reads the picture, so its memory is given up before the save.
  picture.Destroy();
  return SaveNewDesign(std::move(design), o.output, out, err);
}

}  // namespace nilgo::cli
