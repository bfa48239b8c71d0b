// Feeds arbitrary bytes to the readers of the small image formats. The first byte picks the
// reader, the rest is the file, so one corpus covers every format. A reader may refuse the
// bytes, but it must say why, and it must never crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/jpeg2000_codec.h"

namespace {

// JPEG 2000 headers may claim any size in a few bytes and the decoder then keeps four bytes a
// sample; the fuzzing readers take at most 4M samples so a run stays inside its memory limit.
constexpr uint64_t kFuzzJpeg2000Samples = uint64_t(1) << 22;

std::vector<const nilgo::ImageCodec*> Readers() {
  static const auto jp2 = nilgo::MakeJpeg2000Codec(nilgo::kTypeJp2, kFuzzJpeg2000Samples);
  static const auto jpc = nilgo::MakeJpeg2000Codec(nilgo::kTypeJpc, kFuzzJpeg2000Samples);
  return {&nilgo::TgaCodec(),  &nilgo::PcxCodec(), &nilgo::PnmCodec(), &nilgo::RasCodec(),
          &nilgo::WbmpCodec(), &nilgo::IcoCodec(), &nilgo::SkaCodec(), &nilgo::PgxCodec(),
          jp2.get(),           jpc.get()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<const nilgo::ImageCodec*> readers = Readers();
  if (size == 0) return 0;
  const nilgo::ImageCodec& codec = *readers[data[0] % readers.size()];
  std::vector<nilgo::DesignImage> frames;
  std::string error;
  const bool ok = codec.Read(std::span<const uint8_t>(data + 1, size - 1), frames, error);
  // A refusal without a reason, or a success without a usable frame, is a bug too.
  if (!ok && error.empty()) std::abort();
  if (ok && (frames.size() != 1 || !frames[0].IsValid())) std::abort();
  if (ok) {
    // Touch every knot so that a frame whose raster is smaller than claimed shows up.
    const nilgo::DesignImage& image = frames[0];
    unsigned sum = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
      const uint8_t* row = image.RawRow(y);
      for (size_t i = 0; i < image.Stride(); ++i) sum += row[i];
    }
    volatile unsigned sink = sum;
    (void)sink;
  }
  return 0;
}
