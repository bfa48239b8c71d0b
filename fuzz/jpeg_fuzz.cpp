// Arbitrary bytes as a JPEG file, baseline or progressive, broken entropy data included: the
// reader may refuse them with a reason, never crash, and every frame holds the knots it claims.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/codecs/codec_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<nilgo::DesignImage> frames;
  std::string error;
  const bool ok = nilgo::JpegCodec().Read(std::span<const uint8_t>(data, size), frames, error);
  if (!ok && error.empty()) __builtin_trap();
  if (ok && frames.empty()) __builtin_trap();
  unsigned sum = 0;
  for (const nilgo::DesignImage& image : frames) {
    if (ok && !image.IsValid()) __builtin_trap();
    for (int y = 0; y < image.GetHeight(); ++y) {
      const uint8_t* row = image.RawRow(y);
      for (size_t i = 0; i < image.Stride(); ++i) sum += row[i];
    }
  }
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
