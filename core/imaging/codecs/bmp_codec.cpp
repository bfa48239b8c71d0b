// BMP, the native design format. Our own reader and writer rather than a library's, because a
// design depends on two things libraries drop: the reserved byte of every palette entry (it
// marks disabled colour-card slots) and the resolution fields (the knot density).
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "imaging/codecs/codec_registry.h"

namespace nilgo {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitfields = 3;
constexpr uint32_t kCompressionAlphaBitfields = 6;

// Run-length data can describe any size in a few bytes, so its size cannot be checked
// against the file; this cap (a quarter of a billion knots) is far beyond any carpet.
constexpr uint64_t kMaxRlePixels = uint64_t(1) << 28;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class Channel {
 public:
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = std::popcount(mask);
  }
  uint8_t Of(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return uint8_t(value >> (bits_ - 8));
    const uint32_t max = (uint32_t(1) << bits_) - 1;
    return uint8_t((value * 255 + max / 2) / max);
  }

 private:
  uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
};

struct BmpHeader {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // rows; the sign is folded into topDown
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kCompressionRgb;
  uint32_t colorsUsed = 0;
  uint32_t colorsImportant = 0;
  int32_t xppm = 0, yppm = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  size_t paletteOffset = 0;
  uint32_t paletteEntries = 0;
  uint32_t paletteEntrySize = 4;
  size_t pixelOffset = 0;
};

class BmpReader {
 public:
  explicit BmpReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Read(DesignImage& image, std::string& error) {
    if (!ParseHeader(error)) return false;
    if (!image.Create(header_.width, header_.height, header_.bpp <= 8 ? 8 : 24)) {
      error = "BMP image cannot be held: " + image.GetLastError();
      return false;
    }
    image.SetXDPM(header_.xppm);
    image.SetYDPM(header_.yppm);
    if (header_.bpp <= 8) ReadPalette(image);
    switch (header_.compression) {
      case kCompressionRle8:
      case kCompressionRle4:
        return ReadRle(image, error);
      default:
        ReadUncompressed(image);
        return true;
    }
  }

 private:
  size_t Size() const { return bytes_.size(); }
  const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }

  bool ParseHeader(std::string& error) {
    if (Size() < 2 || bytes_[0] != 'B' || bytes_[1] != 'M') {
      error = "Not a BMP file";
      return false;
    }
    if (Size() < kFileHeaderSize + 4) {
      error = "BMP file is truncated: the header is incomplete";
      return false;
    }
    BmpHeader& h = header_;
    const uint32_t pixelOffset = U32(At(10));
    h.headerSize = U32(At(14));
    const bool core = h.headerSize == kCoreHeaderSize;
    if (!core && h.headerSize != kInfoHeaderSize && h.headerSize != 52 && h.headerSize != 56 &&
        h.headerSize != 108 && h.headerSize != 124) {
      error = "Unsupported BMP header size " + std::to_string(h.headerSize);
      return false;
    }
    if (Size() < kFileHeaderSize + h.headerSize) {
      error = "BMP file is truncated: the header is incomplete";
      return false;
    }
    const uint8_t* info = At(kFileHeaderSize);
    int64_t height = 0;
    if (core) {
      h.width = U16(info + 4);
      height = U16(info + 6);
      h.bpp = U16(info + 10);
      h.paletteEntrySize = 3;
    } else {
      h.width = I32(info + 4);
      height = I32(info + 8);
      h.bpp = U16(info + 14);
      h.compression = U32(info + 16);
      h.xppm = I32(info + 24);
      h.yppm = I32(info + 28);
      h.colorsUsed = U32(info + 32);
      h.colorsImportant = U32(info + 36);
    }
    h.topDown = height < 0;
    height = std::llabs(height);
    if (h.width <= 0 || height <= 0 || height > std::numeric_limits<int32_t>::max()) {
      error = "BMP image has an invalid size";
      return false;
    }
    h.height = int32_t(height);
    if (!CheckDepth(error)) return false;

    size_t afterHeader = kFileHeaderSize + h.headerSize;
    const bool bitfields = h.compression == kCompressionBitfields ||
                           h.compression == kCompressionAlphaBitfields;
    if (bitfields) {
      // The small header keeps the masks just after it; the larger ones hold them inside.
      const uint8_t* masks = info + kInfoHeaderSize;
      if (h.headerSize == kInfoHeaderSize) {
        const size_t maskBytes = h.compression == kCompressionAlphaBitfields ? 16 : 12;
        if (Size() < afterHeader + maskBytes) {
          error = "BMP file is truncated: the colour masks are missing";
          return false;
        }
        afterHeader += maskBytes;
      }
      for (int i = 0; i < 3; ++i) h.masks[i] = U32(masks + 4 * i);
    }
    if (!bitfields || (h.masks[0] | h.masks[1] | h.masks[2]) == 0) {
      if (h.bpp == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
      } else {
        h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
      }
    }

    h.paletteOffset = afterHeader;
    if (h.bpp <= 8) {
      const uint32_t full = uint32_t(1) << h.bpp;
      h.paletteEntries = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
      if (h.paletteOffset + uint64_t(h.paletteEntries) * h.paletteEntrySize > Size()) {
        error = "BMP palette lies past the end of the file";
        return false;
      }
    }
    if (pixelOffset < afterHeader) {
      error = "BMP pixel data offset is invalid";
      return false;
    }
    if (pixelOffset >= Size()) {
      error = "BMP pixel data lies past the end of the file";
      return false;
    }
    h.pixelOffset = pixelOffset;
    return CheckPixelDataSize(error);
  }

  bool CheckDepth(std::string& error) const {
    const BmpHeader& h = header_;
    bool ok = false;
    switch (h.compression) {
      case kCompressionRgb:
        ok = h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
        break;
      case kCompressionRle8:
        ok = h.bpp == 8;
        break;
      case kCompressionRle4:
        ok = h.bpp == 4;
        break;
      case kCompressionBitfields:
      case kCompressionAlphaBitfields:
        ok = h.bpp == 16 || h.bpp == 32;
        break;
      default:
        error = "Unsupported BMP compression " + std::to_string(h.compression);
        return false;
    }
    if (!ok) error = "Unsupported BMP bit depth " + std::to_string(h.bpp);
    return ok;
  }

  // Before anything is allocated: uncompressed rows must all be in the file (the last row's
  // padding may be missing), and run-length images must stay under the cap.
  bool CheckPixelDataSize(std::string& error) const {
    const BmpHeader& h = header_;
    const uint64_t pixels = uint64_t(h.width) * uint64_t(h.height);
    if (h.compression == kCompressionRle8 || h.compression == kCompressionRle4) {
      if (pixels > kMaxRlePixels) {
        error = "BMP image is too large";
        return false;
      }
      return true;
    }
    const uint64_t needed = RowStride() * (uint64_t(h.height) - 1) + RowBytes();
    if (needed > Size() - h.pixelOffset) {
      error = "BMP file is truncated: the pixel data is shorter than the image";
      return false;
    }
    return true;
  }

  uint64_t RowBytes() const { return (uint64_t(header_.width) * header_.bpp + 7) / 8; }
  uint64_t RowStride() const { return (uint64_t(header_.width) * header_.bpp + 31) / 32 * 4; }
  // Rows are stored bottom row first unless the height was negative.
  int ImageRow(int fileRow) const {
    return header_.topDown ? header_.height - 1 - fileRow : fileRow;
  }

  void ReadPalette(DesignImage& image) const {
    const BmpHeader& h = header_;
    image.SetNumColors(int(h.paletteEntries));
    if (h.colorsImportant <= h.paletteEntries) image.SetImportantColors(int(h.colorsImportant));
    for (uint32_t i = 0; i < h.paletteEntries; ++i) {
      const uint8_t* p = At(h.paletteOffset + size_t(i) * h.paletteEntrySize);
      const uint8_t reserved = h.paletteEntrySize == 4 ? p[3] : 0;
      image.SetPaletteColor(int(i), RgbQuad{p[0], p[1], p[2], reserved});
    }
  }

  void ReadUncompressed(DesignImage& image) const {
    const BmpHeader& h = header_;
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    const bool plainBgrx = h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF;
    for (int r = 0; r < h.height; ++r) {
      const uint8_t* src = At(h.pixelOffset + size_t(RowStride()) * r);
      uint8_t* dst = image.RawRow(ImageRow(r));
      switch (h.bpp) {
        case 1:
          for (int x = 0; x < h.width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
          break;
        case 4:
          for (int x = 0; x < h.width; ++x) dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
          break;
        case 8:
          std::copy(src, src + h.width, dst);
          break;
        case 24:
          std::copy(src, src + size_t(h.width) * 3, dst);
          break;
        case 16:
        case 32:
          for (int x = 0; x < h.width; ++x) {
            const uint32_t pixel = h.bpp == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
            uint8_t* out = dst + 3 * x;
            if (plainBgrx && h.bpp == 32) {
              std::copy(src + 4 * x, src + 4 * x + 3, out);
              continue;
            }
            out[0] = blue.Of(pixel);
            out[1] = green.Of(pixel);
            out[2] = red.Of(pixel);
          }
          break;
      }
    }
  }

  // Run-length data: pairs (count, value) for runs, and escapes after a zero count for end of
  // line, end of bitmap, a jump (delta) and literal (absolute) runs padded to whole words.
  // Knots the data places outside the raster are dropped; every pass of the loop consumes
  // input, so damaged data cannot make it spin.
  bool ReadRle(DesignImage& image, std::string& error) const {
    const BmpHeader& h = header_;
    const bool four = h.compression == kCompressionRle4;
    const uint8_t* data = At(h.pixelOffset);
    const size_t size = Size() - h.pixelOffset;
    const int width = h.width, height = h.height;
    size_t pos = 0;
    int x = 0, y = 0;
    auto put = [&](int px, uint8_t value) {
      if (px < width) image.RawRow(ImageRow(y))[px] = value;
    };
    while (y < height) {
      if (pos + 2 > size) {
        error = "BMP file is truncated: the run-length data ends early";
        return false;
      }
      const int count = data[pos], value = data[pos + 1];
      pos += 2;
      if (count > 0) {
        const int n = std::min(count, width - x);
        for (int i = 0; i < n; ++i) {
          put(x + i, four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : uint8_t(value));
        }
        x = std::min(x + count, width);
      } else if (value == 0) {  // end of line
        x = 0;
        ++y;
      } else if (value == 1) {  // end of bitmap
        break;
      } else if (value == 2) {  // delta
        if (pos + 2 > size) {
          error = "BMP file is truncated: the run-length data ends early";
          return false;
        }
        x = std::min(x + data[pos], width);
        y += data[pos + 1];
        pos += 2;
      } else {  // absolute run of `value` knots
        const size_t bytes = four ? size_t(value + 1) / 2 : size_t(value);
        if (pos + bytes > size) {
          error = "BMP file is truncated: the run-length data ends early";
          return false;
        }
        const int n = std::min(value, width - x);
        for (int i = 0; i < n; ++i) {
          const uint8_t b = data[pos + (four ? size_t(i) / 2 : size_t(i))];
          put(x + i, four ? uint8_t((i & 1) ? b & 0x0F : b >> 4) : b);
        }
        x = std::min(x + value, width);
        pos = std::min(pos + bytes + (bytes & 1), size);
      }
    }
    return true;
  }

  std::span<const uint8_t> bytes_;
  BmpHeader header_;
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

class BmpCodecImpl final : public ImageCodec {
 public:
  int Type() const override { return kTypeBmp; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    DesignImage image;
    if (!BmpReader(bytes).Read(image, error)) return false;
    frames.push_back(std::move(image));
    return true;
  }

  // 8-bit images keep their colour count and every palette entry's reserved byte; rows go out
  // bottom row first, as the design image holds them.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    const int bpp = image.GetBpp();
    if (bpp != 8 && bpp != 24) {
      error = "BMP: only 8-bit and 24-bit images can be written";
      return false;
    }
    const int width = image.GetWidth(), height = image.GetHeight();
    const uint32_t colors = bpp == 8 ? uint32_t(image.GetNumColors() > 0 ? image.GetNumColors()
                                                                          : kPaletteSize)
                                     : 0;
    const uint64_t rowBytes = uint64_t(width) * (bpp / 8);
    const uint64_t stride = (rowBytes + 3) / 4 * 4;
    const uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + uint64_t(colors) * 4;
    const uint64_t fileSize = pixelOffset + stride * uint64_t(height);
    if (fileSize > std::numeric_limits<uint32_t>::max()) {
      error = "BMP: the image is too large for a BMP file";
      return false;
    }
    out.clear();
    out.reserve(size_t(fileSize));
    out.push_back('B');
    out.push_back('M');
    Put32(out, uint32_t(fileSize));
    Put32(out, 0);
    Put32(out, uint32_t(pixelOffset));

    Put32(out, kInfoHeaderSize);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint16_t(bpp));
    Put32(out, kCompressionRgb);
    Put32(out, uint32_t(stride * uint64_t(height)));
    Put32(out, uint32_t(image.GetXDPM()));
    Put32(out, uint32_t(image.GetYDPM()));
    Put32(out, colors);
    const int important = image.GetImportantColors();
    Put32(out, important > 0 && uint32_t(important) <= colors ? uint32_t(important) : 0);

    for (uint32_t i = 0; i < colors; ++i) {
      const RgbQuad q = image.GetPaletteColor(int(i));
      out.insert(out.end(), {q.blue, q.green, q.red, q.reserved});
    }
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = image.RawRow(y);
      out.insert(out.end(), row, row + rowBytes);
      out.resize(out.size() + size_t(stride - rowBytes), 0);
    }
    return true;
  }
};

}  // namespace

const ImageCodec& BmpCodec() {
  static const BmpCodecImpl codec;
  return codec;
}

}  // namespace nilgo
