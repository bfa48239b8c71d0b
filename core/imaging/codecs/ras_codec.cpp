// Sun raster files: 1, 8, 24 and 32 bits per pixel, plain or byte-encoded (run-length), with an
// optional RGB colour map. All fields are big-endian and every row is padded to 16 bits.
// Depths of 1 and 8 bits become 8-bit images (the colour map, or white/black and grey when the
// file has none); 24 and 32 bits become 24-bit pictures.
#include <algorithm>
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr uint32_t kMagic = 0x59A66A95;
constexpr size_t kHeaderSize = 32;
enum : uint32_t { kTypeOld = 0, kTypeStandard = 1, kTypeEncoded = 2, kTypeRgb = 3 };
enum : uint32_t { kMapNone = 0, kMapRgb = 1, kMapRaw = 2 };
constexpr uint8_t kEscape = 0x80;
constexpr size_t kMaxRun = 256;  // an escape, a count byte and a value give at most 256 bytes

// Byte-encoded data: 0x80 0x00 is one 0x80, 0x80 n v is n + 1 copies of v, anything else is
// itself. Writes never pass the end of `out`.
bool DecodeRle(ByteReader& in, std::vector<uint8_t>& out, std::string& error) {
  size_t pos = 0;
  while (pos < out.size()) {
    const uint8_t c = in.U8();
    if (!in.Ok()) break;
    if (c != kEscape) {
      out[pos++] = c;
      continue;
    }
    const uint8_t n = in.U8();
    if (!in.Ok()) break;
    if (n == 0) {
      out[pos++] = kEscape;
      continue;
    }
    const uint8_t value = in.U8();
    if (!in.Ok()) break;
    const size_t count = size_t(n) + 1;
    if (count > out.size() - pos) {
      error = "RAS: run-length run passes the end of the image";
      return false;
    }
    std::memset(out.data() + pos, value, count);
    pos += count;
  }
  if (pos < out.size()) {
    error = "RAS: file is truncated (image data)";
    return false;
  }
  return true;
}

class RasFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeRas; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    const uint32_t magic = in.U32Be();
    const uint32_t width = in.U32Be(), height = in.U32Be(), depth = in.U32Be();
    in.U32Be();  // data length: unreliable in old files, the size follows from the header
    const uint32_t type = in.U32Be(), mapType = in.U32Be(), mapLength = in.U32Be();
    if (!in.Ok()) {
      error = "RAS: file is too short for a header";
      return false;
    }
    if (magic != kMagic) {
      error = "RAS: not a Sun raster file";
      return false;
    }
    if (type > kTypeRgb) {
      error = "RAS: unsupported raster type";
      return false;
    }
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) {
      error = "RAS: unsupported pixel depth";
      return false;
    }
    if (mapType > kMapRaw) {
      error = "RAS: unsupported colour map type";
      return false;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
      error = "RAS: invalid image size";
      return false;
    }
    if (uint64_t(width) * height > codec_util::kMaxPixels) {
      error = "RAS: image dimensions too large";
      return false;
    }
    const uint8_t* map = in.Take(mapLength);
    if (!map) {
      error = "RAS: file is truncated (colour map)";
      return false;
    }

    const size_t lineBytes = (size_t(width) * depth + 15) / 16 * 2;
    const size_t dataBytes = lineBytes * height;
    const size_t minData =
        type == kTypeEncoded ? (dataBytes + kMaxRun - 1) / kMaxRun * 3 : dataBytes;
    if (in.Remaining() < minData) {
      error = "RAS: file is truncated (image data)";
      return false;
    }

    DesignImage image;
    const bool indexed = depth <= 8;
    if (!codec_util::CreateFrame(image, width, height, indexed ? 8 : 24, "RAS", error))
      return false;
    std::vector<uint8_t> data(dataBytes);
    if (type == kTypeEncoded) {
      if (!DecodeRle(in, data, error)) return false;
    } else {
      std::memcpy(data.data(), in.Take(dataBytes), dataBytes);
    }
    if (indexed) SetPalette(image, depth, mapType == kMapRgb ? map : nullptr, mapLength);

    // RGB-type files store red first, the others blue first; 32-bit pixels lead with a pad byte.
    const bool redFirst = type == kTypeRgb;
    const size_t pixelBytes = depth / 8;
    const size_t skip = depth == 32 ? 1 : 0;
    for (uint32_t r = 0; r < height; ++r) {
      const uint8_t* line = data.data() + size_t(r) * lineBytes;
      uint8_t* row = image.RawRow(int(height - 1 - r));
      for (uint32_t x = 0; x < width; ++x) {
        if (depth == 1) {
          row[x] = (line[x / 8] >> (7 - x % 8)) & 1;
        } else if (depth == 8) {
          row[x] = line[x];
        } else {
          const uint8_t* p = line + x * pixelBytes + skip;
          row[3 * x] = redFirst ? p[2] : p[0];
          row[3 * x + 1] = p[1];
          row[3 * x + 2] = redFirst ? p[0] : p[2];
        }
      }
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  // Standard type: an 8-bit design with its whole palette as an RGB colour map, a 24-bit
  // picture blue first.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    using namespace codec_util;
    if (!CheckWritable(image, "RAS", error)) return false;
    const bool indexed = image.GetBpp() == 8;
    const uint32_t w = image.GetWidth(), h = image.GetHeight();
    const size_t lineBytes = (size_t(w) * image.GetBpp() + 15) / 16 * 2;
    const size_t dataBytes = lineBytes * h;
    if (dataBytes > 0xFFFFFFFFu) {
      error = "RAS: image too large for the format";
      return false;
    }
    const int colors = indexed ? kPaletteSize : 0;
    out.clear();
    PutU32Be(out, kMagic);
    PutU32Be(out, w);
    PutU32Be(out, h);
    PutU32Be(out, image.GetBpp());
    PutU32Be(out, uint32_t(dataBytes));
    PutU32Be(out, kTypeStandard);
    PutU32Be(out, indexed ? kMapRgb : kMapNone);
    PutU32Be(out, uint32_t(colors * 3));
    for (int channel = 0; channel < 3 && indexed; ++channel) {
      for (int i = 0; i < colors; ++i) {
        const RgbQuad q = image.GetPaletteColor(i);
        PutU8(out, channel == 0 ? q.red : channel == 1 ? q.green : q.blue);
      }
    }
    const size_t start = out.size();
    out.resize(start + dataBytes, 0);
    for (uint32_t r = 0; r < h; ++r) {
      const uint8_t* row = image.RawRow(int(h - 1 - r));
      std::memcpy(out.data() + start + r * lineBytes, row, image.Stride());
    }
    return true;
  }

 private:
  // The map holds all reds, then all greens, then all blues. Without one, a 1-bit picture is
  // white on black (a set bit is black) and an 8-bit one is grey.
  static void SetPalette(DesignImage& image, uint32_t depth, const uint8_t* map,
                         uint32_t mapLength) {
    const int maxColors = 1 << depth;
    const int mapped = std::min<uint32_t>(mapLength / 3, maxColors);
    if (map && mapped > 0) {
      image.SetNumColors(mapped);
      for (int i = 0; i < mapped; ++i)
        codec_util::SetRgb(image, i, map[i], map[mapLength / 3 + i], map[2 * (mapLength / 3) + i]);
    } else if (depth == 1) {
      image.SetNumColors(2);
      codec_util::SetRgb(image, 0, 255, 255, 255);
      codec_util::SetRgb(image, 1, 0, 0, 0);
    } else {
      codec_util::SetGreyPalette(image, kPaletteSize);
    }
  }
};

}  // namespace

const ImageCodec& RasCodec() {
  static const RasFormat codec;
  return codec;
}

}  // namespace nilgo
