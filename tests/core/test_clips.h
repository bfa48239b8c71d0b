#pragma once
// Speech clips made for the tests: a steady tone of a known length and rate, as a 16-bit WAV.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

namespace nilgo::testing {

inline void WriteTone(const std::string& path, int rate, int frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<short> samples(size_t(frames), 8000);
  sf_writef_short(f, samples.data(), frames);
  sf_close(f);
}

}  // namespace nilgo::testing
