// SKA: a bare 8-bit indexed raster. Layout, all little-endian:
//   uint16 width, uint16 height, uint32 palette kind (0: a 256-entry RGB palette follows),
//   256 x {red, green, blue}, then width x height indices, top row first, no row padding.
// Only 8-bit designs are stored; a 24-bit picture has to be reduced to a palette first.
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr size_t kPaletteBytes = 3 * kPaletteSize;
constexpr uint32_t kPaletteKindRgb = 0;

class SkaFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeSka; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    const int width = in.U16Le(), height = in.U16Le();
    const uint32_t paletteKind = in.U32Le();
    if (!in.Ok()) {
      error = "SKA: file is too short for a header";
      return false;
    }
    if (paletteKind != kPaletteKindRgb) {
      error = "SKA: unsupported palette kind";
      return false;
    }
    if (width == 0 || height == 0) {
      error = "SKA: invalid image size";
      return false;
    }
    const uint8_t* palette = in.Take(kPaletteBytes);
    if (!palette || in.Remaining() < size_t(width) * height) {
      error = "SKA: file is truncated";
      return false;
    }
    DesignImage image;
    if (!codec_util::CreateFrame(image, width, height, 8, "SKA", error)) return false;
    image.SetNumColors(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i)
      codec_util::SetRgb(image, i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    for (int r = 0; r < height; ++r)
      std::memcpy(image.RawRow(height - 1 - r), in.Take(width), width);
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    using namespace codec_util;
    if (!CheckWritable(image, "SKA", error)) return false;
    if (image.GetBpp() != 8) {
      error = "SKA: only 8-bit palette images can be written";
      return false;
    }
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 0xFFFF || h > 0xFFFF) {
      error = "SKA: image too large for the format";
      return false;
    }
    out.clear();
    PutU16Le(out, w);
    PutU16Le(out, h);
    PutU32Le(out, kPaletteKindRgb);
    for (int i = 0; i < kPaletteSize; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      PutU8(out, q.red);
      PutU8(out, q.green);
      PutU8(out, q.blue);
    }
    for (int y = h - 1; y >= 0; --y) out.insert(out.end(), image.RawRow(y), image.RawRow(y) + w);
    return true;
  }
};

}  // namespace

const ImageCodec& SkaCodec() {
  static const SkaFormat codec;
  return codec;
}

}  // namespace nilgo
