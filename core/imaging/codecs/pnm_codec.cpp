// Portable anymap: bitmaps (P1, P4), grey maps (P2, P5) and pixmaps (P3, P6), as text or
// binary, with sample maxima up to 65535 scaled to 8 bits. Bitmaps and grey maps become 8-bit
// images with a two-entry or grey palette; pixmaps become 24-bit pictures. The format has no
// palette, so a design is written as a pixmap through its palette and comes back as a picture.
#include <cstring>

#include "imaging/codecs/codec_registry.h"
#include "imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr uint32_t kMaxSample = 65535;

bool IsSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips white space and comments (from '#' to the end of the line).
void SkipSpace(ByteReader& in) {
  while (!in.AtEnd()) {
    const uint8_t c = in.Peek();
    if (c == '#') {
      while (!in.AtEnd() && in.Peek() != '\n' && in.Peek() != '\r') in.U8();
    } else if (IsSpace(c)) {
      in.U8();
    } else {
      return;
    }
  }
}

// A decimal number after white space and comments; fails on no digits or a value above limit.
bool ReadNumber(ByteReader& in, uint32_t limit, uint32_t& value) {
  SkipSpace(in);
  return ReadDecimal(in, limit, value);
}

// Sample sources: text numbers, text bits (which need no separator) and binary samples.
class SampleSource {
 public:
  SampleSource(ByteReader& in, int format, uint32_t maxValue)
      : in_(in), format_(format), wide_(maxValue > 255), maxValue_(maxValue) {}

  bool Next(uint32_t& v) {
    if (format_ == 1) {
      SkipSpace(in_);
      const uint8_t c = in_.U8();
      if (!in_.Ok() || (c != '0' && c != '1')) return false;
      v = c - '0';
      return true;
    }
    if (format_ <= 3) {
      if (!ReadNumber(in_, kMaxSample, v)) return false;
    } else {
      v = wide_ ? in_.U16Be() : in_.U8();
      if (!in_.Ok()) return false;
    }
    if (v > maxValue_) v = maxValue_;
    return true;
  }

 private:
  ByteReader& in_;
  int format_;
  bool wide_;
  uint32_t maxValue_;
};

class PnmFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypePnm; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    const uint8_t p = in.U8(), digit = in.U8();
    if (!in.Ok() || p != 'P' || digit < '1' || digit > '6') {
      error = "PNM: not a PNM file";
      return false;
    }
    const int format = digit - '0';
    const bool bitmap = format == 1 || format == 4;
    const bool pixmap = format == 3 || format == 6;
    uint32_t width = 0, height = 0, maxValue = 1;
    if (!ReadNumber(in, 0x7FFFFFFF, width) || !ReadNumber(in, 0x7FFFFFFF, height) ||
        (!bitmap && !ReadNumber(in, kMaxSample, maxValue))) {
      error = "PNM: bad header";
      return false;
    }
    if (maxValue == 0) {
      error = "PNM: bad maximum sample value";
      return false;
    }
    if (width == 0 || height == 0) {
      error = "PNM: invalid image size";
      return false;
    }
    if (uint64_t(width) * height > codec_util::kMaxPixels) {
      error = "PNM: image dimensions too large";
      return false;
    }
    // Exactly one white-space byte ends the header of a binary file.
    if (format >= 4 && !IsSpace(in.U8())) {
      error = "PNM: bad header";
      return false;
    }

    const uint64_t samples = uint64_t(width) * height * (pixmap ? 3 : 1);
    // Text samples take at least a character each; binary ones their exact size.
    uint64_t need = samples;
    if (format == 4) need = uint64_t((width + 7) / 8) * height;
    if (format >= 5 && maxValue > 255) need = samples * 2;
    if (in.Remaining() < need) {
      error = "PNM: file is truncated (image data)";
      return false;
    }

    DesignImage image;
    if (!codec_util::CreateFrame(image, width, height, pixmap ? 24 : 8, "PNM", error)) return false;
    if (bitmap) {
      // A set bit is black; the index keeps the file's value.
      image.SetNumColors(2);
      codec_util::SetRgb(image, 0, 255, 255, 255);
      codec_util::SetRgb(image, 1, 0, 0, 0);
    } else if (!pixmap) {
      codec_util::SetGreyPalette(image, 256);
    }

    SampleSource source(in, format, maxValue);
    for (uint32_t r = 0; r < height; ++r) {
      uint8_t* row = image.RawRow(int(height - 1 - r));
      if (format == 4) {
        const uint8_t* line = in.Take((width + 7) / 8);
        for (uint32_t x = 0; x < width; ++x) row[x] = (line[x / 8] >> (7 - x % 8)) & 1;
        continue;
      }
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t v[3] = {0, 0, 0};
        const int n = pixmap ? 3 : 1;
        for (int c = 0; c < n; ++c) {
          if (!source.Next(v[c])) {
            error = "PNM: bad or missing sample data";
            return false;
          }
        }
        if (bitmap) {
          row[x] = uint8_t(v[0]);
        } else if (pixmap) {
          row[3 * x] = codec_util::ScaleToByte(v[2], maxValue);
          row[3 * x + 1] = codec_util::ScaleToByte(v[1], maxValue);
          row[3 * x + 2] = codec_util::ScaleToByte(v[0], maxValue);
        } else {
          row[x] = codec_util::ScaleToByte(v[0], maxValue);
        }
      }
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  // Always a binary pixmap of 8-bit samples.
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (!codec_util::CheckWritable(image, "PNM", error)) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    out.assign(header.begin(), header.end());
    out.reserve(out.size() + size_t(w) * h * 3);
    for (int y = h - 1; y >= 0; --y) {
      const uint8_t* row = image.RawRow(y);
      for (int x = 0; x < w; ++x) {
        uint8_t bgr[3];
        codec_util::PixelBgr(image, row, x, bgr);
        out.push_back(bgr[2]);
        out.push_back(bgr[1]);
        out.push_back(bgr[0]);
      }
    }
    return true;
  }
};

}  // namespace

const ImageCodec& PnmCodec() {
  static const PnmFormat codec;
  return codec;
}

}  // namespace nilgo
