// The clip player through the real media backend (QMediaPlayer on GStreamer) on the speech
// clips, beside the physical limit: the clips' own lengths from their headers. A run of knots
// is spoken as up to three clips back to back; what the program adds between the end of one
// clip and the start of the next is the time of the whole run minus the clips' lengths, less
// the start of the first clip (measured alone), shared among the gaps.
//
//   weaving_clips_bench [SND1 folder] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/weaving/qt_media.h"
#include "core/weaving/clip_player.h"
#include "core/weaving/reading.h"

using namespace nilgo;

namespace {

// Wall time from queueing the clips to the queue running empty, in milliseconds.
double PlayRun(CDlgPlay& player, const std::vector<int>& clips) {
  std::vector<QueueItem> items;
  for (int clip : clips) items.push_back(ClipItem(clip));
  QEventLoop loop;
  QElapsedTimer watch;
  double elapsed = -1;
  player.onEmpty = [&](bool) {
    elapsed = double(watch.nsecsElapsed()) / 1e6;
    loop.quit();
  };
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  watch.start();
  player.Queue(items);
  loop.exec();
  player.onEmpty = nullptr;
  return elapsed;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::string library = argc > 1 ? argv[1] : "";
  if (library.empty()) {
    const std::filesystem::path here = std::filesystem::path(argv[0]).parent_path();
    library = (here / ".." / "app" / "SND1").lexically_normal().string();
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  QtMediaBackend media;
  QtClock clock;
  CDlgPlay player(media, clock);
  player.SetLibrary(library);
  int failures = 0;
  player.onClipFailed = [&failures](const std::string& path) {
    ++failures;
    std::fprintf(stderr, "clip failed: %s\n", path.c_str());
  };

  // Runs a weaver hears: 12 to 15, 305, 1250, and a one-knot run.
  const std::vector<std::vector<int>> runs = {{12, 213, 15}, {105, 5}, {119, 103, 50}, {7}};
  std::printf("%-18s %9s %9s %9s %9s\n", "clips", "lengths", "played", "added", "per gap");
  // The start of one clip alone: what the first clip of any run costs before it sounds.
  std::vector<double> alone;
  for (int r = 0; r < rounds; ++r) alone.push_back(PlayRun(player, {7}) - ClipLengthMs(ClipPath(library, 7)));
  const double start = Median(alone);
  std::printf("%-18s %9s %9s %9.1f %9s   (start of a clip, median of %d)\n", "7 alone", "", "",
              start, "", rounds);
  double worstGap = 0;
  for (const auto& run : runs) {
    int lengths = 0;
    std::string name;
    for (int clip : run) {
      lengths += ClipLengthMs(ClipPath(library, clip));
      name += (name.empty() ? "" : ",") + std::to_string(clip);
    }
    std::vector<double> played;
    for (int r = 0; r < rounds; ++r) played.push_back(PlayRun(player, run));
    const double total = Median(played);
    const double added = total - lengths;
    const int gaps = int(run.size()) - 1;
    const double perGap = gaps > 0 ? (added - start) / gaps : 0;
    if (gaps > 0) worstGap = std::max(worstGap, perGap);
    std::printf("%-18s %9d %9.1f %9.1f %9s\n", name.c_str(), lengths, total, added,
                gaps > 0 ? QByteArray::number(perGap, 'f', 1).constData() : "-");
  }
  std::printf("largest added time between two clips: %.1f ms (limit 30 ms)%s\n", worstGap,
              failures ? "  -- some clips failed" : "");
  return failures ? 1 : 0;
}
