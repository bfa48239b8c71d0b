#pragma once
// The commands of nilgo-cli. Each writes its report to out, its errors to err, and returns the
// process exit status; a failing command writes no file.
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arguments.h"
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

// The options most commands take, read in one way: positional arguments, then the values of
// the options; error is set at the first one that cannot be read.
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
// accepted: the options the command takes ("-o" stands for "--output" too); any other is
// refused as unknown, so an option meant for another command is never silently ignored.
Options ParseOptions(const std::vector<std::string>& args,
                     std::initializer_list<std::string_view> accepted);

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

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
