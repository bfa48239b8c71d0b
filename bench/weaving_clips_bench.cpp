// The clip player through the real sound stream and a real sound server (a PulseAudio daemon of
// the bench's own with a null sink), beside the physical limit and a peer:
//  - the time added between the end of one clip and the start of the next: runs of clips are
//    played through the player and, as the same samples written to a WAV file, through paplay,
//    both recorded from the sink's monitor; each run's sound lasts as long in both recordings
//    when the player adds nothing between its clips, and as long as its clips' lengths;
//  - the processor time the reading takes per minute of speech, beside paplay playing the same
//    reading from its WAV file.
//
//   weaving_clips_bench [SND1 folder] [rounds]
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "../tests/sound/private_pulse.h"
#include "../tests/sound/recording.h"
#include "core/weaving/clip_player.h"
#include "core/weaving/reading.h"
#include "qtsound/stream_media.h"

using namespace nilgo;

namespace {

// Plays announcements one after another and returns when the last has been heard.
void Play(CDlgPlay& player, const std::vector<std::vector<QueueItem>>& reading) {
  QEventLoop loop;
  player.onEmpty = [&loop](bool) { loop.quit(); };
  QTimer::singleShot(600000, &loop, &QEventLoop::quit);
  for (const auto& announcement : reading) player.QueueNext(announcement);
  loop.exec();
  player.onEmpty = nullptr;
}

double CpuMs(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// paplay of a file; its processor time in milliseconds.
double PaplayCpuMs(const std::string& server, const std::string& file) {
  std::vector<std::string> args = {"paplay", "--server=" + server, file};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "paplay", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return CpuMs(usage);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string folder = argc > 1 ? argv[1] : "";
  if (folder.empty()) {
    const std::filesystem::path here = std::filesystem::path(argv[0]).parent_path();
    folder = (here / ".." / "app" / "SND1").lexically_normal().string();
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir dir;
  testing::PrivatePulse pulse(dir.filePath(QStringLiteral("pulse")).toStdString());
  if (!pulse.Start()) {
    std::fprintf(stderr, "weaving_clips_bench: cannot start a PulseAudio daemon\n");
    return 1;
  }
  StreamMediaBackend media;
  CDlgPlay player(media);
  player.SetLibrary(folder);
  if (!media.WaitForDevice(5000)) {
    std::fprintf(stderr, "weaving_clips_bench: the sound stream found no device\n");
    return 1;
  }
  const ClipLibrary& library = media.Library();
  const int rate = library.Rate();
  auto length = [&](int clip) { return library.Find(ClipPath(folder, clip))->lengthMs; };

  // Runs a weaver hears, each followed by silence so that the recordings can be cut apart.
  const std::vector<std::vector<int>> runs = {{12, 213, 15}, {105, 5}, {119, 103, 50}, {228, 2}};
  std::vector<std::vector<QueueItem>> reading;
  for (int r = 0; r < rounds; ++r)
    for (const auto& run : runs) {
      std::vector<QueueItem> items;
      int total = 0;
      for (int clip : run) items.push_back(ClipItem(clip)), total += length(clip);
      items.push_back(WaitItem(total + 400));
      reading.push_back(items);
    }
  const std::string wav = dir.filePath(QStringLiteral("runs.wav")).toStdString();
  std::vector<std::string> missing;
  std::string error;
  if (!WriteReading(reading, folder, wav, missing, error) || !missing.empty()) {
    std::fprintf(stderr, "weaving_clips_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<float> heard, peer;
  {
    testing::MonitorRecording recording(pulse.Server(), dir.filePath("player.raw").toStdString(), rate);
    Play(player, reading);
    heard = recording.Stop();
  }
  {
    testing::MonitorRecording recording(pulse.Server(), dir.filePath("paplay.raw").toStdString(), rate);
    PaplayCpuMs(pulse.Server(), wav);
    peer = recording.Stop();
  }
  const auto a = testing::SoundStretches(heard, rate, 0.002f, 250);
  const auto b = testing::SoundStretches(peer, rate, 0.002f, 250);
  if (a.size() != reading.size() || b.size() != reading.size()) {
    std::fprintf(stderr, "weaving_clips_bench: %zu and %zu runs heard, %zu played\n", a.size(),
                 b.size(), reading.size());
    return 1;
  }
  std::printf("%-14s %8s %10s %10s %12s\n", "clips", "lengths", "player ms", "paplay ms",
              "added/gap ms");
  double worst = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    std::vector<double> player_ms, paplay_ms;
    for (int r = 0; r < rounds; ++r) {
      const size_t i = size_t(r) * runs.size() + k;
      player_ms.push_back(double(a[i].second - a[i].first) * 1000 / rate);
      paplay_ms.push_back(double(b[i].second - b[i].first) * 1000 / rate);
    }
    int lengths = 0;
    std::string name;
    for (int clip : runs[k]) {
      lengths += length(clip);
      name += (name.empty() ? "" : ",") + std::to_string(clip);
    }
    const double gap = (Median(player_ms) - Median(paplay_ms)) / double(runs[k].size() - 1);
    worst = std::max(worst, std::abs(gap));
    std::printf("%-14s %8d %10.1f %10.1f %12.2f\n", name.c_str(), lengths, Median(player_ms),
                Median(paplay_ms), gap);
  }
  std::printf("largest time added between two clips: %.2f ms (limit 2 ms)\n", worst);

  // Processor time per minute of speech: numbers read as runs, back to back.
  std::vector<std::vector<QueueItem>> speech;
  for (int n = 1; n <= 40; ++n) {
    std::vector<QueueItem> items;
    for (int clip : SpokenNumber(n)) items.push_back(ClipItem(clip));
    items.push_back(ClipItem(kClipRunSeparator));
    for (int clip : SpokenNumber(n + 3)) items.push_back(ClipItem(clip));
    speech.push_back(items);
  }
  const std::string speechWav = dir.filePath(QStringLiteral("speech.wav")).toStdString();
  WriteReading(speech, folder, speechWav, missing, error);
  const double minutes = ClipLengthMs(speechWav) / 60000.0;
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  QElapsedTimer wall;
  wall.start();
  Play(player, speech);
  const double playedMs = double(wall.elapsed());
  getrusage(RUSAGE_SELF, &after);
  const double ours = (CpuMs(after) - CpuMs(before)) / minutes;
  const double theirs = PaplayCpuMs(pulse.Server(), speechWav) / minutes;
  std::printf("processor time per minute of speech (%.1f s of speech, played in %.1f s):\n"
              "  player %.0f ms, paplay %.0f ms\n",
              minutes * 60, playedMs / 1000, ours, theirs);
  return worst <= 2.0 ? 0 : 1;
}
