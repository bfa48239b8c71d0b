// JPEG 2000 through libopenjp2, from and to memory: JP2 files (boxes around a code stream) and
// bare J2K code streams. Both readers recognise either kind by its signature, since files named
// "j2k" are code streams but share the JP2 type. Pictures are read as 24-bit (grey is spread to
// three channels); a design is written through its palette as a 24-bit picture, always
// losslessly, because a rate-limited code stream would shift yarn colours between knots.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/jpeg2000_codec.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

constexpr uint8_t kJp2Signature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kJ2kSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};  // SOC, then SIZ
constexpr OPJ_UINT32 kMaxComponents = 4;
// Every tile has at least one tile-part: a start-of-tile segment and a start-of-data marker.
constexpr uint64_t kMinTileBytes = 14;
constexpr int kMaxResolutions = 6;

// ---- memory streams ---------------------------------------------------------------------

struct MemoryIn {
  const uint8_t* data;
  size_t size, pos;
};

OPJ_SIZE_T ReadFn(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* in = static_cast<MemoryIn*>(user);
  if (in->pos >= in->size) return OPJ_SIZE_T(-1);
  const size_t k = std::min<size_t>(n, in->size - in->pos);
  std::memcpy(buffer, in->data + in->pos, k);
  in->pos += k;
  return k;
}

OPJ_OFF_T SkipInFn(OPJ_OFF_T n, void* user) {
  auto* in = static_cast<MemoryIn*>(user);
  if (n < 0) {
    if (size_t(-n) > in->pos) return -1;
    in->pos -= size_t(-n);
    return n;
  }
  const size_t k = std::min<size_t>(size_t(n), in->size - in->pos);
  in->pos += k;
  return OPJ_OFF_T(k);
}

OPJ_BOOL SeekInFn(OPJ_OFF_T n, void* user) {
  auto* in = static_cast<MemoryIn*>(user);
  if (n < 0 || size_t(n) > in->size) return OPJ_FALSE;
  in->pos = size_t(n);
  return OPJ_TRUE;
}

struct MemoryOut {
  std::vector<uint8_t>* out;
  size_t pos;
};

// The JP2 writer seeks back to fill in box lengths, so writes land at the position, not the end.
OPJ_SIZE_T WriteFn(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* o = static_cast<MemoryOut*>(user);
  if (o->pos + n > o->out->size()) o->out->resize(o->pos + n);
  std::memcpy(o->out->data() + o->pos, buffer, n);
  o->pos += n;
  return n;
}

OPJ_OFF_T SkipOutFn(OPJ_OFF_T n, void* user) {
  auto* o = static_cast<MemoryOut*>(user);
  if (n < 0 && size_t(-n) > o->pos) return -1;
  o->pos = size_t(OPJ_OFF_T(o->pos) + n);
  if (o->pos > o->out->size()) o->out->resize(o->pos);
  return n;
}

OPJ_BOOL SeekOutFn(OPJ_OFF_T n, void* user) {
  auto* o = static_cast<MemoryOut*>(user);
  if (n < 0) return OPJ_FALSE;
  o->pos = size_t(n);
  if (o->pos > o->out->size()) o->out->resize(o->pos);
  return OPJ_TRUE;
}

// ---- library messages ---------------------------------------------------------------------

// The library reports through callbacks; its errors become our error text, nothing is printed.
void CaptureMessage(const char* message, void* user) {
  auto* text = static_cast<std::string*>(user);
  std::string m(message ? message : "");
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  if (m.empty()) return;
  if (!text->empty()) *text += "; ";
  *text += m;
}

void IgnoreMessage(const char*, void*) {}

struct CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

void InstallHandlers(opj_codec_t* codec, std::string* errors) {
  opj_set_error_handler(codec, CaptureMessage, errors);
  opj_set_warning_handler(codec, IgnoreMessage, nullptr);
  opj_set_info_handler(codec, IgnoreMessage, nullptr);
}

std::string Failure(const char* what, const std::string& library) {
  return library.empty() ? std::string("JPEG 2000: ") + what
                         : std::string("JPEG 2000: ") + what + " (" + library + ")";
}

// ---- decoding ---------------------------------------------------------------------------

// One decoded sample as 0..255: signed samples are shifted to unsigned, then scaled by depth.
uint8_t SampleByte(const opj_image_comp_t& c, size_t i) {
  int64_t v = c.data[i];
  if (c.sgnd) v += int64_t(1) << (c.prec - 1);
  const uint64_t maxValue = (uint64_t(1) << c.prec) - 1;
  if (v <= 0) return 0;
  if (uint64_t(v) >= maxValue) return 255;
  return uint8_t((uint64_t(v) * 255 + maxValue / 2) / maxValue);
}

uint8_t Clamp(double v) { return uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); }

bool ComponentsUsable(const opj_image_t& img, OPJ_UINT32 count) {
  for (OPJ_UINT32 c = 0; c < count; ++c) {
    const opj_image_comp_t& comp = img.comps[c];
    if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31) return false;
  }
  return true;
}

bool CopyToFrame(const opj_image_t& img, DesignImage& image, std::string& error) {
  if (img.numcomps < 1 || img.x1 <= img.x0 || img.y1 <= img.y0) {
    error = "JPEG 2000: the decoded image is empty";
    return false;
  }
  const bool color = img.numcomps >= 3;
  const OPJ_UINT32 used = color ? 3 : 1;
  if (!ComponentsUsable(img, used)) {
    error = "JPEG 2000: unsupported component layout";
    return false;
  }
  const int64_t w = img.comps[0].w * int64_t(img.comps[0].dx);
  const int64_t h = img.comps[0].h * int64_t(img.comps[0].dy);
  // The frame takes the full reference grid of the first component.
  const int64_t width = std::min<int64_t>(w, int64_t(img.x1 - img.x0));
  const int64_t height = std::min<int64_t>(h, int64_t(img.y1 - img.y0));
  if (!codec_util::CreateFrame(image, width, height, 24, "JPEG 2000", error)) return false;
  const bool ycc =
      color && (img.color_space == OPJ_CLRSPC_SYCC || img.color_space == OPJ_CLRSPC_EYCC);
  for (int64_t r = 0; r < height; ++r) {
    uint8_t* row = image.RawRow(int(height - 1 - r));
    for (int64_t x = 0; x < width; ++x) {
      uint8_t s[3];
      for (OPJ_UINT32 c = 0; c < used; ++c) {
        const opj_image_comp_t& comp = img.comps[c];
        // Subsampled components are read at the nearest sample.
        const size_t cx = size_t(std::min<int64_t>(x * comp.w / width, comp.w - 1));
        const size_t cy = size_t(std::min<int64_t>(r * comp.h / height, comp.h - 1));
        s[c] = SampleByte(comp, cy * comp.w + cx);
      }
      if (!color) {
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = s[0];
      } else if (ycc) {
        const double y = s[0], cb = s[1] - 128.0, cr = s[2] - 128.0;
        row[3 * x + 2] = Clamp(y + 1.402 * cr);
        row[3 * x + 1] = Clamp(y - 0.344136 * cb - 0.714136 * cr);
        row[3 * x] = Clamp(y + 1.772 * cb);
      } else {
        row[3 * x + 2] = s[0];
        row[3 * x + 1] = s[1];
        row[3 * x] = s[2];
      }
    }
  }
  return true;
}

// The same limits on what the library read, which for a JP2 file includes its boxes.
bool HeaderSizeSane(const opj_image_t& img, uint64_t maxSamples, std::string& error) {
  if (img.numcomps < 1 || img.numcomps > kMaxComponents || img.x1 <= img.x0 || img.y1 <= img.y0) {
    error = "JPEG 2000: unsupported image layout";
    return false;
  }
  const uint64_t pixels = uint64_t(img.x1 - img.x0) * (img.y1 - img.y0);
  if (pixels > codec_util::kMaxPixels || pixels * img.numcomps > maxSamples) {
    error = "JPEG 2000: image dimensions too large";
    return false;
  }
  return true;
}

// The code stream of a JP2 file: the contents of its top-level "jp2c" box.
std::span<const uint8_t> CodeStreamOf(std::span<const uint8_t> file) {
  codec_util::ByteReader in(file);
  while (!in.AtEnd()) {
    const size_t start = in.Pos();
    uint64_t length = in.U32Be();
    const uint32_t type = in.U32Be();
    if (length == 1) length = uint64_t(in.U32Be()) << 32 | in.U32Be();
    if (!in.Ok()) break;
    const size_t header = in.Pos() - start;
    if (length == 0) length = file.size() - start;  // the last box runs to the end
    if (length < header || length > file.size() - start) break;
    if (type == 0x6A703263) return file.subspan(in.Pos(), size_t(length) - header);  // "jp2c"
    in.Seek(start + size_t(length));
  }
  return {};
}

// The library sizes its tables from the main header before we see the image, one entry per
// tile and component, so the header's sizes are checked against the bytes first.
bool CheckCodeStreamHeader(std::span<const uint8_t> stream, uint64_t maxSamples,
                           std::string& error) {
  codec_util::ByteReader in(stream);
  const uint16_t soc = in.U16Be(), siz = in.U16Be();
  in.Skip(4);  // Lsiz, Rsiz
  const uint64_t x1 = in.U32Be(), y1 = in.U32Be(), x0 = in.U32Be(), y0 = in.U32Be();
  const uint64_t tileW = in.U32Be(), tileH = in.U32Be(), tileX0 = in.U32Be(), tileY0 = in.U32Be();
  const uint32_t components = in.U16Be();
  if (!in.Ok() || soc != 0xFF4F || siz != 0xFF51) {
    error = "JPEG 2000: bad code stream header";
    return false;
  }
  if (x1 <= x0 || y1 <= y0 || tileW == 0 || tileH == 0 || tileX0 > x0 || tileY0 > y0 ||
      components == 0) {
    error = "JPEG 2000: invalid image size";
    return false;
  }
  if (components > kMaxComponents) {
    error = "JPEG 2000: unsupported number of components";
    return false;
  }
  const uint64_t pixels = (x1 - x0) * (y1 - y0);
  const uint64_t samples = pixels * components;
  const uint64_t tiles = ((x1 - tileX0 + tileW - 1) / tileW) * ((y1 - tileY0 + tileH - 1) / tileH);
  // A blank design codes to a few hundred bytes whatever its size, so the pixel count cannot
  // be weighed against the file's length; the number of tiles can.
  if (pixels > codec_util::kMaxPixels || samples > maxSamples) {
    error = "JPEG 2000: image dimensions too large";
    return false;
  }
  if (tiles > stream.size() / kMinTileBytes) {
    error = "JPEG 2000: more tiles than the file can hold";
    return false;
  }
  return true;
}

bool Decode(std::span<const uint8_t> bytes, uint64_t maxSamples, std::vector<DesignImage>& frames,
            std::string& error) {
  OPJ_CODEC_FORMAT format;
  if (bytes.size() >= sizeof(kJp2Signature) &&
      std::memcmp(bytes.data(), kJp2Signature, sizeof(kJp2Signature)) == 0) {
    format = OPJ_CODEC_JP2;
  } else if (bytes.size() >= sizeof(kJ2kSignature) &&
             std::memcmp(bytes.data(), kJ2kSignature, sizeof(kJ2kSignature)) == 0) {
    format = OPJ_CODEC_J2K;
  } else {
    error = bytes.empty() ? "JPEG 2000: file is empty" : "JPEG 2000: not a JPEG 2000 file";
    return false;
  }

  const auto codeStream = format == OPJ_CODEC_JP2 ? CodeStreamOf(bytes) : bytes;
  if (!CheckCodeStreamHeader(codeStream, maxSamples, error)) return false;

  std::string library;
  CodecPtr codec(opj_create_decompress(format));
  if (!codec) {
    error = "JPEG 2000: cannot create a decoder";
    return false;
  }
  InstallHandlers(codec.get(), &library);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) {
    error = Failure("cannot set up the decoder", library);
    return false;
  }
  // A cut-off code stream would otherwise decode with blank tiles: a design missing knots.
  opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);

  MemoryIn in{bytes.data(), bytes.size(), 0};
  StreamPtr stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
  if (!stream) {
    error = "JPEG 2000: cannot create a stream";
    return false;
  }
  opj_stream_set_user_data(stream.get(), &in, nullptr);
  opj_stream_set_user_data_length(stream.get(), bytes.size());
  opj_stream_set_read_function(stream.get(), ReadFn);
  opj_stream_set_skip_function(stream.get(), SkipInFn);
  opj_stream_set_seek_function(stream.get(), SeekInFn);

  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw)) {
    opj_image_destroy(raw);
    error = Failure("bad header", library);
    return false;
  }
  ImagePtr img(raw);
  if (!HeaderSizeSane(*img, maxSamples, error)) return false;
  if (!opj_decode(codec.get(), stream.get(), img.get()) ||
      !opj_end_decompress(codec.get(), stream.get())) {
    error = Failure("cannot decode the image", library);
    return false;
  }
  DesignImage image;
  if (!CopyToFrame(*img, image, error)) return false;
  frames.clear();
  frames.push_back(std::move(image));
  return true;
}

// ---- encoding ---------------------------------------------------------------------------

bool Encode(const DesignImage& image, OPJ_CODEC_FORMAT format, std::vector<uint8_t>& out,
            std::string& error) {
  if (!codec_util::CheckWritable(image, "JPEG 2000", error)) return false;
  const OPJ_UINT32 w = OPJ_UINT32(image.GetWidth()), h = OPJ_UINT32(image.GetHeight());

  opj_image_cmptparm_t parts[3];
  std::memset(parts, 0, sizeof(parts));
  for (auto& p : parts) {
    p.dx = p.dy = 1;
    p.w = w;
    p.h = h;
    p.prec = 8;
    p.sgnd = 0;
  }
  ImagePtr img(opj_image_create(3, parts, OPJ_CLRSPC_SRGB));
  if (!img) {
    error = "JPEG 2000: cannot allocate the image";
    return false;
  }
  img->x0 = img->y0 = 0;
  img->x1 = w;
  img->y1 = h;
  for (OPJ_UINT32 r = 0; r < h; ++r) {
    const uint8_t* row = image.RawRow(int(h - 1 - r));
    for (OPJ_UINT32 x = 0; x < w; ++x) {
      uint8_t bgr[3];
      codec_util::PixelBgr(image, row, int(x), bgr);
      const size_t i = size_t(r) * w + x;
      img->comps[0].data[i] = bgr[2];
      img->comps[1].data[i] = bgr[1];
      img->comps[2].data[i] = bgr[0];
    }
  }

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;  // no rate limit: lossless with the reversible wavelet
  parameters.cp_disto_alloc = 1;
  parameters.irreversible = 0;
  parameters.tcp_mct = 1;
  // Each resolution level halves the image; a small design cannot take the default six.
  int levels = 1;
  while (levels < kMaxResolutions && (OPJ_UINT32(1) << levels) <= std::min(w, h)) ++levels;
  parameters.numresolution = levels;

  std::string library;
  CodecPtr codec(opj_create_compress(format));
  if (!codec) {
    error = "JPEG 2000: cannot create an encoder";
    return false;
  }
  InstallHandlers(codec.get(), &library);
  if (!opj_setup_encoder(codec.get(), &parameters, img.get())) {
    error = Failure("cannot set up the encoder", library);
    return false;
  }
  out.clear();
  MemoryOut sink{&out, 0};
  StreamPtr stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
  if (!stream) {
    error = "JPEG 2000: cannot create a stream";
    return false;
  }
  opj_stream_set_user_data(stream.get(), &sink, nullptr);
  opj_stream_set_write_function(stream.get(), WriteFn);
  opj_stream_set_skip_function(stream.get(), SkipOutFn);
  opj_stream_set_seek_function(stream.get(), SeekOutFn);
  if (!opj_start_compress(codec.get(), img.get(), stream.get()) ||
      !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
    out.clear();
    error = Failure("cannot encode the image", library);
    return false;
  }
  return true;
}

class Jpeg2000Format final : public ImageCodec {
 public:
  Jpeg2000Format(int type, uint64_t maxSamples)
      : type_(type),
        writeFormat_(type == kTypeJpc ? OPJ_CODEC_J2K : OPJ_CODEC_JP2),
        maxSamples_(maxSamples) {}
  int Type() const override { return type_; }
  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    return Decode(bytes, maxSamples_, frames, error);
  }
  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    return Encode(image, writeFormat_, out, error);
  }

 private:
  int type_;
  OPJ_CODEC_FORMAT writeFormat_;
  uint64_t maxSamples_;
};

}  // namespace

std::unique_ptr<ImageCodec> MakeJpeg2000Codec(int type, uint64_t maxSamples) {
  return std::make_unique<Jpeg2000Format>(type, maxSamples);
}

const ImageCodec& Jp2Codec() {
  static const Jpeg2000Format codec(kTypeJp2, kJpeg2000MaxSamples);
  return codec;
}

const ImageCodec& JpcCodec() {
  static const Jpeg2000Format codec(kTypeJpc, kJpeg2000MaxSamples);
  return codec;
}

}  // namespace nilgo
