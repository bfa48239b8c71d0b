#include "core/weaving/reading.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <map>
#include <memory>

#include "core/util/atomic_file.h"
#include "core/weaving/weaving_walk.h"

namespace nilgo {

std::vector<std::vector<QueueItem>> ReadingOfRows(const CDemoDoc& doc, int first, int last,
                                                  const WeavingTimings& timings) {
  std::vector<std::vector<QueueItem>> reading;
  WeavingWalk walk(doc);
  if (first < 1 || last < first || last > walk.Height()) return reading;
  WalkPosition start;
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

struct Clip {
  bool ok = false;
  int lengthMs = 0;
  std::vector<float> samples;  // mono, at the output rate
};

// Reads a clip as mono at `rate` (0: keep its own rate and report it through rate).
Clip LoadClip(const std::string& path, int& rate) {
  Clip clip;
  SF_INFO info{};
  SndFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || info.samplerate <= 0 || info.channels <= 0) return clip;
  std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
  const sf_count_t got = sf_readf_float(file.get(), frames.data(), info.frames);
  std::vector<float> mono(size_t(std::max<sf_count_t>(got, 0)));
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c) sum += frames[i * size_t(info.channels) + size_t(c)];
    mono[i] = sum / float(info.channels);
  }
  clip.lengthMs = int(info.frames * 1000 / info.samplerate);
  if (rate == 0) rate = info.samplerate;
  if (info.samplerate != rate && !mono.empty()) {
    const double ratio = double(rate) / info.samplerate;
    std::vector<float> out(size_t(double(mono.size()) * ratio) + 16);
    SRC_DATA data{};
    data.data_in = mono.data();
    data.input_frames = long(mono.size());
    data.data_out = out.data();
    data.output_frames = long(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0) return clip;
    out.resize(size_t(data.output_frames_gen));
    mono = std::move(out);
  }
  clip.samples = std::move(mono);
  clip.ok = true;
  return clip;
}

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
  std::map<int, Clip> clips;
  for (const auto& announcement : reading)
    for (const QueueItem& item : announcement) {
      if (item.kind != QueueItem::Clip || clips.count(item.value)) continue;
      Clip clip = LoadClip(ClipPath(clipFolder, item.value), rate);
      if (!clip.ok) missing.push_back(ClipPath(clipFolder, item.value));
      clips.emplace(item.value, std::move(clip));
    }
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
  StagedFile staged;
  const int fd = staged.OpenStream(outPath, error);
  if (fd < 0) return false;
  SndFile out(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
  if (!out) {
    error = "cannot write " + outPath + ": " + sf_strerror(nullptr);
    return false;
  }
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
        ok = ok && writeSilence(std::max(0, item.value - total));
        continue;
      }
      const Clip& clip = clips[item.value];
      if (!clip.ok) continue;
      total += clip.lengthMs;
      const sf_count_t n = sf_count_t(clip.samples.size());
      ok = ok && sf_writef_float(out.get(), clip.samples.data(), n) == n;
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
