// The one bitmap reader, seen through the three containers that hold a bitmap: a BMP file, an
// icon and the clipboard's packed bitmap. Each bitmap of the table must read the same knots
// through all three, so a depth or compression one container reads and another refuses shows.
#include <gtest/gtest.h>

#include "core/edit/clip_data.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/dib.h"
#include "same_image.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::Knots;
using testing::MakeDesign;
using testing::Rows;
using testing::SameImage;
using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// A packed bitmap with a 40-byte header: bit fields, then palette, then the pixel data.
struct PackedBitmap {
  int32_t width = 0, height = 0;
  uint16_t bpp = 8;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;
  Bytes pixels;

  Bytes Packed(int32_t heightField) const {
    Bytes b;
    Put32(b, 40), Put32(b, uint32_t(width)), Put32(b, uint32_t(heightField)), Put16(b, 1);
    Put16(b, bpp), Put32(b, compression), Put32(b, uint32_t(pixels.size()));
    Put32(b, 2835), Put32(b, 2835), Put32(b, uint32_t(palette.size())), Put32(b, 0);
    for (uint32_t m : masks) Put32(b, m);
    for (uint32_t c : palette) Put32(b, c);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

Bytes AsBmpFile(const PackedBitmap& p) {
  const Bytes dib = p.Packed(p.height);
  Bytes file{'B', 'M'};
  Put32(file, uint32_t(14 + dib.size())), Put32(file, 0);
  Put32(file, uint32_t(14 + dib.size() - p.pixels.size()));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// One icon image; the mask rows under the colour rows are all opaque.
Bytes AsIcon(const PackedBitmap& p) {
  Bytes dib = p.Packed(2 * p.height);
  const int h = p.height < 0 ? -p.height : p.height;
  dib.resize(dib.size() + size_t((p.width + 31) / 32 * 4 * h), 0);
  Bytes file;
  Put16(file, 0), Put16(file, 1), Put16(file, 1);
  file.push_back(uint8_t(p.width)), file.push_back(uint8_t(h)), file.push_back(0);
  file.push_back(0), Put16(file, 1), Put16(file, p.bpp);
  Put32(file, uint32_t(dib.size())), Put32(file, 22);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

struct Case {
  const char* name;
  PackedBitmap bitmap;
  std::vector<std::string> knots;  // top row first; for true colour, the red channel's tens
};

std::vector<Case> Cases() {
  const std::vector<uint32_t> four = {0x000000, 0x100000, 0x200000, 0x300000};
  std::vector<Case> cases;
  PackedBitmap rle8{6, 2, 8, 1, four, {}, {3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 6, 3, 0, 1}};
  cases.push_back({"run-length 8", rle8, Rows({"333333", "111232"})});
  PackedBitmap rle4{5, 1, 4, 2, four, {}, {2, 0x12, 0, 3, 0x32, 0x10, 0, 1}};
  rle4.palette.resize(16, 0);
  cases.push_back({"run-length 4", rle4, Rows({"12321"})});
  PackedBitmap topDown{3, -2, 8, 0, four, {}, {1, 2, 3, 0, 0, 0, 1, 0}};
  cases.push_back({"top-down rows", topDown, Rows({"123", "001"})});
  PackedBitmap fields{2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0x00, 0x00, 0x00, 0x20}};
  cases.push_back({"16 bits with bit fields", fields, Rows({"02"})});
  PackedBitmap rgb16{2, 1, 16, 0, {}, {}, {0x00, 0x28, 0x00, 0x14}};  // 5-5-5
  cases.push_back({"16 bits 5-5-5", rgb16, Rows({"52"})});
  return cases;
}

// Red channel / 16 of each knot for true colour, the palette index otherwise.
std::vector<std::string> Read(const DesignImage& image) {
  if (image.IsIndexed()) return Knots(image);
  std::vector<std::string> rows;
  for (int y = image.GetHeight() - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x)
      row += char('0' + ColorR(image.GetPixelColor(x, y)) / 16 % 10);
    rows.push_back(row);
  }
  return rows;
}

TEST(DibReaderTest, FileIconAndClipboardReadTheSameBitmap) {
  for (const Case& c : Cases()) {
    std::vector<DesignImage> frames;
    std::string error;
    ASSERT_TRUE(DecodeImage(AsBmpFile(c.bitmap), kTypeBmp, frames, error)) << c.name << error;
    EXPECT_EQ(Read(frames[0]), c.knots) << c.name;
    frames.clear();
    ASSERT_TRUE(DecodeImage(AsIcon(c.bitmap), kTypeIco, frames, error)) << c.name << error;
    EXPECT_EQ(Read(frames[0]), c.knots) << c.name;
    DesignImage pasted;
    ASSERT_TRUE(FromDib(c.bitmap.Packed(c.bitmap.height), pasted, error)) << c.name << error;
    EXPECT_EQ(Read(pasted), c.knots) << c.name;
  }
}

// One cap on knots for every container: a header claiming more is refused before anything is
// allocated, however the rows are stored.
TEST(DibReaderTest, OneCapOnKnotsForEveryContainer) {
  PackedBitmap huge{20000, 20000, 8, 1, {0, 0xFFFFFF}, {}, {0, 1}};
  DesignImage image;
  std::string error;
  EXPECT_FALSE(ReadDib(huge.Packed(huge.height), DibLayout{}, image, error));
  EXPECT_EQ(error, "the image is too large");
  std::vector<DesignImage> frames;
  EXPECT_FALSE(DecodeImage(AsBmpFile(huge), kTypeBmp, frames, error));
  EXPECT_EQ(error, "BMP: the image is too large");
  EXPECT_FALSE(DecodeImage(AsIcon(huge), kTypeIco, frames, error));
  EXPECT_EQ(error, "ICO: the image is too large");
  EXPECT_FALSE(FromDib(huge.Packed(huge.height), image, error));
  EXPECT_EQ(error, "bitmap: the image is too large");
}

// The writer is the reader's inverse for every container: palette with reserved bytes, colour
// count, densities and knots.
TEST(DibReaderTest, WrittenBitmapsReadBack) {
  DesignImage design = MakeDesign({"0123", "3210"}, {MakeColor(255, 0, 0), MakeColor(0, 0, 255),
                                                      MakeColor(9, 9, 9), MakeColor(0, 200, 0)});
  design.SetPaletteColor(3, {1, 2, 3, 0x69});
  design.SetXDPM(2000), design.SetYDPM(1000);
  design.RebuildColorCard();
  for (const DibLayout layout : {DibLayout{}, DibLayout{0, true}}) {
    Bytes bytes;
    AppendDib(design, layout, bytes);
    EXPECT_EQ(bytes.size(), DibSize(design, layout));
    DesignImage back;
    std::string error;
    ASSERT_TRUE(ReadDib(bytes, layout, back, error)) << error;
    back.RebuildColorCard();
    EXPECT_TRUE(SameImage(back, design));
  }
}

}  // namespace
}  // namespace nilgo
