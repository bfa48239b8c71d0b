// Truevision TGA: colour-mapped, grey and true-colour pictures, uncompressed or run-length
// encoded. Colour-mapped 8-bit files keep their palette, so they can carry a design; everything
// of 15 bits or more becomes a 24-bit picture (alpha is dropped, a knot has no transparency).
#include <algorithm>
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/raster_rows.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr uint8_t kTopOrigin = 0x20;    // descriptor bit 5: the first row stored is the top row
constexpr uint8_t kRightOrigin = 0x10;  // descriptor bit 4: each row is stored right to left
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";

struct TgaHeader {
  uint8_t idLength, mapType, imageType;
  uint16_t mapFirst, mapLength;
  uint8_t mapEntryBits;
  uint16_t width, height;
  uint8_t pixelBits, descriptor;
};

// Expands a 16-bit A1R5G5B5 value (little-endian in the file) to B, G, R.
void Bgr555(uint16_t v, uint8_t bgr[3]) {
  const auto expand = [](unsigned c) { return uint8_t(c << 3 | c >> 2); };
  bgr[0] = expand(v & 0x1F);
  bgr[1] = expand((v >> 5) & 0x1F);
  bgr[2] = expand((v >> 10) & 0x1F);
}

// One stored pixel of `bytesPerPixel` bytes as B, G, R (true colour) or as an index in bgr[0].
void DecodePixel(const uint8_t* p, int bytesPerPixel, uint8_t bgr[3]) {
  switch (bytesPerPixel) {
    case 1:
      bgr[0] = bgr[1] = bgr[2] = p[0];
      break;
    case 2:
      Bgr555(uint16_t(p[0] | p[1] << 8), bgr);
      break;
    default:  // 3 or 4: B, G, R (, A)
      bgr[0] = p[0];
      bgr[1] = p[1];
      bgr[2] = p[2];
      break;
  }
}

bool ReadColorMap(ByteReader& in, const TgaHeader& h, DesignImage& image, std::string& error) {
  const int entryBytes = (h.mapEntryBits + 7) / 8;
  if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 &&
      h.mapEntryBits != 32) {
    error = "TGA: unsupported colour map entry size";
    return false;
  }
  const uint8_t* map = in.Take(size_t(h.mapLength) * entryBytes);
  if (!map) {
    error = "TGA: file is truncated (colour map)";
    return false;
  }
  const int count = std::min(int(h.mapFirst) + int(h.mapLength), kPaletteSize);
  image.SetNumColors(count);
  for (int i = 0; i < count; ++i) codec_util::SetRgb(image, i, 0, 0, 0);
  for (int k = 0; k < h.mapLength && h.mapFirst + k < kPaletteSize; ++k) {
    uint8_t bgr[3];
    DecodePixel(map + size_t(k) * entryBytes, entryBytes, bgr);
    codec_util::SetRgb(image, h.mapFirst + k, bgr[2], bgr[1], bgr[0]);
  }
  return true;
}

// Decodes the packets of an RLE picture into `pixels` (width*height stored pixels in file
// order). Packets may run across rows, as the format allows; a packet that would overrun the
// picture or the file fails the read.
bool DecodeRle(ByteReader& in, int bytesPerPixel, std::vector<uint8_t>& pixels,
               std::string& error) {
  size_t out = 0;
  const size_t total = pixels.size();
  while (out < total) {
    const uint8_t packet = in.U8();
    const size_t count = size_t(packet & 0x7F) + 1;
    const size_t bytes = count * bytesPerPixel;
    if (!in.Ok()) break;
    if (bytes > total - out) {
      error = "TGA: run-length packet runs past the end of the image";
      return false;
    }
    if (packet & 0x80) {
      const uint8_t* p = in.Take(bytesPerPixel);
      if (!p) break;
      for (size_t i = 0; i < count; ++i, out += bytesPerPixel)
        std::memcpy(&pixels[out], p, bytesPerPixel);
    } else {
      const uint8_t* p = in.Take(bytes);
      if (!p) break;
      std::memcpy(&pixels[out], p, bytes);
      out += bytes;
    }
  }
  if (out < total) {
    error = "TGA: file is truncated (image data)";
    return false;
  }
  return true;
}

class TgaFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeTga; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    TgaHeader h{};
    h.idLength = in.U8();
    h.mapType = in.U8();
    h.imageType = in.U8();
    h.mapFirst = in.U16Le();
    h.mapLength = in.U16Le();
    h.mapEntryBits = in.U8();
    in.Skip(4);  // x and y origin: screen placement only
    h.width = in.U16Le();
    h.height = in.U16Le();
    h.pixelBits = in.U8();
    h.descriptor = in.U8();
    if (!in.Ok()) {
      error = "TGA: file is too short for a header";
      return false;
    }
    const bool rle = h.imageType >= 9;
    const int kind = rle ? h.imageType - 8 : h.imageType;  // 1 mapped, 2 true colour, 3 grey
    if (kind < 1 || kind > 3 || h.mapType > 1) {
      error = "TGA: unsupported image type";
      return false;
    }
    if ((kind == 1 && (h.mapType != 1 || h.pixelBits != 8)) || (kind == 3 && h.pixelBits != 8) ||
        (kind == 2 && h.pixelBits != 15 && h.pixelBits != 16 && h.pixelBits != 24 &&
         h.pixelBits != 32)) {
      error = "TGA: unsupported pixel depth";
      return false;
    }
    if (h.width == 0 || h.height == 0) {
      error = "TGA: invalid image size";
      return false;
    }
    if (!in.Skip(h.idLength)) {
      error = "TGA: file is truncated (image id)";
      return false;
    }

    const int bytesPerPixel = (h.pixelBits + 7) / 8;
    const size_t pixelCount = size_t(h.width) * h.height;
    const size_t dataBytes = pixelCount * bytesPerPixel;
    const size_t mapBytes = h.mapType ? size_t(h.mapLength) * ((h.mapEntryBits + 7) / 8) : 0;
    // The least the file must still hold: raw pixels, or one packet per 128 pixels.
    const size_t minData = rle ? (pixelCount + 127) / 128 * (1 + bytesPerPixel) : dataBytes;
    if (in.Remaining() < mapBytes) {
      error = "TGA: file is truncated (colour map)";
      return false;
    }
    if (in.Remaining() - mapBytes < minData) {
      error = "TGA: file is truncated (image data)";
      return false;
    }

    DesignImage image;
    if (!codec_util::CreateFrame(image, h.width, h.height, kind == 2 ? 24 : 8, "TGA", error))
      return false;
    if (kind == 1) {
      if (!ReadColorMap(in, h, image, error)) return false;
    } else {
      in.Skip(mapBytes);  // a grey or true-colour file may carry a map it does not use
    }
    if (kind == 3) codec_util::SetGreyPalette(image, 256);

    std::vector<uint8_t> pixels;
    if (rle) {
      pixels.resize(dataBytes);
      if (!DecodeRle(in, bytesPerPixel, pixels, error)) return false;
    } else {
      const uint8_t* p = in.Take(dataBytes);
      if (!p) {
        error = "TGA: file is truncated (image data)";
        return false;
      }
      pixels.assign(p, p + dataBytes);
    }

    const bool topFirst = h.descriptor & kTopOrigin;
    const bool rightFirst = h.descriptor & kRightOrigin;
    for (int r = 0; r < h.height; ++r) {
      uint8_t* row = image.RawRow(topFirst ? h.height - 1 - r : r);
      const uint8_t* src = pixels.data() + size_t(r) * h.width * bytesPerPixel;
      for (int i = 0; i < h.width; ++i) {
        const int x = rightFirst ? h.width - 1 - i : i;
        const uint8_t* p = src + size_t(i) * bytesPerPixel;
        if (kind == 2) {
          DecodePixel(p, bytesPerPixel, row + 3 * x);
        } else {
          row[x] = p[0];
        }
      }
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  // Uncompressed, bottom row first (the raster's own order): colour-mapped with a 24-bit map
  // for an 8-bit design, 24-bit true colour otherwise.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (!codec_util::CheckWritable(image, "TGA", error)) return false;
    if (image.GetWidth() > 0xFFFF || image.GetHeight() > 0xFFFF) {
      error = "TGA: image too large for the format";
      return false;
    }
    const bool indexed = image.GetBpp() == 8;
    // Every index a knot uses must lie inside the colour map.
    const int colors =
        indexed ? std::max(image.GetNumColors(), codec_rows::MaxIndexUsed(image) + 1) : 0;
    out.clear();
    using namespace codec_util;
    PutU8(out, 0);                 // no image id
    PutU8(out, indexed ? 1 : 0);   // colour map present
    PutU8(out, indexed ? 1 : 2);   // uncompressed mapped / true colour
    PutU16Le(out, 0);              // first map entry
    PutU16Le(out, colors);         // map length
    PutU8(out, indexed ? 24 : 0);  // map entry size
    PutU16Le(out, 0);              // x origin
    PutU16Le(out, 0);              // y origin
    PutU16Le(out, image.GetWidth());
    PutU16Le(out, image.GetHeight());
    PutU8(out, indexed ? 8 : 24);
    PutU8(out, 0);  // bottom-left origin, no alpha bits
    for (int i = 0; i < colors; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      PutU8(out, q.blue);
      PutU8(out, q.green);
      PutU8(out, q.red);
    }
    for (int y = 0; y < image.GetHeight(); ++y) {
      const uint8_t* row = image.RawRow(y);
      out.insert(out.end(), row, row + image.Stride());
    }
    // The version 2 footer with no extension area or developer directory.
    PutU32Le(out, 0);
    PutU32Le(out, 0);
    out.insert(out.end(), kFooterSignature, kFooterSignature + sizeof(kFooterSignature));
    return true;
  }
};

}  // namespace

const ImageCodec& TgaCodec() {
  static const TgaFormat codec;
  return codec;
}

}  // namespace nilgo
