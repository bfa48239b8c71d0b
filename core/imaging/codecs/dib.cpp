/*
 * Reads and writes device-independent bitmaps, the part of a BMP file behind its file header, also
 * in the variant whose height counts mask rows. Reading first parses the header, masks, palette
 * position and row position into one Header and checks them against the data; only then is the
 * image created and its palette and rows filled. One, four and eight bits per pixel become an
 * 8-bit image, deeper ones a 24-bit image. Writing is uncompressed with a 40-byte header, and its
 * size functions share the palette count and stride rules with the writer, so a caller can compute
 * offsets beforehand.
 */
#include "core/imaging/codecs/dib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitfields = 3;
constexpr uint32_t kCompressionAlphaBitfields = 6;

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class Channel {
 public:
  // For the mask 0x03E0 the shift is 5 and the width 5 bits. A zero mask leaves the width at 0,
  // which makes Of return 0 for every pixel.
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = std::popcount(mask);
  }
  uint8_t Of(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const uint32_t value = (pixel & mask_) >> shift_;
    // Wider channels keep their top eight bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (bits_ >= 8) return uint8_t(value >> (bits_ - 8));
    const uint32_t max = (uint32_t(1) << bits_) - 1;
    // Scales to the full range with rounding, so the largest value reaches 255. In five bits, 16
    // gives (4080 + 15) / 31 = 132 and 31 gives 255.
    return uint8_t((value * 255 + max / 2) / max);
  }

 private:
  uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
};

// The parsed header in one form for all header sizes. Offsets count from the start of the bitmap
// header, not of the file, and the defaults stand for fields a short header lacks.
struct Header {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;  // rows of the picture; the sign is folded into topDown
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

bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

bool KnownHeaderSize(uint32_t size) {
  return size == kDibCoreHeaderSize || size == kDibInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

// The default branch may stand for bit fields because ParseHeader has already refused every other
// compression value.
bool DepthFitsCompression(const Header& h) {
  switch (h.compression) {
    case kCompressionRgb:
      return h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    case kCompressionRle8:
      return h.bpp == 8;
    case kCompressionRle4:
      return h.bpp == 4;
    default:  // bit fields
      return h.bpp == 16 || h.bpp == 32;
  }
}

bool IsRle(const Header& h) {
  return h.compression == kCompressionRle8 || h.compression == kCompressionRle4;
}
// RowBytes is what the pixels need, RowStride what a stored row occupies after padding to four
// bytes. Three pixels at 24 bits need 9 bytes and occupy 12. The product is formed in 64 bits so
// that a large width cannot overflow it.
uint64_t RowBytes(const Header& h) { return (uint64_t(h.width) * h.bpp + 7) / 8; }
uint64_t RowStride(const Header& h) { return (uint64_t(h.width) * h.bpp + 31) / 32 * 4; }

class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const DibLayout& layout)
      : bytes_(bytes), layout_(layout) {}

  // The header is fully checked before Create, so a damaged one costs no raster memory. A
  // run-length failure comes later and leaves the image partly filled, so the caller must discard
  // it on false.
  bool Read(DesignImage& image, std::string& error) {
    if (!ParseHeader(error)) return false;
    if (!image.Create(h_.width, h_.height, h_.bpp <= 8 ? 8 : 24))
      return Fail(error, "the image cannot be held: " + image.GetLastError());
    image.SetXDPM(h_.xppm);
    image.SetYDPM(h_.yppm);
    if (h_.bpp <= 8) ReadPalette(image);
    if (IsRle(h_)) return ReadRle(image, error);
    ReadUncompressed(image);
    return true;
  }

 private:
  const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }

  bool ParseHeader(std::string& error) {
    ByteReader in(bytes_);
    h_.size = in.U32Le();
    if (!in.Ok()) return Fail(error, "the header is incomplete");
    if (!KnownHeaderSize(h_.size)) return Fail(error, "unsupported header size " + std::to_string(h_.size));
    if (bytes_.size() < h_.size) return Fail(error, "the header is incomplete");
    int64_t height = 0;
    // This short header has unsigned 16-bit sizes and no compression, resolution or colour count.
    // The defaults therefore mean uncompressed rows, zero density and a full palette, here with
    // three-byte entries.
    if (h_.size == kDibCoreHeaderSize) {
      h_.width = in.U16Le();
      height = in.U16Le();
      in.U16Le();  // planes
      h_.bpp = in.U16Le();
      h_.paletteEntrySize = 3;
    } else {
      h_.width = int32_t(in.U32Le());
      height = int32_t(in.U32Le());
      in.U16Le();  // planes
      h_.bpp = in.U16Le();
      h_.compression = in.U32Le();
      in.U32Le();  // size of the rows, often 0
      h_.xppm = int32_t(in.U32Le());
      h_.yppm = int32_t(in.U32Le());
      h_.colorsUsed = in.U32Le();
      h_.colorsImportant = in.U32Le();
    }
    // A stored height of 64 then means 32 picture rows. It is halved before the size checks so
    // that they judge the picture alone.
    if (layout_.heightIncludesMask) height /= 2;
    h_.topDown = height < 0;
    // Done in 64 bits because -2147483648 has no positive 32-bit counterpart; its magnitude is
    // refused just below.
    height = std::llabs(height);
    if (h_.width <= 0 || height <= 0 || height > std::numeric_limits<int32_t>::max())
      return Fail(error, "invalid size");
    h_.height = int32_t(height);
    if (h_.compression != kCompressionRgb && h_.compression != kCompressionRle8 &&
        h_.compression != kCompressionRle4 && h_.compression != kCompressionBitfields &&
        h_.compression != kCompressionAlphaBitfields)
      return Fail(error, "unsupported compression " + std::to_string(h_.compression));
    if (!DepthFitsCompression(h_)) return Fail(error, "unsupported bit depth " + std::to_string(h_.bpp));
    if (uint64_t(h_.width) * uint64_t(h_.height) > codec_util::kMaxPixels)
      return Fail(error, "the image is too large");
    // The order matters: ParseMasks sets afterHeader_, ParsePalette starts there and sets
    // tableBytes_, and ParsePixelOffset needs both.
    return ParseMasks(error) && ParsePalette(error) && ParsePixelOffset(error);
  }

  bool ParseMasks(std::string& error) {
    afterHeader_ = h_.size;
    const bool bitfields = h_.compression == kCompressionBitfields ||
                           h_.compression == kCompressionAlphaBitfields;
    if (bitfields) {
      // The 40-byte header keeps the masks just after it; the larger ones hold them inside.
      if (h_.size == kDibInfoHeaderSize) {
        const size_t maskBytes = h_.compression == kCompressionAlphaBitfields ? 16 : 12;
        if (bytes_.size() < afterHeader_ + maskBytes) return Fail(error, "the colour masks are missing");
        afterHeader_ += maskBytes;
      }
      // One offset serves both cases, since masks behind a 40-byte header and masks inside a
      // larger one both begin at byte 40. A fourth, alpha mask is stepped over but not used.
      ByteReader masks(bytes_, kDibInfoHeaderSize);
      for (uint32_t& mask : h_.masks) mask = masks.U32Le();
    }
    // Bit fields whose three masks are all zero fall back to the same layouts as plain pixels:
    // five bits per channel at 16 bits, eight per channel otherwise.
    if (!bitfields || (h_.masks[0] | h_.masks[1] | h_.masks[2]) == 0) {
      if (h_.bpp == 16) {
        h_.masks[0] = 0x7C00, h_.masks[1] = 0x03E0, h_.masks[2] = 0x001F;
      } else {
        h_.masks[0] = 0xFF0000, h_.masks[1] = 0x00FF00, h_.masks[2] = 0x0000FF;
      }
    }
    return true;
  }

  // A colour count beyond what the depth can index is refused: in a packed bitmap it would
  // move the rows, and in any bitmap it says the header is damaged.
  bool ParsePalette(std::string& error) {
    h_.paletteOffset = afterHeader_;
    if (h_.bpp > 8) {
      // A table of colorsUsed entries may precede the rows of a deeper picture; it is skipped.
      if (h_.colorsUsed > 65536) return Fail(error, "invalid colour count");
      // The table size matters only when the layout gives no row offset and the rows follow the
      // table directly.
      tableBytes_ = uint64_t(h_.colorsUsed) * 4;
      return true;
    }
    const uint32_t full = uint32_t(1) << h_.bpp;
    if (h_.colorsUsed > full) return Fail(error, "invalid colour count");
    // A count of zero means every colour the depth can index, so 16 entries at 4 bits.
    h_.paletteEntries = h_.colorsUsed == 0 ? full : h_.colorsUsed;
    tableBytes_ = uint64_t(h_.paletteEntries) * h_.paletteEntrySize;
    // ReadPalette reads its entries without further bounds checks and relies on this one.
    if (h_.paletteOffset + tableBytes_ > bytes_.size())
      return Fail(error, "the palette lies past the end of the data");
    return true;
  }

  // Before anything is allocated: uncompressed rows must all be in the data (the last row's
  // padding may be missing); run-length data can describe any size in a few bytes, so only the
  // common cap holds it.
  bool ParsePixelOffset(std::string& error) {
    const uint64_t packed = h_.paletteOffset + tableBytes_;
    // A zero layout offset means packed: with a 40-byte header and 256 four-byte entries the rows
    // start at 40 + 1024 = 1064.
    const uint64_t offset = layout_.pixelOffset ? layout_.pixelOffset : packed;
    if (offset < afterHeader_) return Fail(error, "the pixel data offset is invalid");
    if (offset >= bytes_.size()) return Fail(error, "the pixel data lies past the end");
    h_.pixelOffset = size_t(offset);
    if (IsRle(h_)) return true;
    // Three pixels by two rows at 24 bits need 12 + 9 = 21 bytes. ReadUncompressed depends on this
    // check and does not test its row pointers again.
    const uint64_t needed = RowStride(h_) * (uint64_t(h_.height) - 1) + RowBytes(h_);
    if (needed > bytes_.size() - h_.pixelOffset)
      return Fail(error, "the pixel data is shorter than the image");
    return true;
  }

  // Rows are stored bottom row first unless the height was negative.
  int ImageRow(int fileRow) const { return h_.topDown ? h_.height - 1 - fileRow : fileRow; }

  void ReadPalette(DesignImage& image) const {
    image.SetNumColors(int(h_.paletteEntries));
    // An important-colour count larger than the palette is ignored and the rest of the palette is
    // still read.
    if (h_.colorsImportant <= h_.paletteEntries) image.SetImportantColors(int(h_.colorsImportant));
    for (uint32_t i = 0; i < h_.paletteEntries; ++i) {
      const uint8_t* p = At(h_.paletteOffset + size_t(i) * h_.paletteEntrySize);
      const uint8_t reserved = h_.paletteEntrySize == 4 ? p[3] : 0;
      image.SetPaletteColor(int(i), RgbQuad{p[0], p[1], p[2], reserved});
    }
  }

  void ReadUncompressed(DesignImage& image) const {
    const Channel red(h_.masks[0]), green(h_.masks[1]), blue(h_.masks[2]);
    // With these masks a 32-bit pixel already starts with blue, green, red in image order, so
    // three bytes can be copied without masking or scaling.
    const bool plainBgrx = h_.masks[0] == 0xFF0000 && h_.masks[1] == 0xFF00 && h_.masks[2] == 0xFF;
    for (int r = 0; r < h_.height; ++r) {
      const uint8_t* src = At(h_.pixelOffset + size_t(RowStride(h_)) * r);
      uint8_t* dst = image.RawRow(ImageRow(r));
      switch (h_.bpp) {
        case 1:
          // The leftmost pixel is the top bit: pixel 9 is in byte 1, shifted down by 6.
          for (int x = 0; x < h_.width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
          break;
        case 4:
          for (int x = 0; x < h_.width; ++x) dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
          break;
        case 8:
          std::copy(src, src + h_.width, dst);
          break;
        case 24:
          std::copy(src, src + size_t(h_.width) * 3, dst);
          break;
        default:  // 16 or 32
          for (int x = 0; x < h_.width; ++x) {
            uint8_t* out = dst + 3 * x;
            if (plainBgrx && h_.bpp == 32) {
              std::copy(src + 4 * x, src + 4 * x + 3, out);
              continue;
            }
            const uint8_t* p = h_.bpp == 16 ? src + 2 * x : src + 4 * x;
            // The pixel is assembled byte by byte as little-endian, so the masks fit whatever the
            // byte order of the machine.
            const uint32_t pixel = h_.bpp == 16 ? uint32_t(p[0] | p[1] << 8)
                                                : uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                                                      uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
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
    const bool four = h_.compression == kCompressionRle4;
    ByteReader in(bytes_, h_.pixelOffset);
    const int width = h_.width, height = h_.height;
    int x = 0, y = 0;
    // Only the column is tested. The row is valid because y changes only in branches that write no
    // knot, and the loop condition tests it again before the next write.
    auto put = [&](int px, uint8_t value) {
      if (px < width) image.RawRow(ImageRow(y))[px] = value;
    };
    // Filling the last row ends the loop too, so an end-of-bitmap mark is not required.
    while (y < height) {
      const int count = in.U8(), value = in.U8();
      if (!in.Ok()) return Fail(error, "the run-length data ends early");
      if (count > 0) {
        // Clips the run at the right edge: at width 10 and x = 8, a run of 5 writes two knots and
        // leaves x at 10.
        const int n = std::min(count, width - x);
        // In 4-bit data the two halves of the value alternate from the start of the run, whatever
        // the column: count 3 with 0x5A writes 5, 10, 5.
        for (int i = 0; i < n; ++i)
          put(x + i, four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : uint8_t(value));
        x = std::min(x + count, width);
      } else if (value == 0) {  // end of line
        x = 0;
        ++y;
      } else if (value == 1) {  // end of bitmap
        break;
      } else if (value == 2) {  // delta
        const int right = in.U8(), up = in.U8();
        if (!in.Ok()) return Fail(error, "the run-length data ends early");
        x = std::min(x + right, width);
        // The jump may land beyond the last row; the loop then ends and the read still succeeds.
        y += up;
      } else {  // absolute run of `value` knots
        // Five knots take 3 bytes in 4-bit data and 5 in 8-bit data, each followed by one padding
        // byte. The whole run is taken even if the right edge clips it, so the next pair is read
        // from the right place.
        const size_t bytes = four ? size_t(value + 1) / 2 : size_t(value);
        const uint8_t* run = in.Take(bytes);
        if (!run) return Fail(error, "the run-length data ends early");
        const int n = std::min(value, width - x);
        for (int i = 0; i < n; ++i) {
          const uint8_t b = run[four ? size_t(i) / 2 : size_t(i)];
          put(x + i, four ? uint8_t((i & 1) ? b & 0x0F : b >> 4) : b);
        }
        x = std::min(x + value, width);
        in.Skip(bytes & 1);  // runs are padded to whole words
      }
    }
    return true;
  }

  std::span<const uint8_t> bytes_;
  DibLayout layout_;
  Header h_;
  size_t afterHeader_ = 0;
  uint64_t tableBytes_ = 0;
};

// An indexed image without a colour count is written with a full palette. The offset, the size and
// the writer all use this number, so they agree on where the rows begin.
uint32_t PaletteEntries(const DesignImage& image) {
  if (!image.IsIndexed()) return 0;
  return uint32_t(image.GetNumColors() > 0 ? image.GetNumColors() : kPaletteSize);
}

uint64_t Stride(int width, int bpp) { return (uint64_t(width) * bpp + 31) / 32 * 4; }

}  // namespace

bool ReadDib(std::span<const uint8_t> bytes, const DibLayout& layout, DesignImage& image,
             std::string& error) {
  return Reader(bytes, layout).Read(image, error);
}

// Counted from the bitmap header, so a BMP writer adds its file header size. With 200 colours the
// rows start at 40 + 800 = 840.
uint64_t DibRowsOffset(const DesignImage& image) {
  return kDibInfoHeaderSize + uint64_t(PaletteEntries(image)) * 4;
}

// Kept in 64 bits so that a caller can compare it with a format's 32-bit limit before narrowing
// it.
uint64_t DibSize(const DesignImage& image, const DibLayout& layout) {
  if (!image.IsValid()) return 0;
  const int w = image.GetWidth();
  const uint64_t rowStrides = Stride(w, image.GetBpp()) + (layout.heightIncludesMask ? Stride(w, 1) : 0);
  return DibRowsOffset(image) + rowStrides * uint64_t(image.GetHeight());
}

// Appends behind whatever out already holds, and appends nothing for an invalid image. The size
// fields are narrowed to 32 bits here, so the caller checks DibSize first.
void AppendDib(const DesignImage& image, const DibLayout& layout, std::vector<uint8_t>& out) {
  using namespace codec_util;
  if (!image.IsValid()) return;
  const int w = image.GetWidth(), h = image.GetHeight(), bpp = image.GetBpp();
  const uint64_t stride = Stride(w, bpp), maskStride = Stride(w, 1);
  const uint32_t colors = PaletteEntries(image);
  const uint64_t size = DibSize(image, layout);
  out.reserve(out.size() + size_t(size));
  PutU32Le(out, kDibInfoHeaderSize);
  PutU32Le(out, uint32_t(w));
  PutU32Le(out, uint32_t(layout.heightIncludesMask ? 2 * h : h));  // positive: rows bottom-up
  PutU16Le(out, 1);
  PutU16Le(out, unsigned(bpp));
  PutU32Le(out, kCompressionRgb);
  PutU32Le(out, uint32_t(size - DibRowsOffset(image)));
  PutU32Le(out, uint32_t(image.GetXDPM()));
  PutU32Le(out, uint32_t(image.GetYDPM()));
  PutU32Le(out, colors);
  const int important = image.GetImportantColors();
  // Zero means that all colours are important; it is also written when the image's count does not
  // fit the palette.
  PutU32Le(out, image.IsIndexed() && important > 0 && uint32_t(important) <= colors
                    ? uint32_t(important)
                    : 0);
  for (uint32_t i = 0; i < colors; ++i) {
    const RgbQuad q = image.GetPaletteColor(int(i));
    out.insert(out.end(), {q.blue, q.green, q.red, q.reserved});  // reserved marks empty slots
  }
  const size_t rowBytes = size_t(w) * size_t(bpp / 8);
  for (int y = 0; y < h; ++y) {
    const size_t start = out.size();
    // Growing by the whole stride zeroes the padding, and the copy then covers only the pixel
    // bytes. The pointer is taken after the resize, which may move the buffer.
    out.resize(start + size_t(stride), 0);
    std::memcpy(out.data() + start, image.RawRow(y), rowBytes);
  }
  if (layout.heightIncludesMask) out.resize(out.size() + size_t(maskStride) * h, 0);  // opaque
}

}  // namespace nilgo
