// Arbitrary bytes as a text design: any header, any records.
#include <cstdint>
#include <span>
#include <string>

#include "core/io/text_design.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nilgo::DesignImage image;
  std::string error;
  if (nilgo::ReadTextDesign(std::span<const uint8_t>(data, size), image, error))
    image.RebuildColorCard();
  return 0;
}
