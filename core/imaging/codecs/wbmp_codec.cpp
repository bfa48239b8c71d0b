// Wireless bitmap, type 0: a black-and-white picture, rows top first, eight pixels a byte with a
// set bit for white. Read as an 8-bit image with a black (0) and white (1) palette; written by
// thresholding each knot's colour at the middle of the luminance range.
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

// Multi-byte integers carry seven bits a byte, most significant first, with the top bit set on
// every byte but the last. More than four bytes would overflow 28 bits of size; refused.
bool ReadMultiByte(ByteReader& in, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = in.U8();
    if (!in.Ok()) return false;
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

void PutMultiByte(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

class WbmpFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeWbmp; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    uint32_t type = 0, width = 0, height = 0;
    if (!ReadMultiByte(in, type)) {
      error = "WBMP: file is too short for a header";
      return false;
    }
    if (type != 0) {
      error = "WBMP: unsupported type";
      return false;
    }
    const uint8_t fixedHeader = in.U8();
    if (!in.Ok() || !ReadMultiByte(in, width) || !ReadMultiByte(in, height)) {
      error = "WBMP: bad header";
      return false;
    }
    if (fixedHeader & 0x80) {
      error = "WBMP: extension headers are not supported";
      return false;
    }
    if (width == 0 || height == 0) {
      error = "WBMP: invalid image size";
      return false;
    }
    const size_t lineBytes = (size_t(width) + 7) / 8;
    if (in.Remaining() < lineBytes * height) {
      error = "WBMP: file is truncated (image data)";
      return false;
    }
    DesignImage image;
    if (!codec_util::CreateFrame(image, width, height, 8, "WBMP", error)) return false;
    image.SetNumColors(2);
    codec_util::SetRgb(image, 0, 0, 0, 0);
    codec_util::SetRgb(image, 1, 255, 255, 255);
    for (uint32_t r = 0; r < height; ++r) {
      const uint8_t* line = in.Take(lineBytes);
      uint8_t* row = image.RawRow(int(height - 1 - r));
      for (uint32_t x = 0; x < width; ++x) row[x] = (line[x / 8] >> (7 - x % 8)) & 1;
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (!codec_util::CheckWritable(image, "WBMP", error)) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    out.clear();
    PutMultiByte(out, 0);  // type 0
    out.push_back(0);      // fixed header: no extensions
    PutMultiByte(out, uint32_t(w));
    PutMultiByte(out, uint32_t(h));
    const size_t lineBytes = (size_t(w) + 7) / 8;
    for (int y = h - 1; y >= 0; --y) {
      const uint8_t* row = image.RawRow(y);
      const size_t start = out.size();
      out.resize(start + lineBytes, 0);
      for (int x = 0; x < w; ++x) {
        uint8_t bgr[3];
        codec_util::PixelBgr(image, row, x, bgr);
        if (codec_util::Luma(bgr[2], bgr[1], bgr[0]) >= 128) out[start + x / 8] |= 0x80 >> (x % 8);
      }
    }
    return true;
  }
};

}  // namespace

const ImageCodec& WbmpCodec() {
  static const WbmpFormat codec;
  return codec;
}

}  // namespace nilgo
