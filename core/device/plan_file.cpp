#include "core/device/plan_file.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "core/imaging/codecs/small_codec_util.h"
#include "core/util/atomic_file.h"

namespace nilgo {

namespace {

using codec_util::ByteReader;
using codec_util::PutU16Le;
using codec_util::PutU32Le;

// The first knot of the bottom row holds this value instead of its index; the index itself
// travels transformed in the trailer.
constexpr uint8_t kMarker = 0xD7;
// What a plain viewer finds in the colour table at offset 54: one mid grey, 256 times.
constexpr std::array<uint8_t, 4> kDecoyEntry = {0x80, 0x80, 0x80, 0x00};
constexpr char kTag[5] = {'c', 'h', 'e', 'c', 'k'};
constexpr uint8_t kFactor = 0x9D;  // odd, so multiplying by it is reversible modulo 256

constexpr uint8_t Inverse(uint8_t odd) {
  uint8_t x = 1;
  while (uint8_t(x * odd) != 1) ++x;
  return x;
}
constexpr uint8_t kFactorInverse = Inverse(kFactor);

// Every fourth row (3, 7, 11 … counted from 0 at the bottom) is stored as it is.
bool RowSpared(int y) { return y % 4 == 3; }
uint8_t RowKey(int y) { return uint8_t(0x5C + 13 * y); }
uint8_t RowShift(int y) { return uint8_t(0x31 * (y + 1)); }

uint8_t ScrambleByte(uint8_t index, int y) {
  return uint8_t(uint8_t(index ^ RowKey(y)) * kFactor + RowShift(y));
}
uint8_t UnscrambleByte(uint8_t stored, int y) {
  return uint8_t(uint8_t(uint8_t(stored - RowShift(y)) * kFactorInverse) ^ RowKey(y));
}

// One table per row turns the byte transform into a look-up in the inner loop.
std::array<uint8_t, 256> ForwardTable(int y) {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = RowSpared(y) ? uint8_t(b) : ScrambleByte(uint8_t(b), y);
  return t;
}
std::array<uint8_t, 256> InverseTable(int y) {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = RowSpared(y) ? uint8_t(b) : UnscrambleByte(uint8_t(b), y);
  return t;
}

uint8_t StoreFirstIndex(uint8_t index) { return uint8_t((index ^ 0xC3) + 0x2B); }
uint8_t RestoreFirstIndex(uint8_t stored) { return uint8_t(uint8_t(stored - 0x2B) ^ 0xC3); }

size_t Padding(int width) { return size_t((4 - width % 4) % 4); }

constexpr uint32_t Power(uint32_t base, int exponent) {
  uint32_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

// rolling × M + byte for every byte, modulo 2^32. Eight bytes at a time it is
// rolling × M^8 + Σ byte_j × M^(7−j): the eight products do not wait on each other, so the
// one multiplication the chain waits on comes once per eight knots instead of once per knot.
uint32_t Roll(uint32_t rolling, const uint8_t* bytes, size_t count) {
  constexpr uint32_t M = kPlanMultiplier;
  constexpr uint32_t P[8] = {Power(M, 7), Power(M, 6), Power(M, 5), Power(M, 4),
                             Power(M, 3), Power(M, 2), M, 1};
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t* b = bytes + i;
    rolling = rolling * Power(M, 8) + (b[0] * P[0] + b[1] * P[1] + b[2] * P[2] + b[3] * P[3]) +
              (b[4] * P[4] + b[5] * P[5] + b[6] * P[6] + b[7] * P[7]);
  }
  for (; i < count; ++i) rolling = rolling * M + bytes[i];
  return rolling;
}

// The knot bytes as they are stored, rows bottom-up with their zero padding; the identifier
// rolls over the knots only.
void AppendRows(const DesignImage& image, std::vector<uint8_t>& out, uint32_t& id) {
  const int w = image.GetWidth(), h = image.GetHeight();
  const size_t pad = Padding(w);
  size_t at = out.size();
  out.resize(at + (size_t(w) + pad) * size_t(h));
  uint32_t rolling = 0;
  for (int y = 0; y < h; ++y) {
    const std::array<uint8_t, 256> table = ForwardTable(y);
    const uint8_t* row = image.RawRow(y);
    uint8_t* dst = out.data() + at;
    for (int x = 0; x < w; ++x) dst[x] = table[row[x]];
    if (y == 0) dst[0] = kMarker;
    for (size_t p = 0; p < pad; ++p) dst[w + p] = 0;
    rolling = Roll(rolling, dst, size_t(w));
    at += size_t(w) + pad;
  }
  id = rolling;
}

void PutUnits(std::vector<uint8_t>& out, std::u16string_view text, size_t units) {
  for (size_t i = 0; i < units; ++i) PutU16Le(out, i < text.size() ? text[i] : 0);
}

std::u16string ReadUnits(ByteReader& in, size_t units) {
  std::u16string text;
  bool ended = false;
  for (size_t i = 0; i < units; ++i) {
    const char16_t unit = char16_t(in.U16Le());
    if (unit == 0) ended = true;
    if (!ended) text.push_back(unit);
  }
  return text;
}

}  // namespace

uint32_t CommentCheckValue(std::u16string_view comment) {
  // Comments are short: the plain chain is fast enough.
  uint32_t rolling = 0;
  for (const char16_t unit : comment) rolling = rolling * kPlanMultiplier + unit;
  return rolling;
}

PlanFile BuildPlanFile(const DesignImage& image, std::u16string_view carpetName,
                       std::u16string_view comment) {
  PlanFile plan;
  if (!image.IsValid() || !image.IsIndexed()) return plan;
  const int w = image.GetWidth(), h = image.GetHeight();
  const uint32_t rowsSize = uint32_t((size_t(w) + Padding(w)) * size_t(h));
  std::vector<uint8_t>& out = plan.bytes;
  out.reserve(kPlanPixelOffset + rowsSize + kPlanTrailerSize);
  out.insert(out.end(), {'B', 'M'});
  PutU32Le(out, 0);
  PutU32Le(out, 0);
  PutU32Le(out, uint32_t(kPlanPixelOffset));
  // The information header as the design image keeps it for 8 bits per pixel.
  PutU32Le(out, 40);
  PutU32Le(out, uint32_t(w));
  PutU32Le(out, uint32_t(h));
  PutU16Le(out, 1);
  PutU16Le(out, 8);
  PutU32Le(out, 0);
  PutU32Le(out, rowsSize);
  PutU32Le(out, uint32_t(image.GetXDPM()));
  PutU32Le(out, uint32_t(image.GetYDPM()));
  PutU32Le(out, uint32_t(image.GetNumColors()));
  PutU32Le(out, uint32_t(image.GetImportantColors()));
  for (int i = 0; i < kPaletteSize; ++i) out.insert(out.end(), kDecoyEntry.begin(), kDecoyEntry.end());
  AppendRows(image, out, plan.carpetId);
  out.insert(out.end(), std::begin(kTag), std::end(kTag));
  PutU32Le(out, plan.carpetId);
  out.push_back(StoreFirstIndex(image.RawRow(0)[0]));
  PutU32Le(out, 0);
  PutUnits(out, carpetName, kPlanNameUnits);
  PutUnits(out, comment, kPlanCommentUnits);
  PutU32Le(out, CommentCheckValue(comment));
  // Entries past the colour count are the empty slots they read as.
  for (int i = 0; i < kPaletteSize; ++i) {
    const RgbQuad q = image.GetPaletteColor(i);
    out.insert(out.end(), {q.blue, q.green, q.red, q.reserved});
  }
  return plan;
}

uint32_t CarpetIdentifier(const DesignImage& image) {
  if (!image.IsValid() || !image.IsIndexed()) return 0;
  uint32_t rolling = 0;
  std::vector<uint8_t> stored(size_t(image.GetWidth()));
  for (int y = 0; y < image.GetHeight(); ++y) {
    const std::array<uint8_t, 256> table = ForwardTable(y);
    const uint8_t* row = image.RawRow(y);
    for (size_t x = 0; x < stored.size(); ++x) stored[x] = table[row[x]];
    if (y == 0) stored[0] = kMarker;
    rolling = Roll(rolling, stored.data(), stored.size());
  }
  return rolling;
}

std::string CarpetIdText(uint32_t carpetId) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", carpetId);
  return text;
}

std::string PlanIdentifier(uint32_t carpetId) {
  std::string text = "PLN0" + CarpetIdText(carpetId).substr(0, 6) + "A";
  // Each character's low 8 bits: the text is ASCII, so its bytes are exactly those.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1 || length == 0)
    return text;
  char check[4];
  std::snprintf(check, sizeof check, "%02X", unsigned(digest[0]));
  return text + check;
}

std::optional<uint32_t> WritePlanFile(const std::string& path, const DesignImage& image,
                                      std::u16string_view carpetName, std::u16string_view comment,
                                      std::string& error) {
  if (!image.IsValid() || !image.IsIndexed()) {
    error = "A plan file needs a design of 8 bits per knot";
    return std::nullopt;
  }
  const PlanFile plan = BuildPlanFile(image, carpetName, comment);
  if (!WriteFileAtomically(path, plan.bytes, error)) return std::nullopt;
  return plan.carpetId;
}

bool ReadPlanFile(std::span<const uint8_t> bytes, PlanContent& out, std::string& error) {
  ByteReader in(bytes);
  const uint8_t b = in.U8(), m = in.U8();
  in.Skip(8);
  const uint32_t pixelOffset = in.U32Le();
  const uint32_t headerSize = in.U32Le();
  const int32_t width = int32_t(in.U32Le()), height = int32_t(in.U32Le());
  const uint16_t planes = in.U16Le(), bpp = in.U16Le();
  const uint32_t compression = in.U32Le();
  in.Skip(4);
  const int32_t xdpm = int32_t(in.U32Le()), ydpm = int32_t(in.U32Le());
  const uint32_t colors = in.U32Le(), important = in.U32Le();
  if (!in.Ok() || b != 'B' || m != 'M' || pixelOffset != kPlanPixelOffset || headerSize != 40 ||
      planes != 1 || bpp != 8 || compression != 0) {
    error = "Not a plan file: no 8-bit bitmap header";
    return false;
  }
  if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > codec_util::kMaxPixels) {
    error = "Not a plan file: the size of the knot raster is wrong";
    return false;
  }
  const uint64_t rowsSize = (uint64_t(width) + Padding(width)) * uint64_t(height);
  if (bytes.size() < kPlanPixelOffset + rowsSize + kPlanTrailerSize) {
    // Without the marker it is a bitmap too short for a trailer, not a plan cut short.
    const bool marked = bytes.size() > kPlanPixelOffset && bytes[kPlanPixelOffset] == kMarker;
    error = marked ? "The plan file is truncated" : "Not a plan file: a plain bitmap";
    return false;
  }
  const uint8_t* rows = bytes.data() + kPlanPixelOffset;
  const size_t trailer = size_t(kPlanPixelOffset + rowsSize);
  if (rows[0] != kMarker || std::memcmp(bytes.data() + trailer, kTag, sizeof kTag) != 0) {
    error = "Not a plan file: a plain bitmap";
    return false;
  }
  DesignImage& image = out.image;
  if (!image.Create(width, height, 8)) {
    error = image.GetLastError();
    return false;
  }
  uint32_t rolling = 0;
  const size_t stride = size_t(width) + Padding(width);
  for (int y = 0; y < height; ++y) {
    const std::array<uint8_t, 256> table = InverseTable(y);
    const uint8_t* src = rows + size_t(y) * stride;
    uint8_t* dst = image.RawRow(y);
    rolling = Roll(rolling, src, size_t(width));
    for (int x = 0; x < width; ++x) dst[x] = table[src[x]];
  }
  in.Seek(trailer + sizeof kTag);
  out.carpetId = in.U32Le();
  image.RawRow(0)[0] = RestoreFirstIndex(in.U8());
  in.Skip(4);
  out.carpetName = ReadUnits(in, kPlanNameUnits);
  out.comment = ReadUnits(in, kPlanCommentUnits);
  out.commentCheck = in.U32Le();
  std::array<RgbQuad, kPaletteSize> palette{};
  for (RgbQuad& q : palette) {
    q.blue = in.U8();
    q.green = in.U8();
    q.red = in.U8();
    q.reserved = in.U8();
  }
  if (!in.Ok()) {
    error = "The plan file is truncated";
    return false;
  }
  if (rolling != out.carpetId) {
    error = "The plan file is damaged: its knots do not give its carpet identifier";
    return false;
  }
  image.SetRawPalette(palette);
  image.SetNumColors(colors <= uint32_t(kPaletteSize) ? int(colors) : kPaletteSize);
  image.SetImportantColors(important <= colors ? int(important) : 0);
  image.SetXDPM(xdpm);
  image.SetYDPM(ydpm);
  image.RebuildColorCard();
  return true;
}

}  // namespace nilgo
