// Arbitrary bytes as a carpet file of the older reader device.
#include <cstdint>
#include <span>
#include <string>

#include "core/io/carpet_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nilgo::CarpetFileContent content;
  std::string error;
  if (nilgo::ReadCarpetFile(std::span<const uint8_t>(data, size), content, error))
    content.image.RebuildColorCard();
  return 0;
}
