/*
 * Turns a design image into one block of bytes and back. The block is a fixed little-endian header
 * followed by up to three zstd frames: card, knots and selection mask. Writing compresses the
 * parts first, because the header carries their lengths. Reading goes the other way:
 * ParseImageShell checks the header and unpacks the card, then DeserializeDesignImage unpacks the
 * knots and mask into the image and applies the card last. A shell is the same block with only the
 * card frame, so ParseImageShell reads both kinds, while DeserializeDesignImage refuses a shell
 * for its missing knots.
 */
#include "core/imaging/image_serial.h"

#include <zstd.h>

#include <cstring>
#include <memory>

namespace nilgo {

namespace {

constexpr char kMagic[4] = {'N', 'L', 'G', 'D'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 80;
// Palette (4 bytes an entry), names (UTF-16 units), materials, and per card entry its colour
// value, knot count and top-row column; the rest of a CColor follows from the colour.
constexpr size_t kPaletteBytes = kPaletteSize * 4;
constexpr size_t kNameBytes = size_t(kPaletteSize) * kColorNameUnits * 2;
constexpr size_t kMaterialBytes = kPaletteSize * 4;
constexpr size_t kCardEntryBytes = 12;
constexpr size_t kCardBlockBytes =
    kPaletteBytes + kNameBytes + kMaterialBytes + kPaletteSize * kCardEntryBytes;
// The same limit the image itself puts on a raster.
constexpr uint64_t kMaxPlaneBytes = uint64_t(1) << 31;

// Writes the lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02
// 01.
void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
void Put64(uint8_t* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before its shift; shifting a promoted int by 24 would run into the sign
  // bit for bytes of 128 and up.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Signed fields travel as their 32-bit pattern, so a negative value comes back negative and the
// range checks can refuse it.
int32_t GetI32(const uint8_t* p) { return int32_t(Get32(p)); }
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }

// Owns both zstd contexts and frees them when the thread ends. Copying is deleted because two
// owners would free the same pointers twice.
struct ZstdContexts {
  ZSTD_CCtx* compress = ZSTD_createCCtx();
  ZSTD_DCtx* decompress = ZSTD_createDCtx();
  // The level stays set on the context from one ZSTD_compress2 call to the next, so it is given
  // only once.
  ZstdContexts() { ZSTD_CCtx_setParameter(compress, ZSTD_c_compressionLevel, 1); }
  ~ZstdContexts() {
    ZSTD_freeCCtx(compress);
    ZSTD_freeDCtx(decompress);
  }
  ZstdContexts(const ZstdContexts&) = delete;
  ZstdContexts& operator=(const ZstdContexts&) = delete;
};

// One pair per thread: a context keeps its tables between frames, which for a large raster
// saves more time than the tables cost in memory.
ZstdContexts& Contexts() {
  thread_local ZstdContexts contexts;
  return contexts;
}

// Flattens palette, names, materials and card entries into one block of fixed size. It has no tags
// or lengths, so ApplyImageShell must read the same fields in the same order and widths; a change
// here needs the same change there and a new kVersion.
std::vector<uint8_t> CardBlock(const DesignImage& image) {
  std::vector<uint8_t> block(kCardBlockBytes);
  uint8_t* p = block.data();
  for (const RgbQuad& q : image.RawPalette()) {
    *p++ = q.blue;
    *p++ = q.green;
    *p++ = q.red;
    *p++ = q.reserved;
  }
  for (const auto& name : image.colorNames)
    for (const char16_t unit : name) {
      *p++ = uint8_t(unit);
      *p++ = uint8_t(unit >> 8);
    }
  for (const int32_t material : image.colorMaterials) {
    Put32(p, uint32_t(material));
    p += 4;
  }
  for (const CColor& c : image.colorCard) {
    Put32(p, c.GetCOLORREF());
    Put32(p + 4, uint32_t(c.knotCount));
    Put32(p + 8, uint32_t(c.topRowColumn));
    p += kCardEntryBytes;
  }
  return block;
}

// The offsets are shared by hand with ParseImageShell, and DeserializeDesignImage reads the three
// frame lengths from 56, 64 and 72 again. Those lengths are compressed sizes, and 0 means that the
// frame is absent.
void PutHeader(uint8_t* h, const DesignImage& image, uint64_t cardFrame, uint64_t pixelFrame,
               uint64_t maskFrame) {
  std::memcpy(h, kMagic, 4);
  Put32(h + 4, kVersion);
  Put32(h + 8, uint32_t(image.GetWidth()));
  Put32(h + 12, uint32_t(image.GetHeight()));
  Put32(h + 16, uint32_t(image.GetBpp()));
  Put32(h + 20, uint32_t(image.GetNumColors()));
  Put32(h + 24, uint32_t(image.GetImportantColors()));
  Put32(h + 28, uint32_t(image.GetXDPM()));
  Put32(h + 32, uint32_t(image.GetYDPM()));
  Put32(h + 36, image.SelectionIsValid() ? 1u : 0u);
  const KnotBox box = image.SelectionGetBox();
  Put32(h + 40, uint32_t(box.left));
  Put32(h + 44, uint32_t(box.top));
  Put32(h + 48, uint32_t(box.right));
  Put32(h + 52, uint32_t(box.bottom));
  Put64(h + 56, cardFrame);
  Put64(h + 64, pixelFrame);
  Put64(h + 72, maskFrame);
}

std::vector<uint8_t> Assemble(const DesignImage& image, std::span<const uint8_t> card,
                              std::span<const uint8_t> pixels, std::span<const uint8_t> mask) {
  std::vector<uint8_t> out(kHeaderBytes + card.size() + pixels.size() + mask.size());
  PutHeader(out.data(), image, card.size(), pixels.size(), mask.size());
  uint8_t* p = out.data() + kHeaderBytes;
  for (auto part : {card, pixels, mask}) {
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!part.empty()) std::memcpy(p, part.data(), part.size());
    p += part.size();
  }
  return out;
}

// Checked before a buffer of contentBytes is allocated, so a few bytes of input cannot claim a
// huge raster. A missing frame fails as well.
bool Plausible(uint64_t frameBytes, uint64_t contentBytes) {
  return frameBytes > 0 && contentBytes <= frameBytes * kMaxFrameExpansion;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

}  // namespace

// Returns an empty vector when zstd fails. That cannot be mistaken for a result, since even empty
// input compresses to a frame with a header.
std::vector<uint8_t> CompressFrame(std::span<const uint8_t> bytes) {
  const size_t bound = ZSTD_compressBound(bytes.size());
  // Left uninitialised: only the pages zstd writes are ever touched, a few per cent of a
  // carpet's raster, while a zero-filled buffer would cost a pass over all of it.
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[bound]);
  const size_t n =
      ZSTD_compress2(Contexts().compress, buffer.get(), bound, bytes.data(), bytes.size());
  if (ZSTD_isError(n)) return {};
  return std::vector<uint8_t>(buffer.get(), buffer.get() + n);
}

// Accepts exactly one frame that fills the output exactly. On a failure during decompression the
// output may already be partly overwritten, so callers must discard it.
bool DecompressFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) {
  if (frame.empty()) return false;
  // zstd reports an unknown size or an unreadable header as values close to 2^64, which match no
  // real buffer size, so both cases are refused here too.
  if (ZSTD_getFrameContentSize(frame.data(), frame.size()) != uint64_t(out.size())) return false;
  // Refuses bytes left over after the frame, including a second frame.
  if (ZSTD_findFrameCompressedSize(frame.data(), frame.size()) != frame.size()) return false;
  const size_t n = ZSTD_decompressDCtx(Contexts().decompress, out.data(), out.size(), frame.data(),
                                       frame.size());
  return !ZSTD_isError(n) && n == out.size();
}

std::vector<uint8_t> SerializeImageShell(const DesignImage& image) {
  const std::vector<uint8_t> card = CompressFrame(CardBlock(image));
  return Assemble(image, card, {}, {});
}

std::vector<uint8_t> SerializeDesignImage(const DesignImage& image) {
  const std::vector<uint8_t> card = CompressFrame(CardBlock(image));
  const std::vector<uint8_t> pixels = CompressFrame(image.RawPixels());
  std::vector<uint8_t> mask;
  if (image.SelectionIsValid()) mask = CompressFrame(image.SelectionMask());
  return Assemble(image, card, pixels, mask);
}

// Fills a local shell and moves it out only after the last check, so the caller's shell is
// unchanged on failure. The knots and mask frames are only measured here, not unpacked.
bool ParseImageShell(std::span<const uint8_t> bytes, ImageShell& shell, std::string& error) {
  if (bytes.size() < kHeaderBytes) return Fail(error, "design data: too short");
  const uint8_t* h = bytes.data();
  if (std::memcmp(h, kMagic, 4) != 0) return Fail(error, "design data: not a design image");
  if (Get32(h + 4) != kVersion) return Fail(error, "design data: unknown version");
  ImageShell s;
  s.width = GetI32(h + 8);
  s.height = GetI32(h + 12);
  s.bpp = GetI32(h + 16);
  s.numColors = GetI32(h + 20);
  s.importantColors = GetI32(h + 24);
  s.xdpm = GetI32(h + 28);
  s.ydpm = GetI32(h + 32);
  const uint32_t hasMask = Get32(h + 36);
  s.selectionBox = {GetI32(h + 40), GetI32(h + 44), GetI32(h + 48), GetI32(h + 52)};
  if (s.width <= 0 || s.height <= 0 || (s.bpp != 8 && s.bpp != 24))
    return Fail(error, "design data: invalid size or depth");
  // Multiplied in 64 bits, where two positive 32-bit sizes times 3 cannot overflow. For example,
  // 30000 × 30000 passes at 8 bits with 900,000,000 bytes but is refused at 24 bits with
  // 2,700,000,000.
  if (uint64_t(s.width) * uint64_t(s.height) * uint64_t(s.bpp / 8) > kMaxPlaneBytes)
    return Fail(error, "design data: image too large");
  if (s.numColors < 0 || s.numColors > kPaletteSize || s.importantColors < 0 ||
      s.importantColors > kPaletteSize)
    return Fail(error, "design data: invalid colour count");
  if (s.xdpm <= 0 || s.ydpm <= 0) return Fail(error, "design data: invalid density");
  if (hasMask > 1) return Fail(error, "design data: invalid selection flag");
  s.hasMask = hasMask == 1;
  const KnotBox& b = s.selectionBox;
  // A selection that selects nothing has the all-zero box, as has no selection at all.
  const bool boxInside = b.left >= 0 && b.left <= b.right && b.right < s.width && b.bottom >= 0 &&
                         b.bottom <= b.top && b.top < s.height;
  // The edges are inclusive, so with a width of 1000 the right edge is at most 999, and bottom is
  // the smaller row number. Any box other than all zeros also needs the mask flag.
  if (!(b == KnotBox{}) && !(s.hasMask && boxInside))
    return Fail(error, "design data: invalid selection box");

  const uint64_t rest = bytes.size() - kHeaderBytes;
  const uint64_t cardFrame = Get64(h + 56), pixelFrame = Get64(h + 64), maskFrame = Get64(h + 72);
  // Each length is compared with the rest first, so the sum cannot wrap around to a matching
  // value. The sum must match exactly, which leaves no room for stray bytes at the end.
  if (cardFrame > rest || pixelFrame > rest || maskFrame > rest ||
      cardFrame + pixelFrame + maskFrame != rest)
    return Fail(error, "design data: section sizes do not match the data");
  if (!Plausible(cardFrame, kCardBlockBytes)) return Fail(error, "design data: damaged card");
  s.card.resize(kCardBlockBytes);
  if (!DecompressFrame(bytes.subspan(kHeaderBytes, cardFrame), s.card))
    return Fail(error, "design data: damaged card");
  shell = std::move(s);
  return true;
}

// Reads the card without bounds checks, so the shell must come from a successful ParseImageShell,
// which sizes it to kCardBlockBytes. The fields are consumed in the order CardBlock wrote them.
void ApplyImageShell(const ImageShell& shell, DesignImage& image) {
  const uint8_t* p = shell.card.data();
  std::array<RgbQuad, kPaletteSize> palette;
  for (RgbQuad& q : palette) {
    q = RgbQuad{p[0], p[1], p[2], p[3]};
    p += 4;
  }
  image.SetRawPalette(palette);
  image.SetNumColors(shell.numColors);
  image.SetImportantColors(shell.importantColors);
  image.SetXDPM(shell.xdpm);
  image.SetYDPM(shell.ydpm);
  for (auto& name : image.colorNames)
    for (char16_t& unit : name) {
      unit = char16_t(p[0] | p[1] << 8);
      p += 2;
    }
  for (int32_t& material : image.colorMaterials) {
    material = GetI32(p);
    p += 4;
  }
  for (CColor& c : image.colorCard) {
    c.SetC(Get32(p));
    c.knotCount = GetI32(p + 4);
    c.topRowColumn = GetI32(p + 8);
    p += kCardEntryBytes;
  }
}

// Errors found in the header, card or frame lengths leave the image as it was. Once the raster is
// being created or filled, a failure destroys the image, so no half-written design remains.
bool DeserializeDesignImage(std::span<const uint8_t> bytes, DesignImage& image,
                            std::string& error) {
  ImageShell shell;
  if (!ParseImageShell(bytes, shell, error)) return false;
  const uint8_t* h = bytes.data();
  const uint64_t cardFrame = Get64(h + 56), pixelFrame = Get64(h + 64), maskFrame = Get64(h + 72);
  if (!Plausible(pixelFrame, shell.PlaneBytes())) return Fail(error, "design data: damaged knots");
  // The mask frame must be present exactly when the flag is set; a length without the flag is
  // refused as well.
  if (shell.hasMask ? !Plausible(maskFrame, shell.MaskBytes()) : maskFrame != 0)
    return Fail(error, "design data: damaged selection");

  // An image of the same shape keeps its raster buffer: undoing on a large design then writes
  // into memory that is already there.
  const bool sameShape = image.IsValid() && image.GetWidth() == shell.width &&
                         image.GetHeight() == shell.height && image.GetBpp() == shell.bpp;
  if (!sameShape && !image.Create(shell.width, shell.height, shell.bpp)) {
    error = "design data: " + image.GetLastError();
    image.Destroy();
    return false;
  }
  // Frames follow one another without padding: with a card frame of 500 bytes and a knots frame of
  // 9000, the knots start at 80 + 500 = 580 and the mask at 9580.
  const auto pixels = bytes.subspan(kHeaderBytes + cardFrame, pixelFrame);
  // Unpacks the whole plane in one go from row 0, which relies on the rows lying back to back in
  // memory.
  if (!DecompressFrame(pixels, std::span<uint8_t>(image.RawRow(0), shell.PlaneBytes()))) {
    image.Destroy();
    return Fail(error, "design data: damaged knots");
  }
  std::vector<uint8_t> mask;
  if (shell.hasMask) {
    mask.resize(shell.MaskBytes());
    if (!DecompressFrame(bytes.subspan(kHeaderBytes + cardFrame + pixelFrame, maskFrame), mask)) {
      image.Destroy();
      return Fail(error, "design data: damaged selection");
    }
  }
  // Also called without a mask, passing an empty one and the all-zero box, because a reused image
  // may still carry an earlier selection.
  image.SetSelectionMask(std::move(mask), shell.selectionBox);
  ApplyImageShell(shell, image);
  error.clear();
  return true;
}

}  // namespace nilgo
