// PNG through libpng, reading from and writing to memory. libpng reports errors by longjmp, so
// every libpng call runs inside one function that holds no object with a destructor; what must
// outlive a jump (the image, the error text) belongs to the caller.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/raster_rows.h"

namespace nilgo {

namespace {

constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
// Deflate cannot expand data by more than about 1032:1, so an image whose raw rows exceed this
// multiple of the file size cannot be complete, and is refused before its raster is allocated.
constexpr uint64_t kMaxInflateRatio = 1040;

struct PngJob {
  std::span<const uint8_t> input;
  size_t readPos = 0;
  std::FILE* file = nullptr;  // read from here instead of input when set
  uint64_t inputSize = 0;
  std::vector<uint8_t>* output = nullptr;
  char message[256] = "";
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp text) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", text);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A chunk header may claim up to 2 GB, and libpng allocates and clears that much for a text
// or an unknown chunk before it reads a byte of it (its own limit only warns). The chunk list is
// walked first, and a chunk that claims more than the rest of the file is refused.
bool ChunksFitTheFile(const PngJob& job) {
  uint64_t pos = 8;  // after the signature
  uint8_t header[8];
  bool fits = true;
  while (pos + 12 <= job.inputSize) {
    if (job.file != nullptr) {
      if (std::fseek(job.file, long(pos), SEEK_SET) != 0 ||
          std::fread(header, 1, sizeof header, job.file) != sizeof header)
        break;
    } else {
      std::memcpy(header, job.input.data() + pos, sizeof header);
    }
    const uint64_t length = uint64_t(header[0]) << 24 | uint64_t(header[1]) << 16 |
                            uint64_t(header[2]) << 8 | header[3];
    if (length > job.inputSize - pos - 12) {
      fits = false;
      break;
    }
    pos += 12 + length;
    if (std::memcmp(header + 4, "IEND", 4) == 0) break;
  }
  if (job.file != nullptr && std::fseek(job.file, 0, SEEK_SET) != 0) return false;
  return fits;
}

void ReadFromMemory(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (job->file != nullptr) {
    if (std::fread(data, 1, length, job->file) != length) png_error(png, "PNG file is truncated");
    return;
  }
  if (length > job->input.size() - job->readPos) png_error(png, "PNG file is truncated");
  std::memcpy(data, job->input.data() + job->readPos, length);
  job->readPos += length;
}

void WriteToMemory(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  job->output->insert(job->output->end(), data, data + length);
}

void FlushMemory(png_structp) {}

int DotsPerMetre(png_uint_32 value) { return int(std::min<png_uint_32>(value, 0x7FFFFFFF)); }

// Returns false with job.message set. No C++ object lives in this frame.
bool DecodePng(PngJob& job, png_structp png, png_infop info, DesignImage& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &job, ReadFromMemory);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  const uint64_t channels = png_get_channels(png, info);
  const uint64_t rawRow = 1 + (uint64_t(width) * channels * uint64_t(depth) + 7) / 8;
  if (uint64_t(width) * height > kMaxPixels ||
      rawRow * height > kMaxInflateRatio * job.inputSize + 65536) {
    png_error(png, "PNG image is too large for its file");
  }

  const bool indexed = colorType == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    png_set_packing(png);  // 1, 2 and 4-bit indexes to one byte each; transparency is dropped
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * (indexed ? 1 : 3)) {
    png_error(png, "Unsupported PNG pixel layout");
  }
  if (!image.Create(int(width), int(height), indexed ? 8 : 24)) {
    png_error(png, "PNG image cannot be held in memory");
  }
  if (indexed) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) == 0) count = 0;
    image.SetNumColors(count);
    for (int i = 0; i < count; ++i) {
      image.SetPaletteColor(i, RgbQuad{palette[i].blue, palette[i].green, palette[i].red, 0});
    }
  }
  png_uint_32 xppu = 0, yppu = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &xppu, &yppu, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
    image.SetXDPM(DotsPerMetre(xppu));
    image.SetYDPM(DotsPerMetre(yppu));
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 r = 0; r < height; ++r) {
      png_read_row(png, image.RawRow(codec_rows::RowFromTop(image, int(r))), nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// Writes rows straight from the image; an 8-bit image's palette must cover every index used
// (PNG forbids indexes past the palette), so it reaches at least the largest index.
bool EncodePng(PngJob& job, png_structp png, png_infop info, const DesignImage& image,
               png_colorp palette) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &job, WriteToMemory, FlushMemory);
  const bool indexed = image.IsIndexed();
  const int width = image.GetWidth(), height = image.GetHeight();
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    const int count = std::max(image.GetNumColors(), codec_rows::MaxIndexUsed(image) + 1);
    for (int i = 0; i < count; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      palette[i] = png_color{q.red, q.green, q.blue};
    }
    png_set_PLTE(png, info, palette, count);
  }
  png_set_pHYs(png, info, png_uint_32(image.GetXDPM()), png_uint_32(image.GetYDPM()),
               PNG_RESOLUTION_METER);
  png_write_info(png, info);
  if (!indexed) png_set_bgr(png);
  for (int r = 0; r < height; ++r) {
    png_write_row(png, image.RawRow(codec_rows::RowFromTop(image, r)));
  }
  png_write_end(png, info);
  return true;
}

class PngCodecImpl final : public ImageCodec {
 public:
  int Type() const override { return kTypePng; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
      error = "Not a PNG file";
      return false;
    }
    PngJob job;
    job.input = bytes;
    job.inputSize = bytes.size();
    return Decode(job, frames, error);
  }

  bool ReadFile(std::FILE* file, uint64_t size, std::vector<DesignImage>& frames,
                std::string& error) const override {
    uint8_t signature[8];
    if (size < 8 || std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0 ||
        std::fseek(file, 0, SEEK_SET) != 0) {
      error = "Not a PNG file";
      return false;
    }
    PngJob job;
    job.file = file;
    job.inputSize = size;
    return Decode(job, frames, error);
  }

 private:
  static bool Decode(PngJob& job, std::vector<DesignImage>& frames, std::string& error) {
    if (!ChunksFitTheFile(job)) {
      error = "PNG file is truncated: a chunk runs past the end of the file";
      return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
      png_destroy_read_struct(&png, nullptr, nullptr);
      error = "PNG: out of memory";
      return false;
    }
    DesignImage image;
    const bool ok = DecodePng(job, png, info, image);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
      error = job.message[0] ? job.message : "PNG file is damaged";
      if (error.rfind("PNG", 0) != 0) error = "PNG file is damaged: " + error;
      return false;
    }
    frames.push_back(std::move(image));
    return true;
  }

 public:
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (image.GetBpp() != 8 && image.GetBpp() != 24) {
      error = "PNG: only 8-bit and 24-bit images can be written";
      return false;
    }
    PngJob job;
    job.output = &out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
      png_destroy_write_struct(&png, nullptr);
      error = "PNG: out of memory";
      return false;
    }
    std::vector<png_color> palette(kPaletteSize);
    out.clear();
    const bool ok = EncodePng(job, png, info, image, palette.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
      error = std::string("PNG: ") + (job.message[0] ? job.message : "the image could not be written");
      return false;
    }
    return true;
  }
};

}  // namespace

const ImageCodec& PngCodec() {
  static const PngCodecImpl codec;
  return codec;
}

}  // namespace nilgo
