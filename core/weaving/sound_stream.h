#pragma once
// The reading as one continuous stream of mono samples. Clips and silences are appended one
// after another and read out by the sound device in blocks, so the next clip follows the last
// sample of the one before it with nothing between them: no file, no player and no timer stands
// between two clips. Positions count frames since the stream was last cleared; what has been
// heard is reported by the device from the samples it has played, or, when there is no device,
// counted by a clock at the stream's rate, so a silent reading keeps the same pace.
//
// The interface thread appends and clears; the device's thread reads. One lock guards both.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nilgo {

class SoundStream {
 public:
  // nowUs: a steady clock in microseconds; the system's steady clock when null.
  explicit SoundStream(int rate, std::function<long long()> nowUs = nullptr);
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  int Rate() const { return rate_; }

  // Where an appended block lies, in frames since the last Clear. A block appended while the
  // stream has run dry starts where the listener is now, not in the past.
  struct Span {
    long long start = 0, end = 0;
  };
  Span Append(std::shared_ptr<const std::vector<float>> samples);
  Span AppendSilence(long long frames);
  // Drops every block not yet heard and restarts positions at 0. When speech is still to be
  // heard, what the device holds is dropped too: the device starts afresh (see Read). When only
  // silence is left, the device reads on and the next block follows its buffer.
  void Clear();

  // How far the stream has been heard, in frames since the last Clear.
  long long HeardFrames() const;
  // Frames appended and not yet heard.
  long long AheadFrames() const;
  // Counts the clears that made what the device holds stale.
  unsigned Epoch() const;

  // The device's side. Start tells the stream that a device begins reading afresh (after
  // opening, or after a Clear made what it held stale); it returns the epoch and the frame the
  // device starts at. Read fills out with the next frames, silence past the last block; until
  // the device has started afresh after a Clear it gives silence and consumes nothing, so the
  // start of a new announcement is never lost in a buffer that is about to be dropped.
  struct Start {
    unsigned epoch = 0;
    long long frame = 0;
  };
  Start DeviceStart();
  void Read(float* out, long long frames);
  // The device has played `frames` frames since its start for that epoch.
  void ReportPlayed(const Start& start, long long frames);
  // True while the device must start afresh before it reads again.
  bool RestartWanted() const;
  // Every frame the device has asked for since the stream was made. A live device keeps asking,
  // silence or not, at the stream's rate; one that stopped asking is gone.
  long long FramesAsked() const;

  // From now on the listener's position is counted by the clock (on) or by the device (off).
  void SetClockPace(bool on);
  bool ClockPace() const;

 private:
  struct Block {
    std::shared_ptr<const std::vector<float>> samples;  // null: silence
    long long start = 0, end = 0;
  };
  long long HeardLocked() const;
  Span AppendLocked(std::shared_ptr<const std::vector<float>> samples, long long frames);

  const int rate_;
  std::function<long long()> nowUs_;
  mutable std::mutex mutex_;
  // Positions below are frames since the device's start; what callers see counts from origin_,
  // the listener's position at the last Clear.
  std::deque<Block> blocks_;  // blocks not yet heard through
  long long writeEnd_ = 0;    // end of the last block appended
  long long readPos_ = 0;     // the next frame the device reads
  long long heard_ = 0;       // the device's report
  long long origin_ = 0;
  unsigned epoch_ = 0;
  long long asked_ = 0;
  bool restartWanted_ = false;
  bool clock_ = false;
  long long clockBaseUs_ = 0, clockBaseFrames_ = 0;
};

}  // namespace nilgo
