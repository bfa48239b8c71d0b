// JPEG through libjpeg, from and to memory. libjpeg reports fatal errors through error_exit,
// which here jumps back to the one function that makes the library calls; that function holds
// no object with a destructor, and what must survive the jump belongs to its caller.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/raster_rows.h"

namespace nilgo {

namespace {

// A quarter of a billion pixels stops absurd headers outright.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
// Sequential Huffman data spends at least two bits on every 8 x 8 block, some 256 pixels a
// byte; progressive end-of-band runs and arithmetic coding squeeze flat areas further, but a
// header that claims more than a few thousand pixels for each byte of the file describes
// blocks that are not there, and the decoder would still allocate all of them (a progressive
// file keeps every coefficient of the image). Such a file is refused before any allocation.
constexpr uint64_t kMaxPixelsPerByte = 4096;
constexpr uint64_t kSmallPictureAllowance = uint64_t(1) << 22;
constexpr double kMetresPerInch = 0.0254;

struct JpegErrorTrap {
  jpeg_error_mgr manager;  // first, so the library's pointer is also ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, trap->message);
  std::longjmp(trap->jump, 1);
}

// Warnings are silent, except that data ending early is an error: the library would fill
// the rest of the picture with grey and report success.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
    std::snprintf(trap->message, sizeof trap->message, "JPEG file is truncated");
    std::longjmp(trap->jump, 1);
  }
}

int DensityToDotsPerMetre(int unit, int density) {
  if (density <= 0) return 0;
  if (unit == 1) return int(std::lround(density / kMetresPerInch));
  if (unit == 2) return density * 100;
  return 0;  // no unit: an aspect ratio only
}

// CMYK as Adobe writes it (inverted) or plain, to blue, green, red.
void CmykRowToBgr(const uint8_t* cmyk, int width, bool inverted, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[3 * x] = uint8_t(y * k / 255);
    out[3 * x + 1] = uint8_t(m * k / 255);
    out[3 * x + 2] = uint8_t(c * k / 255);
  }
}

// Reads from memory, or from file when it is set.
bool DecodeJpeg(jpeg_decompress_struct& cinfo, JpegErrorTrap& trap,
                std::span<const uint8_t> bytes, std::FILE* file, uint64_t fileSize,
                DesignImage& image) {
  if (setjmp(trap.jump)) return false;
  jpeg_create_decompress(&cinfo);
  if (file != nullptr)
    jpeg_stdio_src(&cinfo, file);
  else
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  const uint64_t pixels = uint64_t(cinfo.image_width) * cinfo.image_height;
  if (pixels > kMaxPixels) {
    std::snprintf(trap.message, sizeof trap.message, "JPEG image is too large");
    return false;
  }
  if (pixels > kMaxPixelsPerByte * fileSize + kSmallPictureAllowance) {
    std::snprintf(trap.message, sizeof trap.message, "JPEG image is too large for its file");
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const int width = int(cinfo.output_width), height = int(cinfo.output_height);
  if (!image.Create(width, height, 24)) {
    std::snprintf(trap.message, sizeof trap.message, "JPEG image cannot be held in memory");
    return false;
  }
  const int xdpm = DensityToDotsPerMetre(cinfo.density_unit, cinfo.X_density);
  const int ydpm = DensityToDotsPerMetre(cinfo.density_unit, cinfo.Y_density);
  if (xdpm > 0 && ydpm > 0) {
    image.SetXDPM(xdpm);
    image.SetYDPM(ydpm);
  }
  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                        JDIMENSION(width) * 4, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* row = image.RawRow(codec_rows::RowFromTop(image, int(cinfo.output_scanline)));
    JSAMPROW target = cmyk ? cmykRow[0] : row;
    jpeg_read_scanlines(&cinfo, &target, 1);
    if (cmyk) CmykRowToBgr(cmykRow[0], width, cinfo.saw_Adobe_marker, row);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// The density goes out in dots per inch, which keeps a knots-per-metre value within one
// knot per 40 metres after the round trip; the spare row buffer is the caller's.
bool EncodeJpeg(jpeg_compress_struct& cinfo, JpegErrorTrap& trap, const DesignImage& image,
                int quality, unsigned char** buffer, unsigned long* size, uint8_t* bgrRow) {
  if (setjmp(trap.jump)) return false;
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = JDIMENSION(image.GetWidth());
  cinfo.image_height = JDIMENSION(image.GetHeight());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 0, 100), TRUE);
  cinfo.write_JFIF_header = TRUE;
  cinfo.density_unit = 1;
  cinfo.X_density = UINT16(std::clamp<long>(std::lround(image.GetXDPM() * kMetresPerInch), 1, 65535));
  cinfo.Y_density = UINT16(std::clamp<long>(std::lround(image.GetYDPM() * kMetresPerInch), 1, 65535));
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = codec_rows::RowFromTop(image, int(cinfo.next_scanline));
    codec_rows::RowAsBgr(image, y, bgrRow);
    JSAMPROW row = bgrRow;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

class JpegCodecImpl final : public ImageCodec {
 public:
  int Type() const override { return kTypeJpeg; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
      error = "Not a JPEG file";
      return false;
    }
    return Decode(bytes, nullptr, bytes.size(), frames, error);
  }

  bool ReadFile(std::FILE* file, uint64_t size, std::vector<DesignImage>& frames,
                std::string& error) const override {
    uint8_t signature[3];
    if (size < 3 || std::fread(signature, 1, 3, file) != 3 || signature[0] != 0xFF ||
        signature[1] != 0xD8 || std::fseek(file, 0, SEEK_SET) != 0) {
      error = "Not a JPEG file";
      return false;
    }
    return Decode({}, file, size, frames, error);
  }

 private:
  static bool Decode(std::span<const uint8_t> bytes, std::FILE* file, uint64_t fileSize,
                     std::vector<DesignImage>& frames, std::string& error) {
    jpeg_decompress_struct cinfo{};
    JpegErrorTrap trap{};
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    trap.manager.emit_message = OnJpegMessage;
    DesignImage image;
    const bool ok = DecodeJpeg(cinfo, trap, bytes, file, fileSize, image);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
      error = trap.message;
      if (error.rfind("JPEG", 0) != 0) error = "JPEG file is damaged: " + error;
      return false;
    }
    frames.push_back(std::move(image));
    return true;
  }

 public:
  // 8-bit images are written through their palette, as JPEG holds only true colour.
  bool Write(const DesignImage& image, const WriteOptions& options, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (image.GetBpp() != 8 && image.GetBpp() != 24) {
      error = "JPEG: only 8-bit and 24-bit images can be written";
      return false;
    }
    if (image.GetWidth() > 65500 || image.GetHeight() > 65500) {
      error = "JPEG: the image is too large for a JPEG file";
      return false;
    }
    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap{};
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    trap.manager.emit_message = OnJpegMessage;
    std::vector<uint8_t> bgrRow(size_t(image.GetWidth()) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok =
        EncodeJpeg(cinfo, trap, image, options.jpegQuality, &buffer, &size, bgrRow.data());
    jpeg_destroy_compress(&cinfo);
    if (ok && buffer != nullptr) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) {
      error = std::string("JPEG: ") + trap.message;
      return false;
    }
    return true;
  }
};

}  // namespace

const ImageCodec& JpegCodec() {
  static const JpegCodecImpl codec;
  return codec;
}

}  // namespace nilgo
