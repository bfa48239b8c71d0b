/*
 * Maps a type id to its codec and runs the whole job of loading or saving an image around it. The
 * loads look the codec up first, then decode from memory or from an open file, and accept the
 * result only if the codec succeeded and delivered at least one frame. Saving goes the other way:
 * the image is encoded into a byte buffer, and the finished buffer is handed to the atomic file
 * writer. When a step fails, the frames or encoded bytes gathered so far are dropped, so callers
 * see either a full result or an empty one.
 */
#include "core/imaging/codecs/codec_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <array>

#include "core/util/atomic_file.h"

namespace nilgo {

namespace {

struct CodecEntry {
  int type;
  const ImageCodec& (*codec)();
};

// Holds factory functions rather than codec objects, so the table can be a compile-time constant
// and a factory runs only when its type is asked for. A type without an entry is refused by
// loading and by encoding alike.
constexpr std::array kCodecs{
    CodecEntry{kTypeBmp, BmpCodec},   CodecEntry{kTypeGif, GifCodec},
    CodecEntry{kTypeJpeg, JpegCodec}, CodecEntry{kTypePng, PngCodec},
    CodecEntry{kTypeIco, IcoCodec},   CodecEntry{kTypeTiff, TiffCodec},
    CodecEntry{kTypeTga, TgaCodec},   CodecEntry{kTypePcx, PcxCodec},
    CodecEntry{kTypeWbmp, WbmpCodec}, CodecEntry{kTypeJp2, Jp2Codec},
    CodecEntry{kTypeJpc, JpcCodec},   CodecEntry{kTypePgx, PgxCodec},
    CodecEntry{kTypePnm, PnmCodec},   CodecEntry{kTypeRas, RasCodec},
    CodecEntry{kTypeSka, SkaCodec},   CodecEntry{kTypeWmf, WmfCodec},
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
  // Codecs append to frames, so a multi-frame file that fails halfway can leave its earlier frames
  // behind; they are cleared here.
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

// Files beyond this are refused rather than read: no design or picture comes near it.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 31;

bool ImageCodec::ReadFile(std::FILE* file, uint64_t size, std::vector<DesignImage>& frames,
                          std::string& error) const {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Exactly size bytes are expected from the current position, so a file that became shorter after
  // it was measured fails here instead of being decoded with a zero-filled tail.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    error = "The file could not be read";
    return false;
  }
  return Read(bytes, frames, error);
}

bool LoadImageFile(const std::string& path, int type, std::vector<DesignImage>& frames,
                   std::string& error) {
  frames.clear();
  const ImageCodec* codec = CodecForType(type);
  if (codec == nullptr) {
    error = kUnsupportedFormatError;
    return false;
  }
  // Only a regular file is read: a pipe or a device would block or never end.
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
  // On success the stream owns the descriptor and fclose releases both; only when fdopen fails
  // must fd be closed by hand.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    error = "The file could not be opened: " + path;
    return false;
  }
  struct stat info {};
  // The size is taken from the open descriptor, not from the path, so it belongs to the file being
  // read. A failed fstat counts as size 0 and ends in the refusal below.
  const uint64_t size = ::fstat(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
  if (size > kMaxFileBytes || size == 0) {
    std::fclose(file);
    error = size == 0 ? "The file is empty" : "The file is too large";
    return false;
  }
  const bool ok = codec->ReadFile(file, size, frames, error);
  std::fclose(file);
  if (!ok) {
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

bool EncodeImage(const DesignImage& image, int type, const WriteOptions& options,
                 std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  const ImageCodec* codec = CodecForType(type);
  if (codec == nullptr || !codec->CanWrite()) {
    error = kNoEncoderError;
    return false;
  }
  // Checked before the codec runs, so Write is not called with an image that has no raster.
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
