/*
 * Writes and reads the plan file, an 8-bit bitmap whose knot bytes are recoded row by row and
 * followed by a trailer with the identifier, texts and real palette. BuildPlanFile lays the bytes
 * out in order and AppendRows computes the carpet identifier from the stored knots as it goes, so
 * the rows must precede the trailer that records it. ReadPlanFile walks the same layout, undoes
 * the recoding and recomputes the identifier to detect damage. A change to the layout on one side
 * must be matched on the other.
 */
#include "core/device/plan_file.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "core/model/carpet_identifier.h"
#include "core/util/atomic_file.h"
#include "core/util/byte_io.h"

namespace nilgo {

namespace {

// What a plain viewer finds in the colour table at offset 54: one mid grey, 256 times.
constexpr std::array<uint8_t, 4> kDecoyEntry = {0x80, 0x80, 0x80, 0x00};
// Five characters without a closing zero, so sizeof gives exactly the bytes written and compared.
constexpr char kTag[5] = {'c', 'h', 'e', 'c', 'k'};

// Arithmetic is modulo 256 and the pair are exact inverses: 0x3C becomes 0xFF, plus 0x2B wraps to
// 0x2A; going back, 0x2A minus 0x2B wraps to 0xFF, which gives 0x3C.
uint8_t StoreFirstIndex(uint8_t index) { return uint8_t((index ^ 0xC3) + 0x2B); }
uint8_t RestoreFirstIndex(uint8_t stored) { return uint8_t(uint8_t(stored - 0x2B) ^ 0xC3); }

// Bitmap rows fill whole groups of four bytes: width 5 takes 3 bytes of padding, width 8 none.
size_t Padding(int width) { return size_t((4 - width % 4) % 4); }

// The knot bytes as they are stored, rows bottom-up with their zero padding; the identifier
// rolls over the knots only.
void AppendRows(const DesignImage& image, std::vector<uint8_t>& out, uint32_t& id) {
  const int w = image.GetWidth(), h = image.GetHeight();
  const size_t pad = Padding(w);
  size_t at = out.size();
  out.resize(at + (size_t(w) + pad) * size_t(h));
  uint32_t rolling = 0;
  for (int y = 0; y < h; ++y) {
    // The recoding table depends on the row number, so the reader must fetch its inverse for the
    // same y.
    const std::array<uint8_t, 256> table = PlanRowTable(y);
    const uint8_t* row = image.RawRow(y);
    uint8_t* dst = out.data() + at;
    for (int x = 0; x < w; ++x) dst[x] = table[row[x]];
    // The marker overwrites the first knot before the roll, so the identifier covers the marker
    // and not that knot's colour. BuildPlanFile keeps the displaced index in the trailer.
    if (y == 0) dst[0] = kPlanMarker;
    for (size_t p = 0; p < pad; ++p) dst[w + p] = 0;
    rolling = RollPlanBytes(rolling, dst, size_t(w));
    at += size_t(w) + pad;
  }
  id = rolling;
}

// The field has a fixed length: longer text is cut, shorter text is filled with zeros, and text
// that fills it has no closing zero.
void PutUnits(std::vector<uint8_t>& out, std::u16string_view text, size_t units) {
  for (size_t i = 0; i < units; ++i) PutU16Le(out, i < text.size() ? text[i] : 0);
}

// Text ends at the first zero or at the field's end, but every unit is still consumed so that the
// reader stands at the next field.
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

// The sum wraps modulo 2^32. Units 1 and 2 give kPlanMultiplier + 2; an empty comment gives 0.
uint32_t CommentCheckValue(std::u16string_view comment) {
  // Comments are short: the plain chain is fast enough.
  uint32_t rolling = 0;
  for (const char16_t unit : comment) rolling = rolling * kPlanMultiplier + unit;
  return rolling;
}

// An invalid or non-indexed design gives an empty plan with no bytes, which callers have to rule
// out themselves.
PlanFile BuildPlanFile(const DesignImage& image, std::u16string_view carpetName,
                       std::u16string_view comment) {
  PlanFile plan;
  if (!image.IsValid() || !image.IsIndexed()) return plan;
  const int w = image.GetWidth(), h = image.GetHeight();
  // Padding counts: 5 × 10 knots take 80 bytes.
  const uint32_t rowsSize = uint32_t((size_t(w) + Padding(w)) * size_t(h));
  std::vector<uint8_t>& out = plan.bytes;
  out.reserve(kPlanPixelOffset + rowsSize + kPlanTrailerSize);
  out.insert(out.end(), {'B', 'M'});
  // The bitmap's file-size and reserved fields stay zero; ReadPlanFile skips these eight bytes.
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
  // These entries only fill the place of the colour table; the design's own colours come at the
  // end of the trailer.
  for (int i = 0; i < kPaletteSize; ++i) out.insert(out.end(), kDecoyEntry.begin(), kDecoyEntry.end());
  AppendRows(image, out, plan.carpetId);
  out.insert(out.end(), std::begin(kTag), std::end(kTag));
  PutU32Le(out, plan.carpetId);
  // The true index of the knot that the marker replaced.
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

// The identifier text "1A2B3C4D" gives "PLN01A2B3CA" plus two hex digits, the first byte of that
// text's MD5. If the digest fails, the text comes back without those digits.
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
  // Checked here because BuildPlanFile would return no bytes and an empty file would be written.
  if (!image.IsValid() || !image.IsIndexed()) {
    error = "A plan file needs a design of 8 bits per knot";
    return std::nullopt;
  }
  const PlanFile plan = BuildPlanFile(image, carpetName, comment);
  if (!WriteFileAtomically(path, plan.bytes, error)) return std::nullopt;
  return plan.carpetId;
}

// Checks run from cheap to costly: header, size, length, marker and tag, then the knots. out is
// filled along the way, so after a false return its content must not be used.
bool ReadPlanFile(std::span<const uint8_t> bytes, PlanContent& out, std::string& error) {
  ByteReader in(bytes);
  const uint8_t b = in.U8(), m = in.U8();
  in.Skip(8);
  const uint32_t pixelOffset = in.U32Le();
  const uint32_t headerSize = in.U32Le();
  const int32_t width = int32_t(in.U32Le()), height = int32_t(in.U32Le());
  const uint16_t planes = in.U16Le(), bpp = in.U16Le();
  const uint32_t compression = in.U32Le();
  // The stored raster size is passed over; the size is worked out from width and height below.
  in.Skip(4);
  const int32_t xdpm = int32_t(in.U32Le()), ydpm = int32_t(in.U32Le());
  const uint32_t colors = in.U32Le(), important = in.U32Le();
  if (!in.Ok() || b != 'B' || m != 'M' || pixelOffset != kPlanPixelOffset || headerSize != 40 ||
      planes != 1 || bpp != 8 || compression != 0) {
    error = "Not a plan file: no 8-bit bitmap header";
    return false;
  }
  // The signs are tested first, so the casts keep the values and the 64-bit product cannot
  // overflow.
  if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > kMaxPixels) {
    error = "Not a plan file: the size of the knot raster is wrong";
    return false;
  }
  const uint64_t rowsSize = (uint64_t(width) + Padding(width)) * uint64_t(height);
  // This must precede the direct reads through rows and the tag comparison. Extra bytes after the
  // trailer are accepted.
  if (bytes.size() < kPlanPixelOffset + rowsSize + kPlanTrailerSize) {
    // Without the marker it is a bitmap too short for a trailer, not a plan cut short.
    const bool marked = bytes.size() > kPlanPixelOffset && bytes[kPlanPixelOffset] == kPlanMarker;
    error = marked ? "The plan file is truncated" : "Not a plan file: a plain bitmap";
    return false;
  }
  const uint8_t* rows = bytes.data() + kPlanPixelOffset;
  const size_t trailer = size_t(kPlanPixelOffset + rowsSize);
  if (rows[0] != kPlanMarker || std::memcmp(bytes.data() + trailer, kTag, sizeof kTag) != 0) {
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
    const std::array<uint8_t, 256> table = PlanRowInverseTable(y);
    const uint8_t* src = rows + size_t(y) * stride;
    uint8_t* dst = image.RawRow(y);
    // Rolls over the stored bytes, marker included and padding left out, just as AppendRows did;
    // the decoded indices would give another value.
    rolling = RollPlanBytes(rolling, src, size_t(width));
    for (int x = 0; x < width; ++x) dst[x] = table[src[x]];
  }
  // The reader still stands behind the header, since the rows were read through a pointer.
  in.Seek(trailer + sizeof kTag);
  out.carpetId = in.U32Le();
  // Replaces the meaningless index that decoding the marker left in the first knot.
  image.RawRow(0)[0] = RestoreFirstIndex(in.U8());
  in.Skip(4);
  out.carpetName = ReadUnits(in, kPlanNameUnits);
  out.comment = ReadUnits(in, kPlanCommentUnits);
  // Handed to the caller as stored; it is not compared with the comment here.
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
  // Vouches for the knot bytes only: a change in the texts, the palette or the first knot's stored
  // index does not show here.
  if (rolling != out.carpetId) {
    error = "The plan file is damaged: its knots do not give its carpet identifier";
    return false;
  }
  image.SetRawPalette(palette);
  // A colour count beyond the palette is cut to its size, so 300 becomes kPaletteSize.
  image.SetNumColors(colors <= uint32_t(kPaletteSize) ? int(colors) : kPaletteSize);
  image.SetImportantColors(important <= colors ? int(important) : 0);
  image.SetXDPM(xdpm);
  image.SetYDPM(ydpm);
  // Comes last, when the knots, palette and colour counts are all in place.
  image.RebuildColorCard();
  return true;
}

}  // namespace nilgo
