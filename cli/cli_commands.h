#pragma once
// The commands of nilgo-cli. Each writes its report to out, its errors to err, and returns the
// process exit status; a failing command writes no file.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/util/prompt.h"

namespace nilgo {
class CDemoDoc;
class DesignImage;
struct CarpetSettings;
}  // namespace nilgo

namespace nilgo::cli {

// Messages of the core go to standard error; questions take the safe answer, and say so, so
// a command that stops at one never stops without a word.
class ErrorStreamPrompt : public Prompt {
 public:
  explicit ErrorStreamPrompt(std::ostream& err) : err_(err) {}
  void Message(const std::string& text) override { err_ << "nilgo-cli: " << text << "\n"; }
  bool AskOkCancel(const std::string& text) override { return Refuse(text, "Cancel"); }
  bool AskYesNo(const std::string& text) override { return Refuse(text, "No"); }

 private:
  bool Refuse(const std::string& text, const char* answer) {
    err_ << "nilgo-cli: " << text << " [" << answer << "]\n";
    return false;
  }
  std::ostream& err_;
};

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

// The options that info, convert, map, the colour-priority export and import-coded share, read by
// ParseOptions through WalkArguments: positional arguments, then the values of the options;
// error is set at the first one that cannot be read. A command with options of its own walks
// its arguments itself.
struct Options {
  std::vector<std::string> positional;
  std::optional<std::pair<int, int>> knots;
  std::optional<double> density;
  int unit = 3;
  int frame = 1;  // 1-based frame of a file that holds several
  std::string card, output, metric = "components";
  bool json = false;
  std::string error;
};
Options ParseOptions(const std::vector<std::string>& args);

// Writes "nilgo-cli: text" to err and returns the failing status.
int Fail(std::ostream& err, const std::string& text);

// The settings of the user's settings file (defaults where it has none).
CarpetSettings UserSettings();
// The settings a command runs with: those of file, or the user's when file is empty. Nothing,
// with the reason on err, when file is named but is not there.
std::optional<CarpetSettings> CommandSettings(const std::string& file, std::ostream& err);
// Opens a design or picture; says why on err and returns null when it cannot. Of a file with
// several frames, frame (1-based) is taken and err says how many there are.
std::unique_ptr<CDemoDoc> OpenDesign(const std::string& path, std::ostream& err, int frame = 1);
// Saves a design with its companion by the extension of path; says why on err when it cannot.
bool SaveDesign(CDemoDoc& doc, const std::string& path, std::ostream& err);
// A new design named after output's file name, saved there, and its size and card told on out;
// the command's status.
int SaveNewDesign(std::unique_ptr<DesignImage> design, const std::string& output, std::ostream& out,
                  std::ostream& err);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonText(const std::string& text);
// A decimal whole number from low to high, the whole text; none otherwise.
std::optional<long long> WholeNumber(const std::string& text, long long low, long long high);

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
