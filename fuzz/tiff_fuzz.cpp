// Arbitrary bytes as a TIFF file, strips, tiles and broken compression included: the reader may
// refuse them with a reason, never crash, and every page it returns holds the knots it claims.
#include "codec_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return nilgo::FuzzCodecRead(nilgo::TiffCodec(), data, size);
}
