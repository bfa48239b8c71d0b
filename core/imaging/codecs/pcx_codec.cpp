// ZSoft PCX: 1, 2, 4 and 8 bits per pixel in one or more planes with the 16-colour header
// palette or the 256-colour palette at the end of the file, and 24-bit pictures as three planes
// of 8 bits. Rows are stored top first and run-length encoded.
#include <algorithm>
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr size_t kTailPaletteSize = 1 + 768;
constexpr int kMaxRun = 63;  // a run byte holds the count in its low six bits

int DpiToDpm(int dpi) { return (dpi * 10000 + 127) / 254; }
int DpmToDpi(int dpm) { return int((int64_t(dpm) * 254 + 5000) / 10000); }

struct PcxHeader {
  uint8_t version, encoding, bitsPerPixel;
  int width, height;
  int hdpi, vdpi;
  const uint8_t* headerPalette;  // 16 RGB triplets
  uint8_t planes;
  int bytesPerLine;
};

// Decodes the whole picture as one stream: some writers let a run cross the end of a row, so
// the rows are not decoded separately. Writes never pass the end of `out`.
bool DecodeRle(ByteReader& in, std::vector<uint8_t>& out, std::string& error) {
  size_t pos = 0;
  while (pos < out.size()) {
    const uint8_t c = in.U8();
    if (!in.Ok()) break;
    if ((c & 0xC0) == 0xC0) {
      const size_t count = c & 0x3F;
      const uint8_t value = in.U8();
      if (!in.Ok()) break;
      if (count > out.size() - pos) {
        error = "PCX: run-length run passes the end of the image";
        return false;
      }
      std::memset(out.data() + pos, value, count);
      pos += count;
    } else {
      out[pos++] = c;
    }
  }
  if (pos < out.size()) {
    error = "PCX: file is truncated (image data)";
    return false;
  }
  return true;
}

// One encoded line; a literal byte that looks like a run marker is written as a run of one.
void EncodeLine(const uint8_t* line, size_t n, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < kMaxRun && line[i + run] == line[i]) ++run;
    if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | run));
    out.push_back(line[i]);
    i += run;
  }
}

class PcxFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypePcx; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    PcxHeader h{};
    const uint8_t manufacturer = in.U8();
    h.version = in.U8();
    h.encoding = in.U8();
    h.bitsPerPixel = in.U8();
    const int xmin = in.U16Le(), ymin = in.U16Le(), xmax = in.U16Le(), ymax = in.U16Le();
    h.hdpi = in.U16Le();
    h.vdpi = in.U16Le();
    h.headerPalette = in.Take(48);
    in.Skip(1);
    h.planes = in.U8();
    h.bytesPerLine = in.U16Le();
    if (!in.Ok() || bytes.size() < kHeaderSize) {
      error = "PCX: file is too short for a header";
      return false;
    }
    if (manufacturer != kManufacturer || h.encoding > 1) {
      error = "PCX: not a PCX file";
      return false;
    }
    h.width = xmax - xmin + 1;
    h.height = ymax - ymin + 1;
    if (h.width <= 0 || h.height <= 0) {
      error = "PCX: invalid image size";
      return false;
    }
    const int bpp = h.bitsPerPixel;
    const bool trueColor = bpp == 8 && (h.planes == 3 || h.planes == 4);
    const bool planar = bpp == 1 && h.planes >= 1 && h.planes <= 4;
    const bool packed = (bpp == 2 || bpp == 4 || bpp == 8) && h.planes == 1;
    if (!trueColor && !planar && !packed) {
      error = "PCX: unsupported combination of bit depth and planes";
      return false;
    }
    if (int64_t(h.bytesPerLine) * 8 < int64_t(h.width) * bpp) {
      error = "PCX: line length too short for the image width";
      return false;
    }

    const size_t lineBytes = size_t(h.planes) * h.bytesPerLine;
    const size_t dataBytes = lineBytes * h.height;
    in.Seek(kHeaderSize);
    // The least an encoded picture can take is two bytes per run of 63.
    const size_t minData = h.encoding ? (dataBytes + kMaxRun - 1) / kMaxRun * 2 : dataBytes;
    if (in.Remaining() < minData) {
      error = "PCX: file is truncated (image data)";
      return false;
    }

    DesignImage image;
    if (!codec_util::CreateFrame(image, h.width, h.height, trueColor ? 24 : 8, "PCX", error))
      return false;
    std::vector<uint8_t> data(dataBytes);
    if (h.encoding) {
      if (!DecodeRle(in, data, error)) return false;
    } else {
      std::memcpy(data.data(), in.Take(dataBytes), dataBytes);
    }

    if (!trueColor) SetPalette(bytes, h, image);
    for (int r = 0; r < h.height; ++r) {
      const uint8_t* line = data.data() + size_t(r) * lineBytes;
      uint8_t* row = image.RawRow(h.height - 1 - r);
      for (int x = 0; x < h.width; ++x) {
        if (trueColor) {
          row[3 * x + 2] = line[x];
          row[3 * x + 1] = line[h.bytesPerLine + x];
          row[3 * x] = line[2 * h.bytesPerLine + x];
        } else if (planar) {
          int index = 0;
          for (int p = 0; p < h.planes; ++p)
            index |= ((line[p * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
          row[x] = uint8_t(index);
        } else {
          const int bit = x * bpp;
          row[x] = uint8_t((line[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));
        }
      }
    }
    if (h.hdpi > 0) image.SetXDPM(DpiToDpm(h.hdpi));
    if (h.vdpi > 0) image.SetYDPM(DpiToDpm(h.vdpi));
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  // Version 5, encoded: an 8-bit design as one plane with the 256-colour palette at the end,
  // a 24-bit picture as red, green and blue planes.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    using namespace codec_util;
    if (!CheckWritable(image, "PCX", error)) return false;
    if (image.GetWidth() > 0xFFFF || image.GetHeight() > 0xFFFF) {
      error = "PCX: image too large for the format";
      return false;
    }
    const bool indexed = image.GetBpp() == 8;
    const int w = image.GetWidth(), h = image.GetHeight();
    const int bytesPerLine = (w + 1) & ~1;  // lines are an even number of bytes
    out.clear();
    PutU8(out, kManufacturer);
    PutU8(out, 5);
    PutU8(out, 1);
    PutU8(out, 8);
    PutU16Le(out, 0);
    PutU16Le(out, 0);
    PutU16Le(out, w - 1);
    PutU16Le(out, h - 1);
    PutU16Le(out, DpiClamp(DpmToDpi(image.GetXDPM())));
    PutU16Le(out, DpiClamp(DpmToDpi(image.GetYDPM())));
    out.resize(out.size() + 48 + 1, 0);  // header palette unused, reserved byte
    PutU8(out, indexed ? 1 : 3);
    PutU16Le(out, bytesPerLine);
    PutU16Le(out, 1);  // palette kind: colour
    out.resize(kHeaderSize, 0);

    std::vector<uint8_t> line(bytesPerLine, 0);
    for (int r = 0; r < h; ++r) {
      const uint8_t* row = image.RawRow(h - 1 - r);
      if (indexed) {
        std::memcpy(line.data(), row, w);
        EncodeLine(line.data(), line.size(), out);
        continue;
      }
      for (int plane = 0; plane < 3; ++plane) {
        for (int x = 0; x < w; ++x) line[x] = row[3 * x + 2 - plane];
        EncodeLine(line.data(), line.size(), out);
      }
    }
    if (indexed) {
      PutU8(out, kPaletteMarker);
      for (int i = 0; i < kPaletteSize; ++i) {
        const RgbQuad q = image.GetPaletteColor(i);
        PutU8(out, q.red);
        PutU8(out, q.green);
        PutU8(out, q.blue);
      }
    }
    return true;
  }

 private:
  static int DpiClamp(int dpi) { return std::clamp(dpi, 0, 0xFFFF); }

  // 8-bit pictures take the palette at the end of the file (or grey when it is missing);
  // 1-bit single-plane pictures are black and white; the rest use the 16 header entries.
  static void SetPalette(std::span<const uint8_t> bytes, const PcxHeader& h, DesignImage& image) {
    const int colors = 1 << (h.bitsPerPixel * h.planes);
    if (h.bitsPerPixel == 8) {
      const size_t at = bytes.size() - kTailPaletteSize;
      if (bytes.size() >= kHeaderSize + kTailPaletteSize && bytes[at] == kPaletteMarker) {
        image.SetNumColors(kPaletteSize);
        for (int i = 0; i < kPaletteSize; ++i) {
          const uint8_t* p = bytes.data() + at + 1 + 3 * i;
          codec_util::SetRgb(image, i, p[0], p[1], p[2]);
        }
      } else {
        codec_util::SetGreyPalette(image, kPaletteSize);
      }
      return;
    }
    if (colors == 2) {
      image.SetNumColors(2);
      codec_util::SetRgb(image, 0, 0, 0, 0);
      codec_util::SetRgb(image, 1, 255, 255, 255);
      return;
    }
    image.SetNumColors(colors);
    for (int i = 0; i < colors; ++i) {
      const uint8_t* p = h.headerPalette + 3 * i;
      codec_util::SetRgb(image, i, p[0], p[1], p[2]);
    }
  }
};

}  // namespace

const ImageCodec& PcxCodec() {
  static const PcxFormat codec;
  return codec;
}

}  // namespace nilgo
