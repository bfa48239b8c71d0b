/*
 * Decodes sound files into mono sample blocks and keeps them in a map keyed by file path. Load
 * empties the map, then runs DecodeClip on each numbered clip, handing it the same rate_ every
 * time, so all clips end up at one rate. Find only looks in the map and never reads the disk.
 */
#include "core/weaving/clip_library.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>

#include "core/weaving/spoken_clips.h"

namespace nilgo {

namespace {

struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndCloser>;

}  // namespace

bool DecodeClip(const std::string& path, int& rate, DecodedClip& clip) {
  SF_INFO info{};
  SndFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || info.samplerate <= 0 || info.channels <= 0) return false;
  std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
  const sf_count_t got = sf_readf_float(file.get(), frames.data(), info.frames);
  // Sized by the frames actually read, which may be fewer than the header announces; a negative
  // count becomes none.
  std::vector<float> mono(size_t(std::max<sf_count_t>(got, 0)));
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c) sum += frames[i * size_t(info.channels) + size_t(c)];
    mono[i] = sum / float(info.channels);
  }
  // Writing the rate back lets the first clip opened with rate 0 set it for those that follow.
  if (rate == 0) rate = info.samplerate;
  if (info.samplerate != rate && !mono.empty()) {
    const double ratio = double(rate) / info.samplerate;
    // The 16 spare frames leave room for rounding; the resize below trims to what the resampler
    // produced.
    std::vector<float> out(size_t(double(mono.size()) * ratio) + 16);
    SRC_DATA data{};
    data.data_in = mono.data();
    data.input_frames = long(mono.size());
    data.data_out = out.data();
    data.output_frames = long(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0) return false;
    out.resize(size_t(data.output_frames_gen));
    mono = std::move(out);
  }
  // Counted in the file's own frames and rate, so resampling does not alter it: 22050 frames at
  // 44100 give 500.
  clip.lengthMs = int(info.frames * 1000 / info.samplerate);
  clip.samples = std::move(mono);
  return true;
}

void ClipLibrary::Load(const std::string& folder, int rate) {
  folder_ = folder;
  rate_ = rate;
  clips_.clear();
  for (int number : LibraryClipNumbers()) {
    const std::string path = ClipPath(folder, number);
    auto clip = std::make_shared<DecodedClip>();
    if (DecodeClip(path, rate_, *clip)) clips_.emplace(path, std::move(clip));
  }
}

std::shared_ptr<const DecodedClip> ClipLibrary::Find(const std::string& path) const {
  auto it = clips_.find(path);
  return it == clips_.end() ? nullptr : it->second;
}

}  // namespace nilgo
