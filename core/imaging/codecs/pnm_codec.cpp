// Portable anymap: bitmaps (P1, P4), grey maps (P2, P5) and pixmaps (P3, P6), as text or
// binary, with sample maxima up to 65535 scaled to 8 bits. Bitmaps and grey maps become 8-bit
// images with a two-entry or grey palette; pixmaps become 24-bit pictures. The format has no
// palette, so a design is written as a pixmap through its palette and comes back as a picture.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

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

struct PnmHeader {
  int format = 0;  // the digit after "P"
  uint32_t width = 0, height = 0, maxValue = 1;
  bool Bitmap() const { return format == 1 || format == 4; }
  bool Pixmap() const { return format == 3 || format == 6; }
  bool Binary() const { return format >= 4; }
  bool Wide() const { return maxValue > 255; }
  // Bytes of one row of a binary file.
  size_t RowBytes() const {
    if (format == 4) return (size_t(width) + 7) / 8;
    return size_t(width) * (Pixmap() ? 3 : 1) * (Wide() ? 2 : 1);
  }
};

// Reads and checks the header; for a binary file it also takes the one white-space byte that
// ends it, so in stands on the first sample.
bool ReadHeader(ByteReader& in, PnmHeader& h, std::string& error) {
  const uint8_t p = in.U8(), digit = in.U8();
  if (!in.Ok() || p != 'P' || digit < '1' || digit > '6') {
    error = "PNM: not a PNM file";
    return false;
  }
  h.format = digit - '0';
  if (!ReadNumber(in, 0x7FFFFFFF, h.width) || !ReadNumber(in, 0x7FFFFFFF, h.height) ||
      (!h.Bitmap() && !ReadNumber(in, kMaxSample, h.maxValue))) {
    error = "PNM: bad header";
    return false;
  }
  if (h.maxValue == 0) {
    error = "PNM: bad maximum sample value";
    return false;
  }
  if (h.width == 0 || h.height == 0) {
    error = "PNM: invalid image size";
    return false;
  }
  if (uint64_t(h.width) * h.height > codec_util::kMaxPixels) {
    error = "PNM: image dimensions too large";
    return false;
  }
  // Exactly one white-space byte ends the header of a binary file.
  if (h.Binary() && !IsSpace(in.U8())) {
    error = "PNM: bad header";
    return false;
  }
  return true;
}

bool CreateImage(const PnmHeader& h, DesignImage& image, std::string& error) {
  if (!codec_util::CreateFrame(image, h.width, h.height, h.Pixmap() ? 24 : 8, "PNM", error))
    return false;
  if (h.Bitmap()) {
    // A set bit is black; the index keeps the file's value.
    image.SetNumColors(2);
    codec_util::SetRgb(image, 0, 255, 255, 255);
    codec_util::SetRgb(image, 1, 0, 0, 0);
  } else if (!h.Pixmap()) {
    codec_util::SetGreyPalette(image, 256);
  }
  return true;
}

// One row of a binary file, RowBytes() long, into the image row it belongs to.
void DecodeBinaryRow(const PnmHeader& h, const uint8_t* src, uint8_t* row) {
  const uint32_t w = h.width;
  if (h.format == 4) {
    for (uint32_t x = 0; x < w; ++x) row[x] = (src[x / 8] >> (7 - x % 8)) & 1;
    return;
  }
  const uint32_t most = h.maxValue;
  auto sample = [&](size_t i) -> uint8_t {
    const uint32_t v = h.Wide() ? uint32_t(src[2 * i]) << 8 | src[2 * i + 1] : src[i];
    return codec_util::ScaleToByte(v > most ? most : v, most);
  };
  if (!h.Pixmap()) {
    for (uint32_t x = 0; x < w; ++x) row[x] = sample(x);
    return;
  }
  for (uint32_t x = 0; x < w; ++x) {
    row[3 * x] = sample(3 * size_t(x) + 2);
    row[3 * x + 1] = sample(3 * size_t(x) + 1);
    row[3 * x + 2] = sample(3 * size_t(x));
  }
}

// The samples of a text file (P1, P2, P3), row by row from the top.
bool ReadTextSamples(ByteReader& in, const PnmHeader& h, DesignImage& image, std::string& error) {
  SampleSource source(in, h.format, h.maxValue);
  const int n = h.Pixmap() ? 3 : 1;
  for (uint32_t r = 0; r < h.height; ++r) {
    uint8_t* row = image.RawRow(int(h.height - 1 - r));
    for (uint32_t x = 0; x < h.width; ++x) {
      uint32_t v[3] = {0, 0, 0};
      for (int c = 0; c < n; ++c) {
        if (!source.Next(v[c])) {
          error = "PNM: bad or missing sample data";
          return false;
        }
      }
      if (h.Bitmap()) {
        row[x] = uint8_t(v[0]);
      } else if (h.Pixmap()) {
        row[3 * x] = codec_util::ScaleToByte(v[2], h.maxValue);
        row[3 * x + 1] = codec_util::ScaleToByte(v[1], h.maxValue);
        row[3 * x + 2] = codec_util::ScaleToByte(v[0], h.maxValue);
      } else {
        row[x] = codec_util::ScaleToByte(v[0], h.maxValue);
      }
    }
  }
  return true;
}

class PnmFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypePnm; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    PnmHeader h;
    if (!ReadHeader(in, h, error)) return false;
    const uint64_t samples = uint64_t(h.width) * h.height * (h.Pixmap() ? 3 : 1);
    // Text samples take at least a character each; binary ones their exact size.
    const uint64_t need = h.Binary() ? uint64_t(h.RowBytes()) * h.height : samples;
    if (in.Remaining() < need) {
      error = "PNM: file is truncated (image data)";
      return false;
    }
    DesignImage image;
    if (!CreateImage(h, image, error)) return false;
    if (h.Binary()) {
      for (uint32_t r = 0; r < h.height; ++r)
        DecodeBinaryRow(h, in.Take(h.RowBytes()), image.RawRow(int(h.height - 1 - r)));
    } else if (!ReadTextSamples(in, h, image, error)) {
      return false;
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  // A binary file is read a row at a time straight into the raster, so opening it holds the
  // picture once, not its file beside it as well. Text files, rare and small, are read whole.
  bool ReadFile(std::FILE* file, uint64_t size, std::vector<DesignImage>& frames,
                std::string& error) const override {
    // Comments may make a header long; one past this is read the ordinary way.
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(size, 64 * 1024)));
    if (std::fread(head.data(), 1, head.size(), file) != head.size()) {
      error = "The file could not be read";
      return false;
    }
    ByteReader in(head);
    PnmHeader h;
    const bool whole = head.size() == size;
    if (!ReadHeader(in, h, error)) {
      if (whole || !in.AtEnd()) return false;
    } else if (h.Binary()) {
      if (size - in.Pos() < uint64_t(h.RowBytes()) * h.height) {
        error = "PNM: file is truncated (image data)";
        return false;
      }
      DesignImage image;
      if (!CreateImage(h, image, error)) return false;
      std::vector<uint8_t> line(h.RowBytes());
      if (std::fseek(file, long(in.Pos()), SEEK_SET) != 0) {
        error = "The file could not be read";
        return false;
      }
      for (uint32_t r = 0; r < h.height; ++r) {
        if (std::fread(line.data(), 1, line.size(), file) != line.size()) {
          error = "PNM: file is truncated (image data)";
          return false;
        }
        DecodeBinaryRow(h, line.data(), image.RawRow(int(h.height - 1 - r)));
      }
      frames.clear();
      frames.push_back(std::move(image));
      return true;
    }
    if (whole) return Read(head, frames, error);
    error.clear();
    head = {};
    if (std::fseek(file, 0, SEEK_SET) != 0) {
      error = "The file could not be read";
      return false;
    }
    return ImageCodec::ReadFile(file, size, frames, error);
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
