#include "qtsound/stream_media.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "qtsound/sound_output.h"

namespace nilgo {

namespace {

// How often the interface thread looks how far the stream has been heard while it waits.
constexpr int kPollMs = 5;
// A device that asks for no sound for this long is taken for gone.
constexpr int kStillMs = 2500;
// A silent stream tries the device again at the next announcement, at most this often.
constexpr int kRetryMs = 1000;
// The rate of a stream whose library holds no clip at all.
constexpr int kFallbackRate = 22050;

}  // namespace

StreamMediaBackend::StreamMediaBackend(QObject* parent) : QObject(parent) {
  poll_.setTimerType(Qt::PreciseTimer);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &StreamMediaBackend::Poll);
  stream_ = std::make_shared<SoundStream>(kFallbackRate);
  stream_->SetClockPace(true);
}

StreamMediaBackend::~StreamMediaBackend() {
  poll_.stop();
  heard_ = nullptr;
  if (output_) {
    // The output belongs to the sound thread: it is let go there.
    output_->disconnect(this);
    output_->deleteLater();
  }
}

void StreamMediaBackend::UseLibrary(const std::string& folder) {
  if (library_.Folder() == folder && library_.Size() > 0) return;
  library_.Load(folder);
  const int rate = library_.Rate() > 0 ? library_.Rate() : kFallbackRate;
  // A new stream at the library's rate, and a device output reading it.
  heard_ = nullptr;
  poll_.stop();
  if (output_) {
    output_->disconnect(this);
    output_->deleteLater();
    output_ = nullptr;
  }
  stream_ = std::make_shared<SoundStream>(rate);
  stream_->SetClockPace(true);
  output_ = new SoundOutput(stream_);
  output_->moveToThread(SoundOutput::Thread());
  connect(output_, &SoundOutput::deviceChanged, this, &StreamMediaBackend::DeviceChanged,
          Qt::QueuedConnection);
  answered_ = false;
  TryDevice();
}

void StreamMediaBackend::TryDevice() {
  if (!output_ || trying_) return;
  trying_ = true;
  sinceTry_.start();
  QMetaObject::invokeMethod(output_, &SoundOutput::Open, Qt::QueuedConnection);
}

void StreamMediaBackend::DeviceChanged(bool playing) {
  trying_ = false;
  const bool first = !answered_;
  answered_ = true;
  stillSince_.invalidate();
  // The first answer is told either way; later ones only when they change something.
  if (!first && playing == !silent_) return;
  silent_ = !playing;
  if (onSilentChanged) onSilentChanged(silent_);
}

bool StreamMediaBackend::WaitForDevice(int ms) {
  QElapsedTimer watch;
  watch.start();
  while (!answered_ && output_ && watch.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return !silent_;
}

long long StreamMediaBackend::ToMs(long long frames) const {
  return frames * 1000 / stream_->Rate();
}

MediaBackend::Placed StreamMediaBackend::AppendClip(const std::string& path) {
  const auto clip = library_.Find(path);
  if (!clip) return {};
  // The samples stay the library's; the stream only points at them.
  const SoundStream::Span span =
      stream_->Append(std::shared_ptr<const std::vector<float>>(clip, &clip->samples));
  const long long start = ToMs(span.start);
  return {start, start + clip->lengthMs};
}

MediaBackend::Placed StreamMediaBackend::AppendSilence(int ms) {
  const SoundStream::Span span = stream_->AppendSilence((long long)ms * stream_->Rate() / 1000);
  const long long start = ToMs(span.start);
  return {start, start + ms};
}

void StreamMediaBackend::Clear() {
  heard_ = nullptr;
  stream_->Clear();
  if (output_ && !silent_ && stream_->RestartWanted())
    QMetaObject::invokeMethod(output_, &SoundOutput::Wake, Qt::QueuedConnection);
  // A silent reading looks for a device again at each announcement.
  if (silent_ && answered_ && (!sinceTry_.isValid() || sinceTry_.elapsed() >= kRetryMs))
    TryDevice();
}

long long StreamMediaBackend::HeardMs() const { return ToMs(stream_->HeardFrames()); }

void StreamMediaBackend::WhenHeard(long long ms, std::function<void()> heard) {
  due_ = ms;
  heard_ = std::move(heard);
  if (heard_ && !poll_.isActive()) poll_.start();
}

void StreamMediaBackend::Poll() {
  if (!silent_ && !stream_->ClockPace()) {
    // A device that stopped asking for sound (a server that died or hangs) is given up.
    const long long asked = stream_->FramesAsked();
    if (asked != lastAsked_ || !stillSince_.isValid()) {
      lastAsked_ = asked;
      stillSince_.start();
    } else if (stillSince_.elapsed() > kStillMs) {
      stream_->SetClockPace(true);
      silent_ = true;
      trying_ = false;
      if (onSilentChanged) onSilentChanged(true);
    }
  }
  if (heard_ && HeardMs() >= due_) {
    auto heard = std::move(heard_);
    heard_ = nullptr;
    heard();
  }
  if (!heard_) poll_.stop();
}

}  // namespace nilgo
