#include "imaging/codecs/codec_registry.h"

#include <array>

#include "util/atomic_file.h"

namespace nilgo {

namespace {

struct CodecEntry {
  int type;
  const ImageCodec& (*codec)();
};

constexpr std::array kCodecs{
    CodecEntry{kTypeBmp, BmpCodec},   CodecEntry{kTypeGif, GifCodec},
    CodecEntry{kTypeJpeg, JpegCodec}, CodecEntry{kTypePng, PngCodec},
    CodecEntry{kTypeIco, IcoCodec},   CodecEntry{kTypeTiff, TiffCodec},
    CodecEntry{kTypeTga, TgaCodec},   CodecEntry{kTypePcx, PcxCodec},
    CodecEntry{kTypeWbmp, WbmpCodec}, CodecEntry{kTypeJp2, Jp2Codec},
    CodecEntry{kTypeJpc, JpcCodec},   CodecEntry{kTypePgx, PgxCodec},
    CodecEntry{kTypePnm, PnmCodec},   CodecEntry{kTypeRas, RasCodec},
    CodecEntry{kTypeSka, SkaCodec},
};

}  // namespace

const ImageCodec* CodecForType(int type) {
  for (const CodecEntry& entry : kCodecs) {
    if (entry.type == type) return &entry.codec();
  }
  return nullptr;
}

bool DecodeImage(std::span<const uint8_t> bytes, int type, std::vector<DesignImage>& frames,
                 std::string& error) {
  frames.clear();
  const ImageCodec* codec = CodecForType(type);
  if (codec == nullptr) {
    error = kUnsupportedFormatError;
    return false;
  }
  if (bytes.empty()) {
    error = "The file is empty";
    return false;
  }
  if (!codec->Read(bytes, frames, error)) {
    frames.clear();
    if (error.empty()) error = "The file could not be read";
    return false;
  }
  if (frames.empty()) {
    error = "The file holds no image";
    return false;
  }
  return true;
}

bool LoadImageFile(const std::string& path, int type, std::vector<DesignImage>& frames,
                   std::string& error) {
  frames.clear();
  if (CodecForType(type) == nullptr) {
    error = kUnsupportedFormatError;
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  return DecodeImage(bytes, type, frames, error);
}

bool EncodeImage(const DesignImage& image, int type, const WriteOptions& options,
                 std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  const ImageCodec* codec = CodecForType(type);
  if (codec == nullptr || !codec->CanWrite()) {
    error = kNoEncoderError;
    return false;
  }
  if (!image.IsValid()) {
    error = "Encode: the image is empty";
    return false;
  }
  if (!codec->Write(image, options, out, error)) {
    out.clear();
    if (error.empty()) error = "Encode: the image could not be written";
    return false;
  }
  return true;
}

bool SaveImageFile(const std::string& path, int type, const DesignImage& image,
                   const WriteOptions& options, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!EncodeImage(image, type, options, bytes, error)) return false;
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace nilgo
