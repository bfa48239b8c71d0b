/*
 * Reads a range of a design's rows aloud in one of three ways: as a printed list of clips and
 * waits, through the player, or as a sound file. The options are parsed before the design is
 * opened, and the picture kind, the colour numbering and the row range are checked before the
 * reading is built. One reading then serves all three outputs, with listing tried first, then
 * playing, then writing, so a listing needs no clip folder.
 */
#include "speak_command.h"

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

// A wait longer than a day is no weaver's pace.
constexpr long long kMostWaitMs = 86'400'000;

SpeakOptions ParseSpeak(const std::vector<std::string>& args) {
  SpeakOptions o;
  std::vector<std::string> positional;
  o.error = WalkArguments(args, positional, [&o](const std::string& a, const OptionValue& value,
                                                 std::string& error) {
    if (a == "-o" || a == "--output") {
      if (auto v = value()) o.output = *v;
    } else if (a == "--clips") {
      if (auto v = value()) o.clips = *v;
    } else if (a == "--rows") {
      if (auto v = value()) {
        o.rows = NumberSpan(*v);
        if (!o.rows) error = "--rows needs FIRST-LAST, for example 1-10";
      }
    } else if (a == "--find" || a == "--tie" || a == "--change") {
      if (auto v = value()) {
        // The option's name picks which of the three timings the reference stands for. The upper
        // limit of 86,400,000 fits an int, so the narrowing below loses nothing.
        int& ms = a == "--find" ? o.timings.find : a == "--tie" ? o.timings.tie : o.timings.change;
        const std::optional<long long> n = WholeNumber(*v, 0, kMostWaitMs);
        if (!n) error = a + " needs whole milliseconds from 0 to " + std::to_string(kMostWaitMs);
        else ms = int(*n);
      }
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--play") {
      o.play = true;
    } else {
      return false;
    }
    return true;
  });
  // An earlier error is kept rather than replaced by this general one. Exactly one positional
  // argument must be present before positional[0] is read below.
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
  // Without the link the program's own folder is unknown, so the clips are looked for in the
  // current folder.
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
  // Without --rows the whole design is read. A height of 0 gives 1-0, which the next check refuses
  // because the last row comes before the first.
  const auto [first, last] = o.rows.value_or(std::pair{1, height});
  if (first < 1 || last < first || last > height) {
    err << "nilgo-cli: --rows must lie within 1-" << height << " with FIRST <= LAST\n";
    return 1;
  }
  const auto reading = ReadingOfRows(*doc, first, last, o.timings);

  if (o.list) {
    for (const auto& announcement : reading)
      for (const QueueItem& item : announcement) {
        // The width holds for one number only, while the fill character stays set; waits print
        // without a width, so no zeros reach them. Clip 7 prints as 0007.
        if (item.kind == QueueItem::Clip)
          out << "clip " << std::setw(4) << std::setfill('0') << item.value << "\n";
        else
          out << "wait " << item.value << "\n";
      }
    return 0;
  }

  const std::string clips = o.clips.empty() ? DefaultClipFolder() : o.clips;
  if (o.play) return PlayReading(reading, clips, out, err);
  std::vector<std::string> missing;
  std::string error;
  if (!WriteReading(reading, clips, o.output, missing, error)) return Fail(err, error);
  for (const std::string& path : missing)
    err << "nilgo-cli: clip missing or unreadable, skipped: " << path << "\n";
  // A negative length counts as 0. A file of 125,400 ms gives 125 whole seconds, printed as 2 min
  // 5 s.
  const int seconds = std::max(ClipLengthMs(o.output), 0) / 1000;
  out << o.output << ": rows " << first << "-" << last << ", " << reading.size()
      << " announcements, " << seconds / 60 << " min " << seconds % 60 << " s\n";
  return 0;
}

}  // namespace nilgo::cli
