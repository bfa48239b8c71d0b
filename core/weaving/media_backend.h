#pragma once
// The seam of the clip player: one stream of sound that clips and silences are appended to,
// cleared at once, and read back as the position the weaver has heard. The program implements
// it with one sound-device stream fed from clips decoded once (heard at the clock's pace when
// there is no device); the tests with a fake whose time moves when the test says.
#include <functional>
#include <string>

namespace nilgo {

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;

  // Where an appended clip or silence lies in the stream, in milliseconds since the last Clear.
  // A clip that cannot be played has end < 0.
  struct Placed {
    long long start = 0, end = -1;
    bool Ok() const { return end >= 0; }
  };

  // The folder of the clip files. A backend reads and decodes them here, once, so nothing is
  // read from the disk while a reading runs.
  virtual void UseLibrary(const std::string& folder) = 0;
  // Appends the clip at path (a file of the library). Its length in the stream is its length
  // in whole milliseconds as the file's header gives it.
  virtual Placed AppendClip(const std::string& path) = 0;
  virtual Placed AppendSilence(int ms) = 0;
  // Drops everything appended that was not heard yet, including what the sound device holds;
  // positions restart at 0 and a pending WhenHeard is forgotten.
  virtual void Clear() = 0;
  // How much of the stream has been heard since the last Clear, in milliseconds.
  virtual long long HeardMs() const = 0;
  // heard is called once the stream has been heard up to ms (never from inside this call).
  // A later call replaces an earlier one; a null heard cancels it.
  virtual void WhenHeard(long long ms, std::function<void()> heard) = 0;
};

}  // namespace nilgo
