// PGX, the single-component test format of JPEG 2000: a one-line text header
// "PG <ML|LM> <+|-><depth> <width> <height>" and then the samples, top row first, one byte each
// up to 8 bits deep and two bytes up to 16 (big-endian for ML, little-endian for LM).
// A PGX file holds grey levels only, so it is read as an 8-bit image with a grey palette and a
// design is written as the luminance of its knots' colours: the palette and any colour are lost,
// and two yarns of equal luminance become one grey.
#include <string>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr uint32_t kMaxDepth = 16;

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

void SkipBlanks(ByteReader& in) {
  while (!in.AtEnd() && IsBlank(in.Peek())) in.U8();
}

bool ReadNumber(ByteReader& in, uint32_t limit, uint32_t& value) {
  SkipBlanks(in);
  return ReadDecimal(in, limit, value);
}

struct PgxHeader {
  bool bigEndian = true, isSigned = false;
  uint32_t depth = 0, width = 0, height = 0;
};

bool ReadHeader(ByteReader& in, PgxHeader& h) {
  if (in.U8() != 'P' || in.U8() != 'G' || !IsBlank(in.Peek())) return false;
  SkipBlanks(in);
  const uint8_t e1 = in.U8(), e2 = in.U8();
  if (e1 == 'M' && e2 == 'L') {
    h.bigEndian = true;
  } else if (e1 == 'L' && e2 == 'M') {
    h.bigEndian = false;
  } else {
    return false;
  }
  // Blanks and the sign may come in any order before the depth ("+8", "+ 8", " -12").
  while (!in.AtEnd() && (IsBlank(in.Peek()) || in.Peek() == '+' || in.Peek() == '-')) {
    if (in.U8() == '-') h.isSigned = true;
  }
  if (!ReadNumber(in, 99, h.depth) || !ReadNumber(in, 0x7FFFFFFF, h.width) ||
      !ReadNumber(in, 0x7FFFFFFF, h.height))
    return false;
  SkipBlanks(in);
  // The line ends with one line break, "\n" or "\r\n".
  const uint8_t end = in.U8();
  if (end == '\r' && in.Peek() == '\n') in.U8();
  return in.Ok() && (end == '\n' || end == '\r');
}

class PgxFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypePgx; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    PgxHeader h;
    if (!ReadHeader(in, h)) {
      error = "PGX: not a PGX file or bad header";
      return false;
    }
    if (h.depth < 1 || h.depth > kMaxDepth) {
      error = "PGX: unsupported sample depth";
      return false;
    }
    if (h.width == 0 || h.height == 0) {
      error = "PGX: invalid image size";
      return false;
    }
    if (uint64_t(h.width) * h.height > codec_util::kMaxPixels) {
      error = "PGX: image dimensions too large";
      return false;
    }
    const size_t sampleBytes = h.depth <= 8 ? 1 : 2;
    if (in.Remaining() < uint64_t(h.width) * h.height * sampleBytes) {
      error = "PGX: file is truncated (image data)";
      return false;
    }
    DesignImage image;
    if (!codec_util::CreateFrame(image, h.width, h.height, 8, "PGX", error)) return false;
    codec_util::SetGreyPalette(image, kPaletteSize);
    const uint32_t maxValue = (1u << h.depth) - 1;
    const int32_t offset = h.isSigned ? int32_t(1) << (h.depth - 1) : 0;
    for (uint32_t r = 0; r < h.height; ++r) {
      uint8_t* row = image.RawRow(int(h.height - 1 - r));
      const uint8_t* line = in.Take(h.width * sampleBytes);
      for (uint32_t x = 0; x < h.width; ++x) {
        const uint8_t* p = line + x * sampleBytes;
        int32_t v;
        if (sampleBytes == 1) {
          v = h.isSigned ? int32_t(int8_t(p[0])) : p[0];
        } else {
          const uint16_t raw =
              h.bigEndian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
          v = h.isSigned ? int32_t(int16_t(raw)) : raw;
        }
        v += offset;
        if (v < 0) v = 0;
        row[x] = codec_util::ScaleToByte(uint32_t(v), maxValue);
      }
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  // Unsigned 8-bit samples: each knot's luminance (a grey palette keeps its levels exactly).
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (!codec_util::CheckWritable(image, "PGX", error)) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    const std::string header = "PG ML + 8 " + std::to_string(w) + " " + std::to_string(h) + "\n";
    out.assign(header.begin(), header.end());
    out.reserve(out.size() + size_t(w) * h);
    for (int y = h - 1; y >= 0; --y) {
      const uint8_t* row = image.RawRow(y);
      for (int x = 0; x < w; ++x) {
        uint8_t bgr[3];
        codec_util::PixelBgr(image, row, x, bgr);
        out.push_back(codec_util::Luma(bgr[2], bgr[1], bgr[0]));
      }
    }
    return true;
  }
};

}  // namespace

const ImageCodec& PgxCodec() {
  static const PgxFormat codec;
  return codec;
}

}  // namespace nilgo
