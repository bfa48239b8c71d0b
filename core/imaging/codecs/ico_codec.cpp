// Windows icons and cursors: a directory of images, each a device-independent bitmap (colour
// bits followed by a 1-bit transparency mask) or an embedded PNG. The largest image of the
// directory is read; 1, 4 and 8-bit images keep their palette (reserved bytes included, as in
// BMP), 24 and 32-bit ones become 24-bit pictures; dib.h reads and writes the bitmap. A knot
// has no transparency, so the mask and the alpha channel are skipped. Writing makes a one-image
// icon with an opaque mask.
#include <cstring>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/dib.h"
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;

constexpr size_t kDirHeaderSize = 6;
constexpr size_t kDirEntrySize = 16;
constexpr int kMaxIconSide = 256;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct DirEntry {
  int width, height, bitCount;
  uint32_t size, offset;
};

// Picks the entry with the most pixels, then the deepest colour; entries whose data lies
// outside the file are passed over.
bool PickEntry(ByteReader& in, int count, DirEntry& best, std::string& error) {
  bool found = false;
  for (int i = 0; i < count; ++i) {
    DirEntry e{};
    e.width = in.U8();
    e.height = in.U8();
    in.Skip(4);  // colour count, reserved, planes or hot spot x
    e.bitCount = in.U16Le();
    e.size = in.U32Le();
    e.offset = in.U32Le();
    if (!in.Ok()) {
      error = "ICO: file is truncated (directory)";
      return false;
    }
    if (e.width == 0) e.width = kMaxIconSide;
    if (e.height == 0) e.height = kMaxIconSide;
    if (e.offset >= in.Size() || e.size > in.Size() - e.offset || e.size == 0) continue;
    const int64_t area = int64_t(e.width) * e.height;
    const int64_t bestArea = int64_t(best.width) * best.height;
    if (!found || area > bestArea || (area == bestArea && e.bitCount > best.bitCount)) {
      best = e;
      found = true;
    }
  }
  if (!found) error = "ICO: no image data in the file";
  return found;
}

class IcoFormat final : public ImageCodec {
 public:
  int Type() const override { return kTypeIco; }

  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    ByteReader in(bytes);
    const uint16_t reserved = in.U16Le(), kind = in.U16Le(), count = in.U16Le();
    if (!in.Ok()) {
      error = "ICO: file is too short for a header";
      return false;
    }
    if (reserved != 0 || (kind != 1 && kind != 2)) {
      error = "ICO: not an icon or cursor file";
      return false;
    }
    if (count == 0) {
      error = "ICO: the file holds no images";
      return false;
    }
    DirEntry entry{};
    if (!PickEntry(in, count, entry, error)) return false;
    const auto data = bytes.subspan(entry.offset, entry.size);
    if (data.size() >= sizeof(kPngSignature) &&
        std::memcmp(data.data(), kPngSignature, sizeof(kPngSignature)) == 0) {
      error = "ICO: PNG-compressed icon images are not supported";
      return false;
    }
    // The height of an icon's bitmap counts the colour rows and the mask under them.
    DesignImage image;
    if (!ReadDib(data, DibLayout{0, true}, image, error)) {
      error = "ICO: " + error;
      return false;
    }
    frames.clear();
    frames.push_back(std::move(image));
    return true;
  }

  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    using namespace codec_util;
    if (!CheckWritable(image, "ICO", error)) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > kMaxIconSide || h > kMaxIconSide) {
      error = "ICO: icons are at most 256 x 256 pixels";
      return false;
    }
    const DibLayout layout{0, true};
    const uint64_t dataSize = DibSize(image, layout);
    out.clear();
    PutU16Le(out, 0);
    PutU16Le(out, 1);  // icon
    PutU16Le(out, 1);  // one image
    PutU8(out, w == kMaxIconSide ? 0 : w);
    PutU8(out, h == kMaxIconSide ? 0 : h);
    PutU8(out, 0);  // colour count: 0 for 256 colours or more
    PutU8(out, 0);
    PutU16Le(out, 1);  // planes
    PutU16Le(out, image.GetBpp());
    PutU32Le(out, uint32_t(dataSize));
    PutU32Le(out, uint32_t(kDirHeaderSize + kDirEntrySize));
    AppendDib(image, layout, out);
    return true;
  }
};

}  // namespace

const ImageCodec& IcoCodec() {
  static const IcoFormat codec;
  return codec;
}

}  // namespace nilgo
