/*
 * Turns designs into plan files, audio packages, carpet files and checkered text, and reads a plan
 * file back into a design. Device chooses the output by its first argument, while ExportCheckered
 * serves the checkered text alone. Both read their options into one Arguments value, and each
 * output then checks for itself that what it needs is there. The plan, package and carpet-file
 * outputs open their input through OpenIndexedDesign, which turns away a picture without a colour
 * card.
 */
#include "device_commands.h"

#include <filesystem>
#include <limits>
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

// An empty output or folder means the option was not given. perLine is empty in that case, and
// Checkered treats empty and 0 alike.
struct Arguments {
  std::vector<std::string> positional;
  std::string output, folder;
  std::optional<int> perLine;  // 0: the whole row on one line
  bool force = false;
  std::string error;
};

Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments a;
  a.error = WalkArguments(args, a.positional, [&a](const std::string& name, const OptionValue& value,
                                                   std::string& error) {
    if (name == "--force") {
      a.force = true;
    } else if (name == "--per-line") {
      if (auto v = value()) {
        const auto n = WholeNumber(*v, 0, std::numeric_limits<int>::max());
        if (!n) error = "--per-line needs a whole number of knots a line (0: the whole row)";
        else a.perLine = int(*n);
      }
    } else if (std::string* into = name == "-o" || name == "--output" ? &a.output
                                   : name == "--folder"               ? &a.folder
                                                                      : nullptr) {
      // into points at the field that the option fills, output or folder. For another name it is
      // null, and the branch below reports the name as unknown.
      if (auto v = value()) *into = *v;
    } else {
      return false;
    }
    return true;
  });
  return a;
}

// The package command's messages: a success goes to standard output, a failure to standard
// error; the question whether to replace a package is answered by --force and, without it,
// remembered so the command can say in one line how to replace it.
class PackagePrompt : public Prompt {
 public:
  explicit PackagePrompt(bool force) : force_(force) {}
  // Messages are held back because the stream they belong on depends on the outcome, which is
  // known only after BuildAudioPackage has returned.
  void Message(const std::string& text) override { messages_.push_back(text); }
  bool AskOkCancel(const std::string& text) override { return AskYesNo(text); }
  bool AskYesNo(const std::string&) override {
    // Without --force a question is refused and leaves its mark for Declined. With --force the
    // answer is yes and the mark stays false.
    declined_ = !force_;
    return force_;
  }
  bool Declined() const { return declined_; }
  // The messages, to out on success and to err otherwise.
  void Tell(std::ostream& to) const {
    for (const std::string& text : messages_) to << "nilgo-cli: " << text << "\n";
  }

 private:
  bool force_, declined_ = false;
  std::vector<std::string> messages_;
};

// The design every device output starts from: indexed, its colour card numbered in order.
std::unique_ptr<CDemoDoc> OpenIndexedDesign(const std::string& path, std::ostream& err) {
  // OpenDesign takes the first frame by default, so a file with several frames gives its first one
  // here.
  auto doc = OpenDesign(path, err);
  if (!doc) return nullptr;
  if (!doc->Background()->IsIndexed()) {
    err << "nilgo-cli: " << path << ": a true-colour picture has no colour card; map it onto one first\n";
    return nullptr;
  }
  ErrorStreamPrompt prompt(err);
  // Questions from the numbering check are printed on err and refused. A false result ends the
  // command with no further message from here.
  if (!doc->CheckColorNumbering(prompt)) return nullptr;
  return doc;
}

// Prints the error as WriteFileAtomically words it, so callers return 1 without adding a message
// of their own.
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
  // The report below comes only after a successful write, so an identifier is not announced for a
  // plan that was not written.
  if (!WriteBytes(a.output, plan.bytes, err)) return 1;
  out << a.output << ": carpet identifier " << CarpetIdText(plan.carpetId) << ", plan "
      << PlanIdentifier(plan.carpetId) << "\n";
  return 0;
}

int ReadPlan(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty())
    return Fail(err, "device read-plan needs FILE.bmp -o DESIGN.bmp");
  const int type = TypeFromPath(a.output);
  // Settled before the plan is read, so a wrong output extension fails first.
  if (!CanSaveType(type)) return Fail(err, a.output + ": cannot save a design in this file type");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(a.positional[0], bytes, error)) return Fail(err, error);
  PlanContent plan;
  if (!ReadPlanFile(bytes, plan, error)) return Fail(err, a.positional[0] + ": " + error);
  bytes.clear();
  CDemoDoc doc;
  // Only the image is moved out of plan; its carpet name and identifier are still read below.
  doc.SetBackground(std::make_unique<DesignImage>(std::move(plan.image)));
  const std::string title = fs::path(a.output).stem().string();
  // The carpet name comes from the plan itself, while the Latin name and the title come from the
  // output's file name. SaveNewDesign would take all three from the file name and lose the plan's
  // own.
  doc.carpetName = Utf16ToUtf8(plan.carpetName);
  doc.carpetNameLatin = DefaultLatinName(title);
  doc.title = title;
  ErrorStreamPrompt prompt(err);
  if (!SaveDesignFile(doc, a.output, UserSettings(), prompt)) return 1;
  out << a.output << ": " << doc.Background()->GetWidth() << " x " << doc.Background()->GetHeight()
      << " knots, carpet identifier " << CarpetIdText(plan.carpetId) << "\n";
  return 0;
}

int Package(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.folder.empty())
    return Fail(err, "device package needs DESIGN --folder DIR [--force]");
  std::error_code ec;
  // The folder must already exist; it is not created here. The error_code form reports a path that
  // cannot be examined as no folder instead of throwing.
  if (!fs::is_directory(a.folder, ec)) return Fail(err, a.folder + ": no such folder");
  auto doc = OpenIndexedDesign(a.positional[0], err);
  if (!doc) return 1;
  // The Latin name is tested before the package is built, so a fault in it ends the command with
  // the folder untouched.
  if (const std::string fault = LatinNameFault(doc->carpetNameLatin); !fault.empty())
    return Fail(err, a.positional[0] + ": " + fault);
  // The package is made in memory and written straight into the folder: no temporary folder
  // to leave behind.
  PackagePrompt prompt(a.force);
  const PackageOutcome made = BuildAudioPackage(*doc, UserSettings(), a.folder, {}, prompt);
  // Tested before made.ok, so a refused replacement ends in one line that names --force, and the
  // messages gathered in prompt are not printed.
  if (prompt.Declined())
    return Fail(err, made.packagePath + " exists; use --force to replace it");
  // Told before the failure return, since on failure these messages are the only explanation
  // given.
  prompt.Tell(made.ok ? out : err);
  if (!made.ok) return 1;
  out << made.packagePath << ": carpet identifier " << made.idText << "\n";
  return 0;
}

int CarpetFile(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty()) return Fail(err, "device carpet-file needs DESIGN -o FILE.nk");
  auto doc = OpenIndexedDesign(a.positional[0], err);
  if (!doc) return 1;
  // Asked before ReaderCarpetFile is called, so a design with a fault leaves no output file.
  if (const std::string fault = ReaderCarpetFileFault(*doc); !fault.empty())
    return Fail(err, a.positional[0] + ": " + fault);
  if (!WriteBytes(a.output, ReaderCarpetFile(*doc), err)) return 1;
  out << a.output << ": " << doc->ColorCardList().size() << " colours\n";
  return 0;
}

int Checkered(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1 || a.output.empty())
    return Fail(err, "export checkered needs DESIGN -o FILE [--per-line L]");
  // Opened without OpenIndexedDesign, so the colour numbering is not checked; only the indexed
  // test below applies, with a message of its own.
  auto doc = OpenDesign(a.positional[0], err);
  if (!doc) return 1;
  const DesignImage& image = *doc->Background();
  if (!image.IsIndexed()) return Fail(err, a.positional[0] + ": a true-colour picture has no colour numbers");
  const int perLine = a.perLine.value_or(0) < 1 ? image.GetWidth() : *a.perLine;
  const std::string text = CheckeredRowsText(image, perLine);
  // The braces make a view of text's own bytes, not a copy, so text must live until the write has
  // returned.
  if (!WriteBytes(a.output, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, err)) return 1;
  out << a.output << ": " << image.GetHeight() << " rows, " << perLine << " knots a line\n";
  return 0;
}

}  // namespace

int Device(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Fail(err, "device needs plan, read-plan, package or carpet-file");
  // args[0] names the output, so the options start at the second argument; the empty check above
  // makes begin() + 1 valid. Options are read before the name is looked up, so "device foo --bar"
  // complains about --bar, not about foo.
  const Arguments a = ParseArguments({args.begin() + 1, args.end()});
  if (!a.error.empty()) return Fail(err, a.error);
  if (args[0] == "plan") return Plan(a, out, err);
  if (args[0] == "read-plan") return ReadPlan(a, out, err);
  if (args[0] == "package") return Package(a, out, err);
  if (args[0] == "carpet-file") return CarpetFile(a, out, err);
  return Fail(err, "unknown device output \"" + args[0] + "\"");
}

int ExportCheckered(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // No output name stands in front here, so the whole list is read as options and files.
  const Arguments a = ParseArguments(args);
  if (!a.error.empty()) return Fail(err, a.error);
  return Checkered(a, out, err);
}

}  // namespace nilgo::cli
