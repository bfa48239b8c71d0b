// Arbitrary bytes as a GIF file, broken LZW data included.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/codecs/codec_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<nilgo::DesignImage> frames;
  std::string error;
  if (!nilgo::GifCodec().Read(std::span<const uint8_t>(data, size), frames, error) && error.empty())
    __builtin_trap();
  return 0;
}
