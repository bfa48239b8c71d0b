// Arbitrary bytes as a JPEG file, baseline or progressive, broken entropy data included: the
// reader may refuse them with a reason, never crash, and every frame holds the knots it claims.
#include "codec_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return nilgo::FuzzCodecRead(nilgo::JpegCodec(), data, size);
}
