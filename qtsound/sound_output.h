#pragma once
// The sound thread's side of the stream: one QAudioSink in pull mode reading the stream,
// restarted when a clear made what it holds stale, reporting how much of the stream it has
// played, and let go when it fails or the interface side has given up on it.
#include <QIODevice>
#include <QObject>
#include <memory>

#include "core/weaving/sound_stream.h"

class QAudioSink;
class QThread;
class QTimer;

namespace nilgo {

// What the sink pulls: the stream's next frames, 32-bit float mono.
class StreamReader : public QIODevice {
 public:
  explicit StreamReader(std::shared_ptr<SoundStream> stream, QObject* parent = nullptr);
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<SoundStream> stream_;
};

class SoundOutput : public QObject {
  Q_OBJECT
 public:
  explicit SoundOutput(std::shared_ptr<SoundStream> stream);
  ~SoundOutput() override;
  // The thread every sound output lives on, started on first use and kept for the program's
  // life (the sound server's connection belongs to it).
  static QThread* Thread();

 public slots:
  // Opens the default output device and starts pulling the stream; reports deviceChanged.
  void Open();
  // A clear may have made the device's buffer stale: look now rather than at the next tick.
  void Wake();

 signals:
  void deviceChanged(bool playing);

 private:
  void Tick();
  bool StartSink();
  void DropSink();

  std::shared_ptr<SoundStream> stream_;
  QAudioSink* sink_ = nullptr;
  StreamReader* reader_ = nullptr;
  QTimer* tick_ = nullptr;
  SoundStream::Start start_;
};

}  // namespace nilgo
