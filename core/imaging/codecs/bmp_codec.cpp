// BMP, the native design format. Our own reader and writer rather than a library's, because a
// design depends on two things libraries drop: the reserved byte of every palette entry (it
// marks disabled colour-card slots) and the resolution fields (the knot density). A BMP file
// is a 14-byte file header ("BM", the file size, where the rows start) in front of a
// device-independent bitmap, which dib.h reads and writes.
#include <limits>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/dib.h"
#include "core/imaging/codecs/small_codec_util.h"
#include "core/util/large_buffer.h"

namespace nilgo {

namespace {

constexpr uint32_t kFileHeaderSize = 14;

class BmpCodecImpl final : public ImageCodec {
 public:
  int Type() const override { return kTypeBmp; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    codec_util::ByteReader in(bytes);
    const uint8_t b = in.U8(), m = in.U8();
    if (!in.Ok() || b != 'B' || m != 'M') {
      error = "Not a BMP file";
      return false;
    }
    in.Skip(8);  // file size and two reserved words, which writers fill carelessly
    const uint32_t pixelOffset = in.U32Le();
    if (!in.Ok()) {
      error = "BMP file is truncated: the header is incomplete";
      return false;
    }
    if (pixelOffset <= kFileHeaderSize) {
      error = "BMP pixel data offset is invalid";
      return false;
    }
    DesignImage image;
    if (!ReadDib(bytes.subspan(kFileHeaderSize), DibLayout{pixelOffset - kFileHeaderSize, false},
                 image, error)) {
      error = "BMP: " + error;
      return false;
    }
    frames.push_back(std::move(image));
    return true;
  }

  // 8-bit images keep their colour count and every palette entry's reserved byte; rows go out
  // bottom row first, as the design image holds them.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (!codec_util::CheckWritable(image, "BMP", error)) return false;
    const uint64_t fileSize = kFileHeaderSize + DibSize(image);
    if (fileSize > std::numeric_limits<uint32_t>::max()) {
      error = "BMP: the image is too large for a BMP file";
      return false;
    }
    out.clear();
    ReserveLargeBuffer(out, size_t(fileSize));
    out.push_back('B');
    out.push_back('M');
    codec_util::PutU32Le(out, uint32_t(fileSize));
    codec_util::PutU32Le(out, 0);
    codec_util::PutU32Le(out, uint32_t(kFileHeaderSize + DibRowsOffset(image)));
    AppendDib(image, DibLayout{}, out);
    return true;
  }
};

}  // namespace

const ImageCodec& BmpCodec() {
  static const BmpCodecImpl codec;
  return codec;
}

}  // namespace nilgo
