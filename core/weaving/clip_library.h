#pragma once
// The speech clips held in memory. A reading must never wait on the disk: every clip of the
// library is decoded once, when the weaving box opens, to mono samples at one rate, and from
// then on a clip is a block of samples appended to the sound stream.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nilgo {

// One clip as it will sound: mono samples in -1..1 at its library's rate, and its length in
// whole milliseconds as its file's header gives it (frames x 1000 / the file's rate, truncated),
// the number the waits count with.
struct DecodedClip {
  std::vector<float> samples;
  int lengthMs = 0;
};

// Reads a sound file as mono at `rate` (0: at the file's own rate, reported through rate),
// resampling other rates. False when it is missing or not a sound file.
bool DecodeClip(const std::string& path, int& rate, DecodedClip& clip);

class ClipLibrary {
 public:
  // Decodes every clip of the numbering found in folder, at `rate` (0: the first readable
  // clip's). Clips that are missing or cannot be decoded are left out.
  void Load(const std::string& folder, int rate = 0);
  const std::string& Folder() const { return folder_; }
  // 0 until a clip was decoded (and a rate was asked for).
  int Rate() const { return rate_; }
  size_t Size() const { return clips_.size(); }
  // The clip file at path, decoded; null when it is not in the library.
  std::shared_ptr<const DecodedClip> Find(const std::string& path) const;

 private:
  std::string folder_;
  int rate_ = 0;
  std::map<std::string, std::shared_ptr<const DecodedClip>> clips_;
};

}  // namespace nilgo
