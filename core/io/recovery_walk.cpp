/*
 * Lists a folder's design files, opens them in turn through OpenDesignFile until enough designs
 * are open, and moves each file that fails, with its companion, into a subfolder. HeldPrompt
 * stands between the reader and the user during each open, so messages are passed on only once the
 * file has opened. SetAsideText then turns the failed paths into one text.
 */
#include "core/io/recovery_walk.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/imaging/codecs/image_types.h"
#include "core/io/companion.h"

namespace nilgo {

std::vector<std::string> RecoveryEntries(const std::string& folder, size_t limit) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(fs::path(folder), error);
  if (error) return {};
  // An error part way ends the walk and keeps the names found so far.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.empty() || name[0] == '.' || TypeFromPath(name) == kTypeNone ||
        !it->is_regular_file(typeError))
      continue;
    names.push_back(name);
  }
  // Directory iteration has no defined order; without the sort the cut below would keep arbitrary
  // files.
  std::sort(names.begin(), names.end());
  if (names.size() > limit) names.resize(limit);
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back((fs::path(folder) / name).string());
  return paths;
}

namespace {

// Keeps the reader's messages until it is known whether the file opened; questions go to the
// user at once.
class HeldPrompt : public Prompt {
 public:
  explicit HeldPrompt(Prompt& user) : user_(user) {}
  void Message(const std::string& text) override { held.push_back(text); }
  bool AskOkCancel(const std::string& text) override { return user_.AskOkCancel(text); }
  bool AskYesNo(const std::string& text) override { return user_.AskYesNo(text); }
  PromptAnswer AskYesNoCancel(const std::string& text) override {
    return user_.AskYesNoCancel(text);
  }
  int AskChoice(const std::string& text, const std::vector<std::string>& answers) override {
    return user_.AskChoice(text, answers);
  }
  std::vector<std::string> held;

 private:
  Prompt& user_;
};

// Moves file and its companion into the set-aside folder; a name taken there gets a number.
void SetAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(aside, ec);
  fs::path target = aside / file.filename();
  // The design's new name and its companion's must both be free, since the two have to match after
  // the move. A second rug.bmp becomes rug-1.bmp, a third rug-2.bmp.
  for (int n = 1; fs::exists(target, ec) || fs::exists(CompanionPath(target.string()), ec); ++n)
    target = aside / (file.stem().string() + "-" + std::to_string(n) + file.extension().string());
  fs::rename(file, target, ec);
  if (ec) {
    // Another file system or no right to move it: it must not hold a place again all the same.
    ec.clear();
    fs::remove(file, ec);
    return;
  }
  fs::rename(CompanionPath(file.string()), CompanionPath(target.string()), ec);
}

}  // namespace

RecoveredDesigns RecoverDesigns(const std::string& folder, const OpenContext& context,
                                size_t limit) {
  namespace fs = std::filesystem;
  RecoveredDesigns recovered;
  SilentPrompt silent;
  Prompt& user = context.prompt ? *context.prompt : silent;
  // Listed without a limit because the limit counts opened designs: with a limit of 10 and 3
  // unreadable files among 13, the other 10 all open. The list is also complete before SetAside
  // moves anything.
  for (const std::string& path : RecoveryEntries(folder, SIZE_MAX)) {
    if (recovered.paths.size() >= limit) break;
    HeldPrompt held(user);
    OpenContext quiet = context;
    quiet.prompt = &held;
    OpenResult result = OpenDesignFile(path, quiet);
    if (!result.ok || result.docs.empty()) {
      SetAside(path, fs::path(folder) / kSetAsideFolder);
      recovered.setAside.push_back(path);
      continue;
    }
    for (const std::string& text : held.held) user.Message(text);
    // docs and paths grow together, so one index names a design and its file.
    recovered.docs.push_back(std::move(result.docs.front()));
    recovered.paths.push_back(path);
  }
  return recovered;
}

std::string SetAsideText(const RecoveredDesigns& recovered, const std::string& folder) {
  if (recovered.setAside.empty()) return {};
  std::string names;
  for (const std::string& path : recovered.setAside) {
    if (!names.empty()) names += '\n';
    names += std::filesystem::path(path).filename().string();
  }
  const std::string aside = (std::filesystem::path(folder) / kSetAsideFolder).string();
  std::string text = kSetAsideMessage;
  const size_t first = text.find("%s");
  text.replace(first, 2, names);
  // The search resumes after the inserted names, so a file name containing "%s" is not taken for
  // the second placeholder. The message must hold both, as replace throws when find returns npos.
  text.replace(text.find("%s", first + names.size()), 2, aside);
  return text;
}

}  // namespace nilgo
