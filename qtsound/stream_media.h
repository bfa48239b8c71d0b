#pragma once
// The clip player's stream on Qt. The clips of the library are decoded once into memory; the
// reading is one stream of samples (core's SoundStream) that one QAudioSink pulls from, on a
// sound thread of its own: opening a device, a sound server that is slow, gone or never there,
// and the server's own locks therefore never reach the interface thread, which only appends to
// the stream and reads how far it has been heard. When no device plays the stream, or the one
// that did stops playing, the stream is heard at a clock's pace, so a reading goes on silently
// at the same pace; each new announcement then tries the device again.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/weaving/clip_library.h"
#include "core/weaving/media_backend.h"
#include "core/weaving/sound_stream.h"

namespace nilgo {

class SoundOutput;

class StreamMediaBackend : public QObject, public MediaBackend {
  Q_OBJECT
 public:
  explicit StreamMediaBackend(QObject* parent = nullptr);
  ~StreamMediaBackend() override;

  void UseLibrary(const std::string& folder) override;
  Placed AppendClip(const std::string& path) override;
  Placed AppendSilence(int ms) override;
  void Clear() override;
  long long HeardMs() const override;
  void WhenHeard(long long ms, std::function<void()> heard) override;

  // True while no sound device plays the stream: it is heard at the clock's pace.
  bool Silent() const { return silent_; }
  // Runs events until the first try of the sound device has ended (at most ms milliseconds);
  // true when a device plays the stream.
  bool WaitForDevice(int ms);
  const ClipLibrary& Library() const { return library_; }

  // The stream lost its device (silent) or found one again.
  std::function<void(bool silent)> onSilentChanged;

 private:
  void Poll();
  void TryDevice();
  void DeviceChanged(bool playing);
  long long ToMs(long long frames) const;

  ClipLibrary library_;
  std::shared_ptr<SoundStream> stream_;
  SoundOutput* output_ = nullptr;  // lives on the sound thread
  QTimer poll_;
  long long due_ = 0;
  std::function<void()> heard_;
  bool silent_ = true;
  bool trying_ = false;    // a try of the device is under way
  bool answered_ = false;  // the device has answered at least once
  QElapsedTimer sinceTry_;
  // When the device last asked for sound.
  long long lastAsked_ = -1;
  QElapsedTimer stillSince_;
};

}  // namespace nilgo
