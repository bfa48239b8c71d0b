/*
 * Builds the announcements of a range of rows and renders them into one sound file. ReadingOfRows
 * steps a walk through the rows and collects each announcement's items. WriteReading then makes
 * two passes over such a list: the first decodes every clip it needs and settles the output rate,
 * the second writes samples and silences in order. The output goes through a staged file that is
 * committed only after the sound file has been closed, so a failure on the way leaves by an early
 * return without a commit.
 */
#include "core/weaving/reading.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <map>
#include <memory>
#include <optional>

#include "core/util/atomic_file.h"
#include "core/weaving/clip_library.h"
#include "core/weaving/weaving_walk.h"

namespace nilgo {

std::vector<std::vector<QueueItem>> ReadingOfRows(const CDemoDoc& doc, int first, int last,
                                                  const WeavingTimings& timings) {
  std::vector<std::vector<QueueItem>> reading;
  WeavingWalk walk(doc);
  if (first < 1 || last < first || last > walk.Height()) return reading;
  WalkPosition start;
  // The walk is placed at the end of the row before, with a row heading due next, so the first
  // Step announces row first itself; for first = 1 that is row 0.
  start.row = first - 1;
  start.next = NextAdvance::Row;
  walk.SetPosition(start);
  while (walk.Step() && walk.Position().row <= last)
    reading.push_back(AnnouncementItems(walk.Position(), timings));
  return reading;
}

namespace {

struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndCloser>;

// Only the end of text is lowered, so tail must be given in lower case: "A.WAV" matches ".wav".
// The unsigned char matters because tolower is undefined for negative values.
bool EndsWith(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  std::string end = text.substr(text.size() - tail.size());
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return end == tail;
}

}  // namespace

int ClipLengthMs(const std::string& path) {
  SF_INFO info{};
  SndFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || info.samplerate <= 0) return -1;
  // For example 33075 frames at 22050 per second give 1500 ms; frames is a 64-bit count, so the
  // product is formed before it is narrowed to int.
  return int(info.frames * 1000 / info.samplerate);
}

bool WriteReading(const std::vector<std::vector<QueueItem>>& reading, const std::string& clipFolder,
                  const std::string& outPath, std::vector<std::string>& missing,
                  std::string& error) {
  int format = 0;
  if (EndsWith(outPath, ".wav")) {
    format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  } else if (EndsWith(outPath, ".ogg")) {
    format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  } else {
    error = "the sound file's name must end with .wav or .ogg: " + outPath;
    return false;
  }
  // The output rate is the first readable clip's; the clips are loaded once each.
  int rate = 0;
  std::map<int, std::optional<DecodedClip>> clips;
  for (const auto& announcement : reading)
    for (const QueueItem& item : announcement) {
      // A clip that failed has an entry too, an empty one, so it is neither tried nor listed as
      // missing a second time.
      if (item.kind != QueueItem::Clip || clips.count(item.value)) continue;
      DecodedClip clip;
      if (DecodeClip(ClipPath(clipFolder, item.value), rate, clip)) {
        clips.emplace(item.value, std::move(clip));
      } else {
        missing.push_back(ClipPath(clipFolder, item.value));
        clips.emplace(item.value, std::nullopt);
      }
    }
  // No clip has set the rate, so there is nothing to render; this is settled before any output
  // file is opened.
  if (rate == 0) {
    std::error_code ec;
    error = !std::filesystem::exists(clipFolder, ec) ? "no clip folder " + clipFolder
            : !std::filesystem::is_directory(clipFolder, ec)
                ? clipFolder + " is not a folder of clips"
                : "not one clip of the reading can be read from " + clipFolder;
    return false;
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  // Declared before the sound file that writes through its descriptor: on an early return the
  // sound file is destroyed, and so closed, first.
  StagedFile staged;
  const int fd = staged.OpenStream(outPath, error);
  if (fd < 0) return false;
  // SF_FALSE leaves the descriptor open when the sound file closes, because staged still needs it
  // to finish the file.
  SndFile out(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
  if (!out) {
    error = "cannot write " + outPath + ": " + sf_strerror(nullptr);
    return false;
  }
  // One second of silence, written as often as needed: 1500 ms at 22050 is 33075 frames, written
  // as 22050 and then 11025.
  const std::vector<float> silenceBlock(size_t(rate), 0.0f);
  auto writeSilence = [&](long long ms) {
    long long frames = ms * rate / 1000;
    while (frames > 0) {
      const sf_count_t n = sf_count_t(std::min<long long>(frames, (long long)silenceBlock.size()));
      if (sf_writef_float(out.get(), silenceBlock.data(), n) != n) return false;
      frames -= n;
    }
    return true;
  };
  bool ok = true;
  for (const auto& announcement : reading) {
    // As in the player: a wait counts from its announcement's start, so it lasts only for
    // what the clips before it have not already used.
    int total = 0;
    for (const QueueItem& item : announcement) {
      if (item.kind == QueueItem::Wait) {
        // After clips of 700 and 500 ms a wait of 3000 lasts 1800 ms; one the clips have already
        // outlasted adds nothing. Once a write has failed, ok keeps the later ones from being
        // tried.
        ok = ok && writeSilence(std::max(0, item.value - total));
        continue;
      }
      // The first pass made an entry for every clip of the reading, so this lookup inserts
      // nothing.
      const std::optional<DecodedClip>& clip = clips[item.value];
      if (!clip) continue;
      total += clip->lengthMs;
      const sf_count_t n = sf_count_t(clip->samples.size());
      ok = ok && sf_writef_float(out.get(), clip->samples.data(), n) == n;
    }
  }
  if (!ok) {
    error = "cannot write " + outPath + ": " + sf_strerror(out.get());
    return false;
  }
  // The header's lengths are filled in at the close, before the file is handed back.
  out.reset();
  return staged.FinishStream(error) && staged.Commit(error);
}

}  // namespace nilgo
