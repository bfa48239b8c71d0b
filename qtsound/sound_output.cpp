#include "qtsound/sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

namespace nilgo {

namespace {

// The sink holds this much ahead of what is heard: enough to ride out a busy machine, and all
// of it is dropped when an announcement cuts the one before it short.
constexpr int kBufferMs = 150;
// How often the sink's played position is read into the stream.
constexpr int kTickMs = 5;

}  // namespace

StreamReader::StreamReader(std::shared_ptr<SoundStream> stream, QObject* parent)
    : QIODevice(parent), stream_(std::move(stream)) {}

qint64 StreamReader::bytesAvailable() const {
  // The stream never ends: past its last block it is silence.
  return (qint64)stream_->Rate() * qint64(sizeof(float)) + QIODevice::bytesAvailable();
}

qint64 StreamReader::readData(char* data, qint64 maxSize) {
  const qint64 frames = maxSize / qint64(sizeof(float));
  stream_->Read(reinterpret_cast<float*>(data), frames);
  return frames * qint64(sizeof(float));
}

SoundOutput::SoundOutput(std::shared_ptr<SoundStream> stream) : stream_(std::move(stream)) {}

SoundOutput::~SoundOutput() { DropSink(); }

QThread* SoundOutput::Thread() {
  static QThread* thread = [] {
    auto* t = new QThread;
    t->setObjectName(QStringLiteral("nilgo sound"));
    t->start();
    return t;
  }();
  return thread;
}

void SoundOutput::Open() {
  if (!tick_) {
    tick_ = new QTimer(this);
    tick_->setTimerType(Qt::PreciseTimer);
    connect(tick_, &QTimer::timeout, this, &SoundOutput::Tick);
  }
  DropSink();
  const bool playing = StartSink();
  if (playing) tick_->start(kTickMs);
  emit deviceChanged(playing);
}

bool SoundOutput::StartSink() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  QAudioFormat format;
  format.setSampleRate(stream_->Rate());
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Float);
  sink_ = new QAudioSink(device, format, this);
  sink_->setBufferSize(qsizetype(stream_->Rate()) * kBufferMs / 1000 * qsizetype(sizeof(float)));
  reader_ = new StreamReader(stream_, this);
  reader_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  stream_->SetClockPace(false);
  start_ = stream_->DeviceStart();
  sink_->start(reader_);
  if (sink_->state() == QAudio::StoppedState || sink_->error() != QAudio::NoError) {
    DropSink();
    stream_->SetClockPace(true);
    return false;
  }
  return true;
}

void SoundOutput::DropSink() {
  if (tick_) tick_->stop();
  if (sink_) {
    sink_->stop();
    delete sink_;
    sink_ = nullptr;
  }
  delete reader_;
  reader_ = nullptr;
}

void SoundOutput::Wake() { Tick(); }

void SoundOutput::Tick() {
  if (!sink_) return;
  if (stream_->ClockPace()) {
    // The interface side stopped waiting for this device.
    DropSink();
    return;
  }
  const bool failed = sink_->error() == QAudio::FatalError || sink_->error() == QAudio::OpenError ||
                      sink_->error() == QAudio::IOError || sink_->state() == QAudio::StoppedState;
  if (failed) {
    DropSink();
    stream_->SetClockPace(true);
    emit deviceChanged(false);
    return;
  }
  if (stream_->RestartWanted()) {
    // What the sink holds belongs to an announcement that was cut short: drop it by starting
    // the sink afresh, and go on from the new announcement's first frame.
    sink_->stop();
    start_ = stream_->DeviceStart();
    sink_->start(reader_);
    return;
  }
  const long long played = sink_->processedUSecs() * stream_->Rate() / 1000000;
  stream_->ReportPlayed(start_, played);
}

}  // namespace nilgo
