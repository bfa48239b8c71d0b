#pragma once
// The commands of nilgo-cli. Each writes its report to out, its errors to err, and returns the
// process exit status; a failing command writes no file.
#include <iosfwd>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/util/prompt.h"

namespace nilgo {
class CDemoDoc;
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

// The settings of the user's settings file (defaults where it has none).
CarpetSettings UserSettings();
// Opens a design or picture; says why on err and returns null when it cannot. Of a file with
// several frames, frame (1-based) is taken and err says how many there are.
std::unique_ptr<CDemoDoc> OpenDesign(const std::string& path, std::ostream& err, int frame = 1);
// Saves a design with its companion by the extension of path; says why on err when it cannot.
bool SaveDesign(CDemoDoc& doc, const std::string& path, std::ostream& err);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonText(const std::string& text);
// A decimal whole number from low to high, the whole text; none otherwise.
std::optional<long long> WholeNumber(const std::string& text, long long low, long long high);

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
