#include "speak_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>

#include "cli_commands.h"
#include "play_reading.h"
#include "core/model/demo_doc.h"
#include "core/weaving/reading.h"

namespace nilgo::cli {

namespace {

struct SpeakOptions {
  std::string design, output, clips;
  std::optional<std::pair<int, int>> rows;
  WeavingTimings timings;
  bool list = false, play = false;
  std::string error;
};

bool ParseCount(const std::string& text, int& value) {
  char rest = 0;
  return std::sscanf(text.c_str(), "%d%c", &value, &rest) == 1 && value >= 0;
}

SpeakOptions ParseSpeak(const std::vector<std::string>& args) {
  SpeakOptions o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "-o" || a == "--output" || a == "--rows" || a == "--clips" ||
                            a == "--find" || a == "--tie" || a == "--change";
    if (takesValue && i + 1 >= args.size()) {
      o.error = a + " needs a value";
    } else if (a == "-o" || a == "--output") {
      o.output = args[++i];
    } else if (a == "--clips") {
      o.clips = args[++i];
    } else if (a == "--rows") {
      int first = 0, last = 0;
      char dash = 0, rest = 0;
      if (std::sscanf(args[++i].c_str(), "%d%c%d%c", &first, &dash, &last, &rest) != 3 ||
          dash != '-')
        o.error = "--rows needs FIRST-LAST, for example 1-10";
      o.rows = std::pair{first, last};
    } else if (a == "--find" || a == "--tie" || a == "--change") {
      int& ms = a == "--find" ? o.timings.find : a == "--tie" ? o.timings.tie : o.timings.change;
      if (!ParseCount(args[++i], ms)) o.error = a + " needs whole milliseconds";
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--play") {
      o.play = true;
    } else if (a.size() > 1 && a[0] == '-') {
      o.error = "unknown option " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (o.error.empty() &&
      (positional.size() != 1 || (o.output.empty() && !o.list && !o.play)))
    o.error = "speak needs a design and -o OUT.wav, OUT.ogg, --play or --list";
  if (o.error.empty()) o.design = positional[0];
  return o;
}

// The clip library "SND1" beside this program, beside the desktop program in a build tree, or
// among the installed program's files.
std::string DefaultClipFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "SND1";
  const std::filesystem::path here = self.parent_path();
  for (const auto& folder : {here / "SND1", here / ".." / "app" / "SND1",
                             here / ".." / "share" / "nilgo" / "SND1"})
    if (std::filesystem::is_directory(folder, ec)) return folder.lexically_normal().string();
  return (here / "SND1").string();
}

}  // namespace

int Speak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SpeakOptions o = ParseSpeak(args);
  if (!o.error.empty()) return Fail(err, o.error);
  auto doc = OpenDesign(o.design, err);
  if (!doc) return 1;
  if (!doc->Background()->IsIndexed()) {
    err << "nilgo-cli: " << o.design << ": a true-colour picture has no colour numbers to speak\n";
    return 1;
  }
  ErrorStreamPrompt prompt(err);
  if (!doc->CheckColorNumbering(prompt)) return 1;
  const int height = doc->Background()->GetHeight();
  const auto [first, last] = o.rows.value_or(std::pair{1, height});
  if (first < 1 || last < first || last > height) {
    err << "nilgo-cli: --rows must lie within 1-" << height << " with FIRST <= LAST\n";
    return 1;
  }
  const auto reading = ReadingOfRows(*doc, first, last, o.timings);

  if (o.list) {
    for (const auto& announcement : reading)
      for (const QueueItem& item : announcement) {
        if (item.kind == QueueItem::Clip)
          out << "clip " << std::setw(4) << std::setfill('0') << item.value << "\n";
        else
          out << "wait " << item.value << "\n";
      }
    return 0;
  }

  const std::string clips = o.clips.empty() ? DefaultClipFolder() : o.clips;
  if (o.play) return PlayReading(reading, clips, out, err);
  // Written beside the target and renamed, so a failure leaves no half sound file.
  const std::string part = o.output + ".part" + std::to_string(getpid());
  const std::string extension = std::filesystem::path(o.output).extension().string();
  const std::string staging = part + extension;
  std::vector<std::string> missing;
  std::string error;
  if (!WriteReading(reading, clips, staging, missing, error)) {
    std::remove(staging.c_str());
    err << "nilgo-cli: " << error << "\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::rename(staging, o.output, ec);
  if (ec) {
    std::remove(staging.c_str());
    err << "nilgo-cli: " << o.output << ": " << ec.message() << "\n";
    return 1;
  }
  for (const std::string& path : missing)
    err << "nilgo-cli: clip missing or unreadable, skipped: " << path << "\n";
  const int seconds = std::max(ClipLengthMs(o.output), 0) / 1000;
  out << o.output << ": rows " << first << "-" << last << ", " << reading.size()
      << " announcements, " << seconds / 60 << " min " << seconds % 60 << " s\n";
  return 0;
}

}  // namespace nilgo::cli
