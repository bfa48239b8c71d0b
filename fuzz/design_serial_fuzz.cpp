// Arbitrary bytes as the program's own clipboard data: refused with a reason or read as a whole
// image, never a crash.
#include <cstdint>
#include <span>
#include <string>

#include "core/imaging/image_serial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nilgo::DesignImage image;
  std::string error;
  const bool ok = nilgo::DeserializeDesignImage(std::span<const uint8_t>(data, size), image, error);
  if (ok ? !image.IsValid() : error.empty()) __builtin_trap();
  return 0;
}
