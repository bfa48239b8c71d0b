// Arbitrary bytes as a device-independent bitmap from the clipboard: refused with a reason or
// read, never a crash.
#include <cstdint>
#include <span>
#include <string>

#include "core/edit/clip_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nilgo::DesignImage image;
  std::string error;
  if (!nilgo::FromDib(std::span<const uint8_t>(data, size), image, error) && error.empty())
    __builtin_trap();
  return 0;
}
