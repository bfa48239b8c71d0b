#include "device_commands.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli_commands.h"
#include "core/device/audio_package.h"
#include "core/device/plan_file.h"
#include "core/device/raw_exports.h"
#include "core/device/reader_carpet_file.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo::cli {

namespace {

namespace fs = std::filesystem;

struct Arguments {
  std::vector<std::string> positional;
  std::string output, folder, perLine;
  std::string error;
};

Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments a;
  a.error = WalkArguments(args, a.positional, [&a](const std::string& name, const OptionValue& value,
                                                   std::string&) {
    std::string* into = name == "-o" || name == "--output" ? &a.output
                        : name == "--folder"               ? &a.folder
                        : name == "--per-line"             ? &a.perLine
                                                           : nullptr;
    if (!into) return false;
    if (auto v = value()) *into = *v;
    return true;
  });
  return a;
}

// The design every device output starts from: indexed, its colour card numbered in order.
std::unique_ptr<CDemoDoc> OpenIndexedDesign(const std::string& path, std::ostream& err) {
  auto doc = OpenDesign(path, err);
  if (!doc) return nullptr;
  if (!doc->Background()->IsIndexed()) {
    err << "nilgo-cli: " << path << ": a true-colour picture has no colour card; map it onto one first\n";
    return nullptr;
  }
  ErrorStreamPrompt prompt(err);
  if (!doc->CheckColorNumbering(prompt)) return nullptr;
  return doc;
}

bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes, std::ostream& err) {
  std::string error;
  if (WriteFileAtomically(path, bytes, error)) return true;
  err << "nilgo-cli: " << error << "\n";
  return false;
}

int Plan(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty()) return Fail(err, "device plan needs DESIGN -o FILE.bmp");
  auto doc = OpenIndexedDesign(a.positional[0], err);
  if (!doc) return 1;
  const PlanFile plan = BuildPlanFile(*doc->Background(), Utf8ToUtf16(doc->carpetName),
                                      UserSettings().m_strAudioPlanComment);
  if (!WriteBytes(a.output, plan.bytes, err)) return 1;
  out << a.output << ": carpet identifier " << CarpetIdText(plan.carpetId) << ", plan "
      << PlanIdentifier(plan.carpetId) << "\n";
  return 0;
}

int ReadPlan(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty())
    return Fail(err, "device read-plan needs FILE.bmp -o DESIGN.bmp");
  const int type = TypeFromPath(a.output);
  if (!CanSaveType(type)) return Fail(err, a.output + ": cannot save a design in this file type");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(a.positional[0], bytes, error)) return Fail(err, error);
  PlanContent plan;
  if (!ReadPlanFile(bytes, plan, error)) return Fail(err, a.positional[0] + ": " + error);
  bytes.clear();
  CDemoDoc doc;
  doc.SetBackground(std::make_unique<DesignImage>(std::move(plan.image)));
  const std::string title = fs::path(a.output).stem().string();
  doc.carpetName = Utf16ToUtf8(plan.carpetName);
  doc.carpetNameLatin = DefaultLatinName(title);
  doc.title = title;
  ErrorStreamPrompt prompt(err);
  if (!SaveDesignFile(doc, a.output, UserSettings(), prompt)) return 1;
  out << a.output << ": " << doc.Background()->GetWidth() << " x " << doc.Background()->GetHeight()
      << " knots, carpet identifier " << CarpetIdText(plan.carpetId) << "\n";
  return 0;
}

// A folder of our own under the system's temporary folder, gone with everything in it when the
// command ends: the package's three files are made there before they are packed.
class PrivateTemp {
 public:
  PrivateTemp() {
    std::string pattern = (fs::temp_directory_path() / "nilgo-package-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PrivateTemp() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

int Package(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.folder.empty()) return Fail(err, "device package needs DESIGN --folder DIR");
  std::error_code ec;
  if (!fs::is_directory(a.folder, ec)) return Fail(err, a.folder + ": no such folder");
  auto doc = OpenIndexedDesign(a.positional[0], err);
  if (!doc) return 1;
  PrivateTemp temp;
  if (temp.Path().empty()) return Fail(err, "cannot make a temporary folder");
  ErrorStreamPrompt prompt(err);
  const PackageOutcome made = BuildAudioPackage(*doc, UserSettings(), a.folder, temp.Path(), prompt);
  if (!made.ok) return 1;
  out << made.packagePath << ": carpet identifier " << made.idText << "\n";
  return 0;
}

int CarpetFile(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty()) return Fail(err, "device carpet-file needs DESIGN -o FILE.nk");
  auto doc = OpenIndexedDesign(a.positional[0], err);
  if (!doc) return 1;
  if (doc->Background()->GetWidth() > 0xFFFF || doc->Background()->GetHeight() > 0xFFFF)
    return Fail(err, "a carpet file holds at most 65535 knots a row and 65535 rows");
  if (!WriteBytes(a.output, ReaderCarpetFile(*doc), err)) return 1;
  out << a.output << ": " << doc->ColorCardList().size() << " colours\n";
  return 0;
}

int Checkered(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty())
    return Fail(err, "export checkered needs DESIGN -o FILE [--per-line L]");
  auto doc = OpenDesign(a.positional[0], err);
  if (!doc) return 1;
  const DesignImage& image = *doc->Background();
  if (!image.IsIndexed()) return Fail(err, a.positional[0] + ": a true-colour picture has no colour numbers");
  const int perLine = a.perLine.empty() ? image.GetWidth() : KnotsPerLine(a.perLine, image.GetWidth());
  const std::string text = CheckeredRowsText(image, perLine);
  if (!WriteBytes(a.output, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, err)) return 1;
  out << a.output << ": " << image.GetHeight() << " rows, " << perLine << " knots a line\n";
  return 0;
}

}  // namespace

int Device(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Fail(err, "device needs plan, read-plan, package or carpet-file");
  const Arguments a = ParseArguments({args.begin() + 1, args.end()});
  if (!a.error.empty()) return Fail(err, a.error);
  if (args[0] == "plan") return Plan(a, out, err);
  if (args[0] == "read-plan") return ReadPlan(a, out, err);
  if (args[0] == "package") return Package(a, out, err);
  if (args[0] == "carpet-file") return CarpetFile(a, out, err);
  return Fail(err, "unknown device output \"" + args[0] + "\"");
}

int ExportCheckered(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Arguments a = ParseArguments(args);
  if (!a.error.empty()) return Fail(err, a.error);
  return Checkered(a, out, err);
}

}  // namespace nilgo::cli
