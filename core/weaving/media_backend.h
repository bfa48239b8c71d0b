#pragma once
// The two seams of the clip player: a media backend that plays one clip at a time and a clock
// that times the waits. The program implements them with its media service and a window timer;
// the tests with fakes whose clips finish and whose timers fire when the test says.
#include <functional>
#include <string>

namespace nilgo {

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  // Opens the clip file; false when it is missing or cannot be read as sound.
  virtual bool Open(const std::string& path) = 0;
  // Length of the opened clip in milliseconds.
  virtual int LengthMs() const = 0;
  // Starts the opened clip. finished is called exactly once when the clip has played to its
  // end (true) or failed on the way (false) — unless Close comes first, after which nothing
  // from this clip may arrive.
  virtual void Play(std::function<void(bool played)> finished) = 0;
  // Stops and closes the clip, playing or not.
  virtual void Close() = 0;
  // A hint that path is likely the next clip to open, so a backend can ready it while the
  // current clip plays. Optional.
  virtual void Prepare(const std::string& path) { (void)path; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  // One-shot timer: fire is called once, ms milliseconds from now (never from inside Start),
  // unless Stop or another Start comes first.
  virtual void Start(int ms, std::function<void()> fire) = 0;
  virtual void Stop() = 0;
};

}  // namespace nilgo
