// Windows icons and cursors: a directory of images, each a device-independent bitmap (colour
// bits followed by a 1-bit transparency mask) or an embedded PNG. The largest image of the
// directory is read; 1, 4 and 8-bit images keep their palette (reserved bytes included, as in
// BMP), 24 and 32-bit ones become 24-bit pictures. A knot has no transparency, so the mask and
// the alpha channel are skipped. Writing makes a one-image icon with an opaque mask.
#include <cstring>

#include "imaging/codecs/codec_registry.h"
#include "imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr size_t kDirHeaderSize = 6;
constexpr size_t kDirEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int kMaxIconSide = 256;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct DirEntry {
  int width, height, bitCount;
  uint32_t size, offset;
};

size_t DibStride(int64_t width, int bpp) { return size_t((width * bpp + 31) / 32 * 4); }

// Picks the entry with the most pixels, then the deepest colour; entries whose data lies
// outside the file are passed over.
bool PickEntry(ByteReader& in, int count, DirEntry& best, std::string& error) {
  bool found = false;
  for (int i = 0; i < count; ++i) {
    DirEntry e{};
    e.width = in.U8();
    e.height = in.U8();
    in.Skip(4);  // colour count, reserved, planes or hot spot x
    e.bitCount = in.U16Le();
    e.size = in.U32Le();
    e.offset = in.U32Le();
    if (!in.Ok()) {
      error = "ICO: file is truncated (directory)";
      return false;
    }
    if (e.width == 0) e.width = kMaxIconSide;
    if (e.height == 0) e.height = kMaxIconSide;
    if (e.offset >= in.Size() || e.size > in.Size() - e.offset || e.size == 0) continue;
    const int64_t area = int64_t(e.width) * e.height;
    const int64_t bestArea = int64_t(best.width) * best.height;
    if (!found || area > bestArea || (area == bestArea && e.bitCount > best.bitCount)) {
      best = e;
      found = true;
    }
  }
  if (!found) error = "ICO: no image data in the file";
  return found;
}

bool ReadDib(std::span<const uint8_t> data, DesignImage& image, std::string& error) {
  ByteReader in(data);
  const uint32_t headerSize = in.U32Le();
  const int32_t width = int32_t(in.U32Le());
  const int32_t doubledHeight = int32_t(in.U32Le());
  in.U16Le();  // planes
  const int bpp = in.U16Le();
  const uint32_t compression = in.U32Le();
  in.Skip(12);  // image size, resolution
  const uint32_t colorsUsed = in.U32Le();
  if (!in.Ok() || headerSize < kInfoHeaderSize) {
    error = "ICO: bad bitmap header";
    return false;
  }
  if (compression != 0) {
    error = "ICO: compressed bitmaps are not supported";
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
    error = "ICO: unsupported bit depth";
    return false;
  }
  // The height counts the colour bits and the mask together. Icons are at most 256 pixels a
  // side; some room is left for odd writers, none for sizes that only a damaged file claims.
  const int32_t height = doubledHeight / 2;
  if (width <= 0 || height <= 0 || width > kMaxIconSide * 4 || height > kMaxIconSide * 4) {
    error = "ICO: invalid image size";
    return false;
  }
  const bool indexed = bpp <= 8;
  const uint32_t colors =
      indexed ? (colorsUsed && colorsUsed <= (1u << bpp) ? colorsUsed : 1u << bpp) : 0;
  if (!in.Seek(headerSize) || in.Remaining() < colors * 4) {
    error = "ICO: file is truncated (palette)";
    return false;
  }
  const uint8_t* palette = in.Take(colors * 4);
  const size_t stride = DibStride(width, bpp);
  const uint8_t* bits = in.Take(stride * height);
  if (!bits) {
    error = "ICO: file is truncated (image data)";
    return false;
  }
  if (!codec_util::CreateFrame(image, width, height, indexed ? 8 : 24, "ICO", error)) return false;
  if (indexed) {
    image.SetNumColors(int(colors));
    for (uint32_t i = 0; i < colors; ++i) {
      const uint8_t* p = palette + 4 * i;
      image.SetPaletteColor(int(i), RgbQuad{p[0], p[1], p[2], p[3]});
    }
  }
  // Rows are stored bottom first, as the raster holds them.
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = bits + size_t(y) * stride;
    uint8_t* row = image.RawRow(y);
    for (int x = 0; x < width; ++x) {
      if (bpp >= 24) {
        std::memcpy(row + 3 * x, line + size_t(x) * (bpp / 8), 3);
      } else {
        const int bit = x * bpp;
        row[x] = uint8_t((line[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));
      }
    }
  }
  return true;
}

class IcoFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeIco; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    const uint16_t reserved = in.U16Le(), kind = in.U16Le(), count = in.U16Le();
    if (!in.Ok()) {
      error = "ICO: file is too short for a header";
      return false;
    }
    if (reserved != 0 || (kind != 1 && kind != 2)) {
      error = "ICO: not an icon or cursor file";
      return false;
    }
    if (count == 0) {
      error = "ICO: the file holds no images";
      return false;
    }
    DirEntry entry{};
    if (!PickEntry(in, count, entry, error)) return false;
    const auto data = bytes.subspan(entry.offset, entry.size);
    if (data.size() >= sizeof(kPngSignature) &&
        std::memcmp(data.data(), kPngSignature, sizeof(kPngSignature)) == 0) {
      error = "ICO: PNG-compressed icon images are not supported";
      return false;
    }
    DesignImage image;
    if (!ReadDib(data, image, error)) return false;
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    using namespace codec_util;
    if (!CheckWritable(image, "ICO", error)) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > kMaxIconSide || h > kMaxIconSide) {
      error = "ICO: icons are at most 256 x 256 pixels";
      return false;
    }
    const bool indexed = image.GetBpp() == 8;
    const int bpp = image.GetBpp();
    const uint32_t colors = indexed ? kPaletteSize : 0;
    const size_t stride = DibStride(w, bpp), maskStride = DibStride(w, 1);
    const uint32_t dataSize = uint32_t(kInfoHeaderSize + colors * 4 + stride * h + maskStride * h);
    out.clear();
    PutU16Le(out, 0);
    PutU16Le(out, 1);  // icon
    PutU16Le(out, 1);  // one image
    PutU8(out, w == kMaxIconSide ? 0 : w);
    PutU8(out, h == kMaxIconSide ? 0 : h);
    PutU8(out, 0);  // colour count: 0 for 256 colours or more
    PutU8(out, 0);
    PutU16Le(out, 1);  // planes
    PutU16Le(out, bpp);
    PutU32Le(out, dataSize);
    PutU32Le(out, uint32_t(kDirHeaderSize + kDirEntrySize));

    PutU32Le(out, kInfoHeaderSize);
    PutU32Le(out, uint32_t(w));
    PutU32Le(out, uint32_t(2 * h));
    PutU16Le(out, 1);
    PutU16Le(out, bpp);
    PutU32Le(out, 0);  // uncompressed
    PutU32Le(out, uint32_t(stride * h + maskStride * h));
    PutU32Le(out, 0);
    PutU32Le(out, 0);
    PutU32Le(out, colors);
    PutU32Le(out, 0);
    for (uint32_t i = 0; i < colors; ++i) {
      const RgbQuad q = image.GetPaletteColor(int(i));
      PutU8(out, q.blue);
      PutU8(out, q.green);
      PutU8(out, q.red);
      PutU8(out, q.reserved);
    }
    for (int y = 0; y < h; ++y) {
      const size_t start = out.size();
      out.resize(start + stride, 0);
      std::memcpy(out.data() + start, image.RawRow(y), image.Stride());
    }
    out.resize(out.size() + maskStride * h, 0);  // every pixel opaque
    return true;
  }
};

}  // namespace

const ImageCodec& IcoCodec() {
  static const IcoFormat codec;
  return codec;
}

}  // namespace nilgo
