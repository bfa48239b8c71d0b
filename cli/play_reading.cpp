#include "play_reading.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <memory>
#include <set>

#include "core/weaving/clip_player.h"
#include "qtsound/stream_media.h"

namespace nilgo::cli {

namespace {

volatile std::sig_atomic_t stopAsked = 0;
void AskStop(int) { stopAsked = 1; }

// How long the sound server may take to answer before the tool says there is no device.
constexpr int kDeviceWaitMs = 5000;
constexpr int kSettleMs = 300;
// Longer than the sound device holds ahead of what is heard.
constexpr int kDrainMs = 300;

}  // namespace

int PlayReading(const std::vector<std::vector<QueueItem>>& reading, const std::string& clips,
                std::ostream& out, std::ostream& err) {
  static int argc = 1;
  static char name[] = "nilgo-cli";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

  StreamMediaBackend media;
  CDlgPlay player(media);
  player.SetLibrary(clips);
  if (!media.WaitForDevice(kDeviceWaitMs)) {
    err << "nilgo-cli: no sound device to play on (no sound server or card answered); "
           "write the reading to a file with -o instead\n";
    return 1;
  }
  {
    // A sound server settles a new stream's latency in its first moments; the reading starts
    // once that is done, so its first clip is heard whole.
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
  }
  bool ended = false, lost = false;
  std::set<std::string> missing;
  media.onSilentChanged = [&lost](bool silent) { lost = lost || silent; };
  player.onEmpty = [&ended](bool) { ended = true; };
  player.onClipFailed = [&missing, &err](const std::string& path) {
    if (missing.insert(path).second)
      err << "nilgo-cli: clip missing or unreadable, skipped: " << path << "\n";
  };
  stopAsked = 0;
  auto oldInt = std::signal(SIGINT, AskStop);
  auto oldTerm = std::signal(SIGTERM, AskStop);
  for (const auto& announcement : reading) player.QueueNext(announcement);
  if (reading.empty()) ended = true;

  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (ended || lost || stopAsked) loop.quit();
  });
  check.start(10);
  if (!ended) loop.exec();
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (stopAsked || lost) {
    // Silence at once: what the device holds is dropped with the rest.
    player.Clear();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
  }
  if (lost) {
    err << "nilgo-cli: the sound device went away while playing\n";
    return 1;
  }
  if (stopAsked) return 130;
  // What is heard is the device's own estimate; let the last samples leave its buffer before the
  // stream goes.
  QEventLoop drain;
  QTimer::singleShot(kDrainMs, &drain, &QEventLoop::quit);
  drain.exec();
  const long long seconds = media.HeardMs() / 1000;
  out << "played " << reading.size() << " announcements, " << seconds / 60 << " min "
      << seconds % 60 << " s\n";
  return 0;
}

}  // namespace nilgo::cli
