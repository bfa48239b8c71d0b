#pragma once
// JPEG 2000 codecs with a chosen ceiling on decoded samples. A code stream of a few hundred
// bytes can describe a blank image of any size, and the decoder keeps four bytes per sample, so
// the size in the header is the only bound there is. The registered codecs (Jp2Codec, JpcCodec)
// use kJpeg2000MaxSamples; a fuzzer or a test that must stay small asks for less.
#include <cstdint>
#include <memory>

#include "core/imaging/codecs/codec.h"

namespace nilgo {

// Pixels times components: a 16384 x 16384 grey image or about 9460 x 9460 in colour.
inline constexpr uint64_t kJpeg2000MaxSamples = uint64_t(1) << 28;

// type is kTypeJp2 (writes JP2 files) or kTypeJpc (writes bare code streams); both read either.
std::unique_ptr<ImageCodec> MakeJpeg2000Codec(int type, uint64_t maxSamples);

}  // namespace nilgo
