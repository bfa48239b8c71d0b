// Arbitrary bytes as a plan file of the audio map reader.
#include <cstdint>
#include <span>
#include <string>

#include "core/device/plan_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nilgo::PlanContent content;
  std::string error;
  nilgo::ReadPlanFile(std::span<const uint8_t>(data, size), content, error);
  return 0;
}
