// Windows metafiles (type 10), drawn by libwmf at their own size onto white. The type's
// extensions also name enhanced metafiles, which libwmf does not read: those are refused with a
// text that names them. Metafiles are pictures to paste or sample, so nothing is written.
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/small_codec_util.h"

// libwmf defines short macros (U8, U16, ...) that would break the headers above, so it comes
// after them.
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace nilgo {

namespace {

// The size a metafile is drawn at, in dots per inch: the screen's customary resolution.
constexpr double kWmfDotsPerInch = 96;
// A metafile may claim any size; drawing one costs four bytes a pixel twice over, so pictures
// past this many pixels are refused instead of drawn.
constexpr uint64_t kMaxWmfPixels = uint64_t(1) << 25;

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// An enhanced metafile opens with its header record (type 1) and carries " EMF" at byte 40.
bool IsEnhancedMetafile(std::span<const uint8_t> b) {
  return b.size() >= 44 && Le32(b, 0) == 1 && b[40] == ' ' && b[41] == 'E' && b[42] == 'M' &&
         b[43] == 'F';
}

// A Windows metafile starts with the placeable header's key or with the standard header:
// type 1 or 2 and a header of nine 16-bit words.
bool IsWindowsMetafile(std::span<const uint8_t> b) {
  if (b.size() >= 4 && Le32(b, 0) == 0x9AC6CDD7u) return true;
  return b.size() >= 18 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0;
}

// Owns one libwmf session.
class WmfSession {
 public:
  WmfSession() {
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    ok_ = wmf_api_create(&api_, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL, &options) ==
          wmf_E_None;
  }
  ~WmfSession() {
    if (!api_) return;
    if (open_) wmf_mem_close(api_);
    wmf_api_destroy(api_);
  }
  WmfSession(const WmfSession&) = delete;
  WmfSession& operator=(const WmfSession&) = delete;

  bool Open(std::span<const uint8_t> bytes) {
    if (!ok_) return false;
    // libwmf reads but takes a non-const buffer.
    open_ = wmf_mem_open(api_, const_cast<unsigned char*>(bytes.data()), long(bytes.size())) ==
            wmf_E_None;
    return open_;
  }
  wmfAPI* Api() const { return api_; }

 private:
  wmfAPI* api_ = nullptr;
  bool ok_ = false;
  bool open_ = false;
};

class WmfFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeWmf; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    if (IsEnhancedMetafile(bytes)) {
      error = "EMF: enhanced metafiles cannot be opened; save the picture as WMF, PNG or BMP";
      return false;
    }
    if (!IsWindowsMetafile(bytes)) {
      error = "WMF: not a Windows metafile";
      return false;
    }
    WmfSession session;
    if (!session.Open(bytes)) {
      error = "WMF: the metafile could not be read";
      return false;
    }
    wmfAPI* api = session.Api();
    wmfD_Rect box{};
    unsigned int width = 0, height = 0;
    if (wmf_scan(api, 0, &box) != wmf_E_None ||
        wmf_display_size(api, &width, &height, kWmfDotsPerInch, kWmfDotsPerInch) != wmf_E_None) {
      error = "WMF: the metafile is damaged";
      return false;
    }
    if (width == 0 || height == 0 || uint64_t(width) * height > kMaxWmfPixels) {
      error = "WMF: image dimensions too large";
      return false;
    }
    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    device->bbox = box;
    device->width = width;
    device->height = height;
    if (wmf_play(api, 0, &box) != wmf_E_None || device->gd_image == nullptr) {
      error = "WMF: the metafile could not be drawn";
      return false;
    }
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    DesignImage image;
    if (!pixels || !codec_util::CreateFrame(image, width, height, 24, "WMF", error)) {
      if (error.empty()) error = "WMF: the metafile could not be drawn";
      return false;
    }
    // The drawing's pixels are 0x7F-scaled transparency over R, G, B, top row first; what the
    // metafile leaves transparent shows the white it is laid on.
    for (unsigned int row = 0; row < height; ++row) {
      uint8_t* out = image.RawRow(int(height - 1 - row));
      for (unsigned int x = 0; x < width; ++x) {
        const uint32_t p = uint32_t(pixels[size_t(row) * width + x]);
        const uint32_t clear = (p >> 24) & 0x7F;
        auto over = [&](uint32_t c) { return uint8_t((c * (127 - clear) + 255 * clear) / 127); };
        out[3 * x] = over(p & 0xFF);
        out[3 * x + 1] = over((p >> 8) & 0xFF);
        out[3 * x + 2] = over((p >> 16) & 0xFF);
      }
    }
    frames.push_back(std::move(image));
    return true;
  }

  bool CanWrite() const override { return false; }
  bool Write(const DesignImage&, const WriteOptions&, std::vector<uint8_t>&,
             std::string& error) const override {
    error = kNoEncoderError;
    return false;
  }
};

}  // namespace

const ImageCodec& WmfCodec() {
  static const WmfFormat codec;
  return codec;
}

}  // namespace nilgo
