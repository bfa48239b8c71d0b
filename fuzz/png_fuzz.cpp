// Arbitrary bytes as a PNG file, broken zlib streams and chunk CRCs included: the reader may
// refuse them with a reason, never crash, and every frame it returns holds the knots it claims.
#include "codec_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return nilgo::FuzzCodecRead(nilgo::PngCodec(), data, size);
}
