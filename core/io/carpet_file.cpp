/*
 * Converts between an indexed image and the bytes of a carpet file. Both directions follow the
 * same order: a 24-byte header of little-endian 16-bit numbers and a name, then the masked knots
 * from row 0 up, then the colour triplets. The reader ignores whatever follows the triplets, so
 * the writer's trailing table does not hinder reading a file back.
 */
#include "core/io/carpet_file.h"

#include <algorithm>

#include "core/util/text.h"

namespace nilgo {

namespace {

uint16_t Read16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

}  // namespace

bool ReadCarpetFile(std::span<const uint8_t> bytes, CarpetFileContent& out, std::string& error) {
  if (bytes.size() < kCarpetFileHeaderSize) {
    error = "NK file is too short";
    return false;
  }
  const int rows = Read16(bytes, 0), width = Read16(bytes, 2);
  const int colors = Read16(bytes, 6);  // the count at offset 4 is not trusted
  if (rows == 0 || width == 0) {
    error = "NK file holds no knots";
    return false;
  }
  // Counted in 64 bits, because 65535 by 65535 knots plus as many colours would pass the 32-bit
  // limit.
  const uint64_t knots = uint64_t(rows) * uint64_t(width);
  if (kCarpetFileHeaderSize + knots + 3ull * colors > bytes.size()) {
    error = "NK file is truncated";
    return false;
  }
  out.latinName.clear();
  for (size_t i = 8; i < 24 && bytes[i] != 0; ++i) out.latinName.push_back(char(bytes[i]));
  DesignImage& image = out.image;
  if (!image.Create(width, rows, 8)) {
    error = image.GetLastError();
    return false;
  }
  const uint8_t* knot = bytes.data() + kCarpetFileHeaderSize;
  for (int y = 0; y < rows; ++y) {
    uint8_t* row = image.RawRow(y);
    // Undoes the writer's add one, then mask. Index 0 is stored as 0x01 ^ 0xA7 = 0xA6; index 255
    // wraps to 0x00 and is stored as 0xA7, and the subtraction here wraps it back to 255.
    for (int x = 0; x < width; ++x) row[x] = uint8_t((*knot++ ^ kCarpetFileMask) - 1);
  }
  const uint8_t* triplet = knot;
  // The header may announce more than 256 colours; the surplus counts in the size check above but
  // is not loaded.
  for (int i = 0; i < std::min(colors, kPaletteSize); ++i, triplet += 3)
    image.SetPaletteColor(i, RgbQuad{triplet[0], triplet[1], triplet[2], 0});
  return true;
}

std::string CarpetFileFault(const DesignImage& image) {
  if (image.GetWidth() > 0xFFFF || image.GetHeight() > 0xFFFF) return kCarpetFileTooLarge;
  return {};
}

std::vector<uint8_t> WriteCarpetFile(const DesignImage& image, const std::string& latinName,
                                     int colors) {
  std::vector<uint8_t> out;
  if (!CarpetFileFault(image).empty()) return out;
  const int w = image.GetWidth(), h = image.GetHeight();
  if (colors < 0) colors = image.GetNumColors();
  colors = std::min(colors, kPaletteSize);
  const std::u16string name = Utf8ToUtf16(latinName);
  out.reserve(kCarpetFileHeaderSize + size_t(w) * h + 3 * colors + 1026);
  Put16(out, uint16_t(h));
  Put16(out, uint16_t(w));
  Put16(out, uint16_t(colors));
  Put16(out, uint16_t(colors));
  // The sixteenth byte stays zero, so even the longest name ends inside its field.
  for (size_t i = 0; i < 16; ++i)
    out.push_back(i < 15 && i < name.size() ? uint8_t(name[i]) : 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.RawRow(y);
    for (int x = 0; x < w; ++x) out.push_back(uint8_t((row[x] + 1) ^ kCarpetFileMask));
  }
  for (int i = 0; i < colors; ++i) {
    const RgbQuad q = image.GetPaletteColor(i);
    out.push_back(q.blue);
    out.push_back(q.green);
    out.push_back(q.red);
  }
  for (int i = 0; i <= 512; ++i) Put16(out, uint16_t(i));
  return out;
}

}  // namespace nilgo
