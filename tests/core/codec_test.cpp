// The type-by-extension table, the dialog filters, the library-backed codecs (BMP, PNG, JPEG,
// TIFF, GIF) and the load and save entry points: round trips, hand-built BMP variants, damaged
// files and the promise that a failed save leaves the old file alone.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/util/atomic_file.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing::Knots;
using testing::Rows;

// ---------------------------------------------------------------------------------------------
// Type by extension and dialog filters

struct ExtensionCase {
  const char* path;
  int type;
};

// A known name matches when it is a prefix of the extension, ignoring case, so "nkx" is a carpet
// file while "n" is too short to be one. The dot is searched for after the last slash or
// backslash, which keeps dots in folder names out of it.
TEST(ImageTypeTable, TypeFollowsTheExtensionPrefix) {
  const ExtensionCase cases[] = {
      {"RUG.JPEG", kTypeJpeg},          // upper case, four letters: "jpe" matches
      {"a.tiff", kTypeTiff},            // "tif" over its own length
      {"a.nkx", kTypeCarpetFile},       // any extension starting with "nk"
      {"a.nk", kTypeCarpetFile},        //
      {"a.n", kTypeNone},               // shorter than every name
      {"a.txt", kTypeNone},             //
      {"rug", kTypeNone},               // no extension
      {"a.b/c", kTypeNone},             // the dot is in a folder name
      {"dir.x\\rug", kTypeNone},        // also with a backslash
      {"/x/y/rug.bmp", kTypeBmp},       //
      {"p.Jfif", kTypeJpeg},            //
      {"a.jpg", kTypeJpeg},             //
      {"a.gif", kTypeGif},              //
      {"a.png", kTypePng},              //
      {"a.cur", kTypeIco},              //
      {"a.tga", kTypeTga},              //
      {"a.pcx", kTypePcx},              //
      {"a.wbmp", kTypeWbmp},            //
      {"a.emf", kTypeWmf},              //
      {"a.j2k", kTypeJp2},              //
      {"a.J2C", kTypeJpc},              //
      {"a.pgx", kTypePgx},              //
      {"a.ppm", kTypePnm},              //
      {"a.ras", kTypeRas},              //
      {"a.jng", kTypeMng},              //
      {"a.ska", kTypeSka},              //
      {"d.DKB", kTypeTextDesign},       //
      {"rug.bmp.ini", kTypeNone},       // only the last extension counts
      {"archive.tar.gz", kTypeNone},    //
      {"a.", kTypeNone},                // empty extension
  };
  for (const auto& c : cases) EXPECT_EQ(TypeFromPath(c.path), c.type) << c.path;
}

TEST(ImageTypeTable, ExtensionIsTheLastDotOfTheNameLowerCased) {
  EXPECT_EQ(ExtensionOf("RUG.JPEG"), "jpeg");
  EXPECT_EQ(ExtensionOf("x/rug.tar.GZ"), "gz");
  EXPECT_EQ(ExtensionOf("a.b/c"), "");
  EXPECT_EQ(ExtensionOf("rug"), "");
  // A leading dot is accepted here, although ExtensionOf returns its result without one.
  EXPECT_EQ(TypeFromExtension(".BMP"), kTypeBmp);
  EXPECT_EQ(TypeFromExtension("jp"), kTypeNone);
  EXPECT_EQ(TypeFromExtension(""), kTypeNone);
}

TEST(ImageTypeFilters, RowsInDialogOrder) {
  // The pairs are type number and label in the order the dialog shows them, which is not the order
  // of the numbers: 17 stands between 4 and 5, and 15 before 14. The first row, with type -1,
  // joins the patterns of the supported formats.
  const std::vector<std::pair<int, std::string>> open = {
      {-1, "Supported files"}, {1, "BMP files"},      {2, "GIF files"},
      {3, "JPG files"},        {4, "PNG files"},      {17, "MNG files"},
      {5, "ICO CUR files"},    {6, "TIF files"},      {7, "TGA files"},
      {8, "PCX files"},        {9, "WBMP files"},     {10, "WMF EMF files"},
      {11, "JP2 files"},       {12, "JPC files"},     {13, "PGX files"},
      {15, "RAS files"},       {14, "PNM files"},     {18, "SKA files"},
      {20, "NilgoCarpet files (*.nk)"}};
  const auto openRows = FilterRows(false);
  // Must stop the test on a mismatch, because the loop below indexes openRows by the length of the
  // expected list.
  ASSERT_EQ(openRows.size(), open.size());
  for (size_t i = 0; i < open.size(); ++i) {
    EXPECT_EQ(openRows[i].type, open[i].first) << i;
    EXPECT_EQ(std::string(openRows[i].label), open[i].second) << i;
  }
  const auto saveRows = FilterRows(true);
  ASSERT_EQ(saveRows.size(), open.size() - 2);  // all but "WMF EMF files" and "MNG files"
  for (const auto& row : saveRows) {
    EXPECT_NE(row.type, kTypeWmf);
    EXPECT_NE(row.type, kTypeMng);  // no writer: offered only for opening
  }

  EXPECT_STREQ(openRows[0].pattern,
               "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;"
               "*.j2k;*.jp2;*.jbg;*.j2c;*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;"
               "*.nef;*.crw;*.cr2;*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;"
               "*.sr2;*.mef;*.orf;*.nk");
  // The index is the position of the row, not its type: row 16 is the PNM row, whose type is 14.
  EXPECT_STREQ(openRows[3].pattern, "*.jpg;*.jpeg");
  EXPECT_STREQ(openRows[5].pattern, "*.mng;*.jng;*.png");
  EXPECT_STREQ(openRows[16].pattern, "*.pnm;*.pgm;*.ppm");
  EXPECT_STREQ(openRows[18].pattern, "*.nk");
}

TEST(ImageTypeFilters, SaveFlagsAndLabels) {
  // The text design type is known by its extension but has no dialog row, so it cannot be saved
  // this way and its label is an empty string, not a null pointer.
  const std::pair<int, bool> cases[] = {
      {kTypeBmp, true},         {kTypeGif, true},  {kTypeJpeg, true},       {kTypeWmf, false},
      {kTypeMng, false},        {kTypeSka, true},  {kTypeCarpetFile, true}, {kTypeNone, false},
      {kTypeTextDesign, false},  // no row at all
  };
  for (const auto& [type, canSave] : cases) EXPECT_EQ(CanSaveType(type), canSave) << type;
  EXPECT_STREQ(TypeLabel(kTypeTiff), "TIF files");
  EXPECT_STREQ(TypeLabel(kTypeIco), "ICO CUR files");
  EXPECT_STREQ(TypeLabel(kTypeTextDesign), "");
}

// ---------------------------------------------------------------------------------------------
// Round trips

// An odd-sized design (so BMP rows need padding) with 80 colours, a disabled slot in the
// middle of the palette, reserved bytes of all kinds and a density that is not the default.
DesignImage MakeDesign8() {
  DesignImage image;
  // A row of 13 one-byte knots is padded to 16 bytes in a BMP file, so a codec that forgot the
  // padding would shift the following rows.
  image.Create(13, 7, 8);
  image.SetNumColors(80);
  for (int i = 0; i < 80; ++i) {
    image.SetPaletteColor(i, RgbQuad{uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7), 0});
  }
  image.SetPaletteColor(5, RgbQuad{0, 0, 0, kDisabledReserved});
  image.SetPaletteColor(6, RgbQuad{10, 20, 30, 0x12});
  // The remainder keeps each index below the 80 colours in use. The knot at (12, 6) gets (84 + 66)
  // % 80 = 70.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) image.RawRow(y)[x] = uint8_t((x * 7 + y * 11) % 80);
  // The two densities differ so that a codec which swapped the axes would be caught.
  image.SetXDPM(4000);
  image.SetYDPM(3500);
  return image;
}

// Smooth enough for JPEG to keep each pixel within a few levels.
DesignImage MakePicture24() {
  DesignImage image;
  image.Create(21, 10, 24);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 21; ++x) {
      uint8_t* p = image.RawRow(y) + 3 * x;
      // The largest sums are 200, 168 and 200, so no channel wraps round. A wrap would make a
      // sharp edge that JPEG blurs by more than the tolerance allows.
      p[0] = uint8_t(40 + x * 8), p[1] = uint8_t(60 + y * 12), p[2] = uint8_t(200 - x * 4);
    }
  image.SetXDPM(2000);
  image.SetYDPM(4724);
  return image;
}

// What each format is expected to preserve. The test reads these flags instead of having a branch
// per format, so a new codec needs just a row in the table below.
struct RoundTrip {
  const char* name;
  int type;
  bool indexed;
  bool keepsColourCount;   // else the count read back is checked separately
  bool keepsReserved;      // palette reserved bytes
  int maxChannelError;     // 0: exact pixels
  // A negative value means that the density is not compared.
  int maxDensityError;     // knots per metre
};

// JPEG is the one lossy row: 12 levels per channel. Its header stores density in whole units, and
// one dot per inch is about 39 per metre, hence the tolerance of 40. The 8-bit formats must return
// the same indexes, not merely the same colours.
const RoundTrip kRoundTrips[] = {
    // name       type       8-bit  count  reserved error density
    {"BMP 8", kTypeBmp, true, true, true, 0, 0},
    {"BMP 24", kTypeBmp, false, true, true, 0, 0},
    {"PNG 8", kTypePng, true, true, false, 0, 0},
    {"PNG 24", kTypePng, false, true, false, 0, 0},
    {"TIFF 8", kTypeTiff, true, false, false, 0, 0},
    {"TIFF 24", kTypeTiff, false, true, false, 0, 0},
    {"GIF 8", kTypeGif, true, false, false, 0, -1},  // GIF holds no density
    {"JPEG 24", kTypeJpeg, false, true, false, 12, 40},
};

TEST(CodecRoundTrip, WriteThenReadBack) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    // Indexed rows use the design with a palette, the others the smooth picture, so the expected
    // bit depth comes from the source image.
    const DesignImage original = c.indexed ? MakeDesign8() : MakePicture24();
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(EncodeImage(original, c.type, WriteOptions{90}, bytes, error)) << error;
    std::vector<DesignImage> frames;
    ASSERT_TRUE(DecodeImage(bytes, c.type, frames, error)) << error;
    // Stops the test before frames[0] is used if the decoder gave no frame, and also refuses extra
    // frames.
    ASSERT_EQ(frames.size(), 1u);
    const DesignImage& back = frames[0];
    ASSERT_EQ(back.GetWidth(), original.GetWidth());
    ASSERT_EQ(back.GetHeight(), original.GetHeight());
    ASSERT_EQ(back.GetBpp(), original.GetBpp());
    if (c.indexed) {
      // Knots refer to palette entries, so equal colours under other numbers would not be enough.
      EXPECT_EQ(back.RawPixels(), original.RawPixels());
      if (c.keepsColourCount) {
        EXPECT_EQ(back.GetNumColors(), original.GetNumColors());
      }
      // Goes over the 80 entries of the source, so a format that returns a longer palette still
      // passes as long as its first 80 entries agree.
      for (int i = 0; i < original.GetNumColors(); ++i) {
        RgbQuad expected = original.GetPaletteColor(i), actual = back.GetPaletteColor(i);
        // Clearing the byte in both copies takes it out of the comparison. Formats with three-byte
        // palette entries have no room for it, so a disabled slot comes back from them as ordinary
        // black.
        if (!c.keepsReserved) expected.reserved = actual.reserved = 0;
        EXPECT_EQ(actual, expected) << "palette entry " << i;
      }
    } else {
      // Keeps the largest difference found in the pixel data, so one bad byte is enough to fail.
      // With a tolerance of 0 this is an exact comparison.
      int worst = 0;
      for (size_t i = 0; i < original.RawPixels().size(); ++i)
        worst = std::max(worst, std::abs(int(original.RawPixels()[i]) - int(back.RawPixels()[i])));
      EXPECT_LE(worst, c.maxChannelError);
    }
    if (c.maxDensityError >= 0) {
      EXPECT_NEAR(back.GetXDPM(), original.GetXDPM(), c.maxDensityError);
      EXPECT_NEAR(back.GetYDPM(), original.GetYDPM(), c.maxDensityError);
    }
  }
}

// GIF colour tables have power-of-two sizes: 64 entries are too few for 80 colours, so the next
// size is used. Reading back therefore gives more entries than were written.
TEST(CodecRoundTrip, ColourCountsOfPaletteFormats) {
  const DesignImage original = MakeDesign8();  // 80 colours
  const std::pair<int, int> cases[] = {
      {kTypeGif, 128},   // the next power of two; slots past 80 keep black
      {kTypeTiff, 256},  // an 8-bit TIFF colour map always has 256 entries
  };
  for (const auto& [type, count] : cases) {
    Bytes bytes;
    std::string error;
    std::vector<DesignImage> frames;
    ASSERT_TRUE(EncodeImage(original, type, {}, bytes, error)) << error;
    ASSERT_TRUE(DecodeImage(bytes, type, frames, error)) << error;
    EXPECT_EQ(frames[0].GetNumColors(), count) << type;
  }
}

TEST(CodecRoundTrip, BmpKeepsDisabledSlotsAndImportantColours) {
  DesignImage original = MakeDesign8();
  // Lower than the 80 colours in use, so that the two header fields cannot be mistaken for each
  // other.
  original.SetImportantColors(40);
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(EncodeImage(original, kTypeBmp, {}, bytes, error));
  std::vector<DesignImage> frames;
  ASSERT_TRUE(DecodeImage(bytes, kTypeBmp, frames, error));
  // The comparison includes the fourth byte, which is what tells a disabled slot from black.
  EXPECT_EQ(frames[0].GetPaletteColorValue(5), kDisabledColor);
  EXPECT_EQ(frames[0].GetPaletteColor(200), QuadFromColor(kDisabledColor));  // past the count
  EXPECT_EQ(frames[0].GetImportantColors(), 40);
  // 80 palette entries, biClrUsed = 80, resolution fields as given.
  EXPECT_EQ(bytes[46] | bytes[47] << 8, 80);
  // Header fields are little-endian, and the low two bytes are enough for these values. Offset 38
  // is the horizontal density, 24 bytes into the information header that follows the 14-byte file
  // header.
  EXPECT_EQ(bytes[38] | bytes[39] << 8, 4000);
  // The pixel data starts after both headers and the palette: 14 + 40 + 320 = 374.
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 14 + 40 + 80 * 4);
}

// JPEG has no palette, so the writer must look up each index. Writing the indexes 0 to 3 as grey
// levels would leave the white corner almost black, which the lower bound of 200 catches.
TEST(CodecRoundTrip, JpegExpandsAnIndexedDesignThroughItsPalette) {
  const DesignImage original = testing::MakeDesign({"0011", "0011", "2233", "2233"},
                                                   {0x000000u, 0xFFFFFFu, 0x0000FFu, 0x00FF00u});
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(EncodeImage(original, kTypeJpeg, WriteOptions{100}, bytes, error)) << error;
  std::vector<DesignImage> frames;
  ASSERT_TRUE(DecodeImage(bytes, kTypeJpeg, frames, error)) << error;
  EXPECT_EQ(frames[0].GetBpp(), 24);
  // Row 3 is the top one because rows count from the bottom. The wide limits leave room for the
  // blur between neighbouring blocks of colour.
  EXPECT_LT(ColorR(frames[0].GetPixelColor(0, 3)), 40);   // black top left
  EXPECT_GT(ColorG(frames[0].GetPixelColor(3, 3)), 200);  // white top right
}

// Ten values of x and ten of y give 100 different colours, few enough for a 256-entry palette, so
// nothing may be approximated.
TEST(CodecRoundTrip, TrueColourGifWithFewColoursIsExact) {
  DesignImage picture;
  picture.Create(10, 10, 24);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) picture.SetPixelColor(x, y, MakeColor(uint8_t(x * 20), 7, uint8_t(y)));
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(EncodeImage(picture, kTypeGif, {}, bytes, error)) << error;
  std::vector<DesignImage> frames;
  ASSERT_TRUE(DecodeImage(bytes, kTypeGif, frames, error)) << error;
  // The mask removes the fourth byte, which an indexed image takes from its palette, before
  // comparing with the 24-bit source.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(frames[0].GetPixelColor(x, y) & 0xFFFFFF, picture.GetPixelColor(x, y));
}

// Each of the 4096 pixels has its own colour, so the writer has to choose 256 and map the rest to
// near ones. The largest channel value is 63 * 4 = 252, so the gradients do not wrap.
TEST(CodecRoundTrip, TrueColourGifWithManyColoursIsQuantised) {
  DesignImage picture;
  picture.Create(64, 64, 24);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      picture.SetPixelColor(x, y, MakeColor(uint8_t(x * 4), uint8_t(y * 4), uint8_t(x + y)));
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(EncodeImage(picture, kTypeGif, {}, bytes, error)) << error;
  std::vector<DesignImage> frames;
  ASSERT_TRUE(DecodeImage(bytes, kTypeGif, frames, error)) << error;
  EXPECT_EQ(frames[0].GetNumColors(), 256);
  // Steps of 9 give the positions 0, 9, ... 63 on both axes, 64 samples that include the corners.
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 9) {
      const uint32_t a = picture.GetPixelColor(x, y), b = frames[0].GetPixelColor(x, y);
      EXPECT_NEAR(ColorR(a), ColorR(b), 24);
      EXPECT_NEAR(ColorG(a), ColorG(b), 24);
    }
}

// ---------------------------------------------------------------------------------------------
// BMP variants from hand-built bytes

void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
// Little-endian, built from two 16-bit halves with the low one first: 0x12345678 becomes 78 56 34
// 12.
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// The pieces of a BMP file as a test wants them. BuildBmp writes them out without checking that
// they agree, which is how files with false claims are made.
struct BmpFileParts {
  // 12 selects the old core header with 16-bit sizes and three-byte palette entries. Other values
  // use the 40-byte layout, extended with zeros up to this size.
  uint32_t headerSize = 40;
  // A negative height marks rows stored from top to bottom.
  int32_t width = 0, height = 0;
  uint16_t bpp = 8;
  uint32_t compression = 0;
  // 0 leaves the count to the bit depth, for example 16 entries at 4 bits.
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, written with reserved byte 0
  std::vector<uint32_t> masks;    // written after a 40-byte header, or inside a larger one
  Bytes pixels;
};

Bytes BuildBmp(const BmpFileParts& s) {
  // The information header, masks and palette are built first because the file header needs their
  // length for the pixel offset.
  Bytes info;
  Put32(info, s.headerSize);
  if (s.headerSize == 12) {
    Put16(info, uint16_t(s.width)), Put16(info, uint16_t(s.height)), Put16(info, 1);
    Put16(info, s.bpp);
  } else {
    // The cast keeps the bit pattern, so a height of -2 is written as 0xFFFFFFFE and read back as
    // negative.
    Put32(info, uint32_t(s.width)), Put32(info, uint32_t(s.height)), Put16(info, 1);
    Put16(info, s.bpp), Put32(info, s.compression), Put32(info, uint32_t(s.pixels.size()));
    Put32(info, 2835), Put32(info, 2835), Put32(info, s.colorsUsed), Put32(info, 0);
    // The masks land at byte 40 in both layouts: behind a 40-byte header, or in the mask fields
    // that larger headers have at that place.
    for (uint32_t m : s.masks) Put32(info, m);
    // Pads a larger header to its full size. Taking the maximum keeps masks behind a 40-byte
    // header from being cut off: with three masks the size stays 52.
    info.resize(std::max<size_t>(info.size(), s.headerSize), 0);
  }
  for (uint32_t c : s.palette) {
    info.push_back(uint8_t(c)), info.push_back(uint8_t(c >> 8)), info.push_back(uint8_t(c >> 16));
    // Core palettes store three bytes per colour; the later headers add a reserved fourth.
    if (s.headerSize != 12) info.push_back(0);
  }
  Bytes file{'B', 'M'};
  Put32(file, uint32_t(14 + info.size() + s.pixels.size()));
  Put32(file, 0);
  // Offset of the pixel data. With a 40-byte header and four colours it is 14 + 40 + 16 = 70.
  Put32(file, uint32_t(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return file;
}

// Reports a failed decode but still returns an image, an empty one, so the caller's checks run on.
// ASSERT macros cannot be used here because the function returns a value.
DesignImage ReadBmp(const Bytes& bytes) {
  std::vector<DesignImage> frames;
  std::string error;
  EXPECT_TRUE(DecodeImage(bytes, kTypeBmp, frames, error)) << error;
  return frames.empty() ? DesignImage() : std::move(frames[0]);
}

// Black, red, green and blue in the 0x00RRGGBB order of BmpFileParts, which has red in the high
// byte, unlike MakeColor values.
const std::vector<uint32_t> kFourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TEST(CodecBmpFiles, TopDownEightBit) {
  BmpFileParts s;
  // Three knots per row are padded to four bytes, hence the fourth value of each row below.
  s.width = 3, s.height = -2, s.palette = kFourColours;
  s.colorsUsed = 4;
  s.pixels = {1, 2, 3, 0, /**/ 0, 0, 1, 0};  // first row in the file is the top row
  const DesignImage image = ReadBmp(BuildBmp(s));
  EXPECT_EQ(Knots(image), Rows({"123", "001"}));
  EXPECT_EQ(image.GetNumColors(), 4);
  // The density that BuildBmp writes into each header that has the field.
  EXPECT_EQ(image.GetXDPM(), 2835);
}

TEST(CodecBmpFiles, FourBitAndOneBitBecomeIndexed) {
  BmpFileParts four;
  four.width = 3, four.height = 2, four.bpp = 4, four.palette.assign(16, 0x102030);
  // The high half of a byte is the left knot: F0 A0 reads 15, 0, 10 and the low half of A0 is
  // padding. These depths are widened to one byte per knot.
  four.pixels = {0x12, 0x30, 0, 0, /**/ 0xF0, 0xA0, 0, 0};  // bottom row first
  DesignImage image = ReadBmp(BuildBmp(four));
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_EQ(image.GetNumColors(), 16);
  EXPECT_EQ(image.GetPixelIndex(0, 1), 15);
  EXPECT_EQ(image.GetPixelIndex(2, 1), 10);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 2);

  BmpFileParts one;
  one.width = 10, one.height = 1, one.bpp = 1, one.palette = {0x000000, 0xFFFFFF};
  // The highest bit is the leftmost knot. Ten knots take two bytes and the row is padded to four;
  // the last two knots, 0 and 1, come from the top bits of the second byte.
  one.pixels = {0b10100000, 0b01000000, 0, 0};
  image = ReadBmp(BuildBmp(one));
  EXPECT_EQ(Knots(image), Rows({"1010000001"}));
  EXPECT_EQ(image.GetNumColors(), 2);
}

TEST(CodecBmpFiles, RunLengthEightWithDeltaAndAbsoluteRuns) {
  BmpFileParts s;
  s.width = 6, s.height = 3, s.compression = 1, s.palette = kFourColours, s.colorsUsed = 4;
  s.pixels = {
      3, 1,              // three knots of 1
      0, 3, 2, 3, 2, 0,  // absolute run 2 3 2, padded to a word
      0, 0,              // end of line
      0, 2, 1, 1,        // delta: one right, one up (row 2)
      2, 3,              // two knots of 3
      9, 2,              // a run past the row's end: the rest is dropped
      0, 1,              // end of bitmap
  };
  const DesignImage image = ReadBmp(BuildBmp(s));
  // The expected rows are listed top first. The bottom row is the run 111 followed by 232. The
  // delta jumps over the middle row, which stays 0, and lands at column 1 of the top row: 0, then
  // 33, then the three 2s that still fit.
  EXPECT_EQ(Knots(image), Rows({"033222", "000000", "111232"}));
}

TEST(CodecBmpFiles, RunLengthFour) {
  BmpFileParts s;
  s.width = 7, s.height = 1, s.bpp = 4, s.compression = 2, s.palette.assign(16, 0);
  // A run alternates between the two halves of its byte, so three knots of 0x12 are 1, 2, 1. The
  // absolute run needs two bytes for three knots. The seventh knot is never set and stays 0.
  s.pixels = {3, 0x12, 0, 3, 0x34, 0x50, 0, 1};  // 1 2 1, then absolute 3 4 5
  EXPECT_EQ(Knots(ReadBmp(BuildBmp(s))), Rows({"1213450"}));
}

TEST(CodecBmpFiles, ThirtyTwoAndSixteenBit) {
  BmpFileParts s32;
  s32.width = 2, s32.height = 1, s32.bpp = 32;
  s32.pixels = {0x10, 0x20, 0x30, 0xFF, 0x01, 0x02, 0x03, 0x00};  // B G R X
  DesignImage image = ReadBmp(BuildBmp(s32));
  // The unused fourth byte, here once 0xFF and once 0, must not affect the colour.
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetPixelColor(0, 0), MakeColor(0x30, 0x20, 0x10));
  EXPECT_EQ(image.GetPixelColor(1, 0), MakeColor(0x03, 0x02, 0x01));

  BmpFileParts s565;
  s565.width = 2, s565.height = 1, s565.bpp = 16, s565.compression = 3;
  s565.masks = {0xF800, 0x07E0, 0x001F};
  s565.pixels = {0x00, 0xF8, 0xE0, 0x07};  // pure red, pure green
  image = ReadBmp(BuildBmp(s565));
  // Each field is stretched to the full range: 31 in five bits and 63 in six both become 255. A
  // plain shift would give 248 and 252.
  EXPECT_EQ(image.GetPixelColor(0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(image.GetPixelColor(1, 0), MakeColor(0, 255, 0));

  BmpFileParts s555;
  // Without masks, 16-bit pixels are read as five bits per channel.
  s555.width = 1, s555.height = 1, s555.bpp = 16;
  s555.pixels = {0x1F, 0x00, 0, 0};  // blue in 5-5-5
  EXPECT_EQ(ReadBmp(BuildBmp(s555)).GetPixelColor(0, 0), MakeColor(0, 0, 255));
}

TEST(CodecBmpFiles, CoreAndVersionFiveHeaders) {
  BmpFileParts core;
  core.headerSize = 12, core.width = 2, core.height = 1, core.bpp = 1;
  core.palette = {0x112233, 0x445566};
  // 0x40 is 01 in its top two bits, so the two knots are 0 and 1. With the core header's
  // three-byte entries, a reader that stepped by four would get the colour of entry 1 wrong.
  core.pixels = {0x40, 0, 0, 0};
  DesignImage image = ReadBmp(BuildBmp(core));
  EXPECT_EQ(Knots(image), Rows({"01"}));
  EXPECT_EQ(image.GetPaletteColor(1), (RgbQuad{0x66, 0x55, 0x44, 0}));

  BmpFileParts v5;
  v5.headerSize = 124, v5.width = 1, v5.height = 1, v5.bpp = 32, v5.compression = 3;
  // These masks put red in the first byte, the opposite of the usual order. A reader that missed
  // them would return 0x33, 0x22, 0x11.
  v5.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // R G B X, inside the header
  v5.pixels = {0x11, 0x22, 0x33, 0x00};
  EXPECT_EQ(ReadBmp(BuildBmp(v5)).GetPixelColor(0, 0), MakeColor(0x11, 0x22, 0x33));
}

// ---------------------------------------------------------------------------------------------
// Damaged files

Bytes Cut(Bytes bytes, size_t size) {
  // The minimum keeps this from growing the data: resize would otherwise append zeros.
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

Bytes Encoded(const DesignImage& image, int type) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(EncodeImage(image, type, {}, bytes, error)) << error;
  return bytes;
}

// A GIF whose LZW codes point past the code table: the image data bytes are all 0xFF.
Bytes GifWithBrokenLzw() {
  DesignImage image;
  image.Create(16, 16, 8);
  image.SetNumColors(4);
  Bytes bytes = Encoded(image, kTypeGif);
  // The signature takes 6 bytes and the screen descriptor 7. The colour map follows with three
  // bytes per entry, so the image descriptor is expected at byte 25.
  const size_t descriptor = 13 + 3 * 4;  // header, screen, four-colour map
  // 0x2C starts an image descriptor. The check catches a writer that puts another block first,
  // which would make the offsets below point elsewhere.
  EXPECT_EQ(bytes[descriptor], 0x2C);
  const size_t block = descriptor + 10 + 1;  // after the descriptor and the LZW code size
  // The length byte of the block is kept and just its contents are replaced, so the block
  // structure stays valid and the failure comes from the codes.
  for (size_t i = 0; i < bytes[block]; ++i) bytes[block + 1 + i] = 0xFF;
  return bytes;
}

// PNG stores its numbers with the high byte first, unlike BMP and TIFF files of the kind built
// here.
void PutBig32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// The length counts the data alone, while the checksum covers the type and the data. IEND
// therefore has length 0 but still a checksum over its four letters.
void PutPngChunk(Bytes& b, const char* type, const Bytes& data) {
  PutBig32(b, uint32_t(data.size()));
  Bytes chunk(type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  b.insert(b.end(), chunk.begin(), chunk.end());
  PutBig32(b, uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
}

// A well-formed PNG header for an RGB image of the given size, with a few bytes of data.
Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBig32(header, width);
  PutBig32(header, height);
  // 8 bits per channel, colour type 2 for RGB, and the standard compression and filter without
  // interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutPngChunk(b, "IHDR", header);
  // The checksums are right, so a reader gets as far as the claimed size instead of stopping at a
  // damaged chunk.
  PutPngChunk(b, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00});
  PutPngChunk(b, "IEND", {});
  return b;
}

// A little-endian grey TIFF of the given size whose one strip holds 16 bytes.
Bytes TiffClaiming(uint32_t width, uint32_t height) {
  // "II" means little-endian, 42 is the TIFF mark, and the directory begins right after these 8
  // bytes.
  Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // Each entry is a tag, a value type (3 for 16 bits, 4 for 32) and one value, in the rising tag
  // order that TIFF requires. The strip offset is what lies before it: 8 header bytes, a 2-byte
  // count, 8 entries of 12 bytes and a 4-byte link, 110 in total.
  const uint32_t entries[][3] = {
      {256, 4, width}, {257, 4, height}, {258, 3, 8},  {259, 3, 1},
      {262, 3, 1},     {273, 4, 8 + 2 + 8 * 12 + 4}, {278, 4, height}, {279, 4, 16},
  };
  Put16(b, 8);
  for (const auto& e : entries) {
    Put16(b, e[0]), Put16(b, e[1]), Put32(b, 1);
    // The value field is four bytes wide, and a 16-bit value fills its first half, so zeros are
    // added.
    if (e[1] == 3) Put16(b, e[2]), Put16(b, 0);
    else Put32(b, e[2]);
  }
  // No further directory follows.
  Put32(b, 0);
  b.resize(b.size() + 16, 0x80);
  return b;
}

struct Damaged {
  const char* name;
  int type;
  Bytes bytes;
};

std::vector<Damaged> DamagedFiles() {
  // Claims about 4.29 thousand million knots and holds 16 bytes, so a reader that allocated before
  // comparing the two would ask for gigabytes.
  BmpFileParts huge;
  huge.width = 65535, huge.height = 65535, huge.palette = kFourColours, huge.colorsUsed = 4;
  huge.pixels.assign(16, 0);
  // Run-length data may rightly be much smaller than its picture, so the file size alone does not
  // disprove the claim. 70000 * 70000 is also more than 32 bits can hold.
  BmpFileParts hugeRle = huge;
  hugeRle.compression = 1;
  hugeRle.width = hugeRle.height = 70000;
  BmpFileParts rleNoEnd;
  rleNoEnd.width = 4, rleNoEnd.height = 4, rleNoEnd.compression = 1;
  rleNoEnd.palette = kFourColours, rleNoEnd.colorsUsed = 4;
  rleNoEnd.pixels = {4, 1, 0, 0, 4, 2};  // two rows, then the data stops
  BmpFileParts paletteTooLong;
  paletteTooLong.width = 1, paletteTooLong.height = 1, paletteTooLong.colorsUsed = 256;
  Bytes paletteFile = BuildBmp(paletteTooLong);  // 256 entries claimed, none written
  // The unchanged file is 14 + 40 + 16 + 16 = 86 bytes long, so the new offset lies far behind its
  // end.
  Bytes offsetPastEnd = BuildBmp(huge);
  offsetPastEnd[10] = 0x10, offsetPastEnd[11] = 0x27;  // pixel data at 10000
  Bytes negativeZero = BuildBmp(huge);
  // Bytes 22 to 25 are the height: the 14-byte file header plus 8 bytes for the header size and
  // width.
  std::fill(negativeZero.begin() + 22, negativeZero.begin() + 26, 0);  // height 0

  const Bytes bmp = Encoded(MakeDesign8(), kTypeBmp);
  const Bytes png = Encoded(MakeDesign8(), kTypePng);
  const Bytes jpeg = Encoded(MakePicture24(), kTypeJpeg);
  const Bytes tiff = Encoded(MakePicture24(), kTypeTiff);
  Bytes tiffBadDeflate = tiff;  // libtiff puts the strips right after the 8-byte header
  std::fill(tiffBadDeflate.begin() + 8, tiffBadDeflate.begin() + 40, 0xFF);
  const Bytes gif = Encoded(MakeDesign8(), kTypeGif);
  Bytes gifHugeScreen = gif;
  // Bytes 6 to 9 are the screen width and height, 16 bits each. The image inside keeps its real
  // size of 13 x 7, so just the canvas is oversized.
  gifHugeScreen[6] = gifHugeScreen[7] = gifHugeScreen[8] = gifHugeScreen[9] = 0xFF;

  // The cut sizes choose the place of the failure: 30 bytes end inside the 54 bytes of BMP
  // headers, and 13 bytes of a GIF are the signature and screen descriptor without colour map or
  // image.
  return {
      {"BMP empty", kTypeBmp, {}},
      {"BMP not a BMP", kTypeBmp, Bytes(100, 'x')},
      {"BMP 65535 x 65535 in a small file", kTypeBmp, BuildBmp(huge)},
      {"BMP run-length 70000 x 70000", kTypeBmp, BuildBmp(hugeRle)},
      {"BMP run-length data stops early", kTypeBmp, BuildBmp(rleNoEnd)},
      {"BMP palette past the end", kTypeBmp, paletteFile},
      {"BMP pixel offset past the end", kTypeBmp, offsetPastEnd},
      {"BMP height zero", kTypeBmp, negativeZero},
      {"BMP header only", kTypeBmp, Cut(bmp, 30)},
      {"BMP truncated pixels", kTypeBmp, Cut(bmp, bmp.size() - 20)},
      {"PNG empty", kTypePng, {}},
      {"PNG truncated", kTypePng, Cut(png, png.size() / 2)},
      {"PNG 65535 x 65535 in a small file", kTypePng, PngClaiming(65535, 65535)},
      {"JPEG empty", kTypeJpeg, {}},
      {"JPEG truncated", kTypeJpeg, Cut(jpeg, jpeg.size() / 2)},
      {"JPEG header only", kTypeJpeg, Cut(jpeg, 20)},
      {"TIFF empty", kTypeTiff, {}},
      {"TIFF truncated", kTypeTiff, Cut(tiff, 12)},
      {"TIFF directory missing", kTypeTiff, Cut(tiff, tiff.size() / 3)},
      {"TIFF corrupt deflate data", kTypeTiff, tiffBadDeflate},
      {"TIFF 65535 x 65535 in a small file", kTypeTiff, TiffClaiming(65535, 65535)},
      {"TIFF 10000 x 10000 in a small file", kTypeTiff, TiffClaiming(10000, 10000)},
      {"GIF empty", kTypeGif, {}},
      {"GIF header only", kTypeGif, Cut(gif, 13)},
      {"GIF broken LZW", kTypeGif, GifWithBrokenLzw()},
      {"GIF 65535 x 65535 screen", kTypeGif, gifHugeScreen},
      {"GIF truncated image", kTypeGif, Cut(gif, gif.size() - 10)},
      {"no reader: WMF", kTypeWmf, Bytes(100, 0)},
      {"no reader: carpet file", kTypeCarpetFile, Bytes(100, 0)},
  };
}

// The contract of a failed decode has three parts: it returns false, it gives a reason to show,
// and it leaves no half-read frame for a caller to use by mistake.
TEST(CodecDamaged, EveryDamagedFileFailsWithAReason) {
  for (const Damaged& d : DamagedFiles()) {
    std::vector<DesignImage> frames;
    std::string error;
    EXPECT_FALSE(DecodeImage(d.bytes, d.type, frames, error)) << d.name;
    EXPECT_FALSE(error.empty()) << d.name;
    EXPECT_TRUE(frames.empty()) << d.name;
  }
}

TEST(CodecDamaged, EveryPrefixOfAWrittenFileIsSafe) {
  // Any cut may fail or (for formats that tolerate a missing trailer) succeed, but must never
  // crash; the sanitizer builds make this check meaningful.
  for (int type : {kTypeBmp, kTypePng, kTypeJpeg, kTypeTiff, kTypeGif}) {
    const Bytes whole = Encoded(MakeDesign8(), type);
    // Starts with an empty file and tries each seventh length, which keeps the run short while
    // still cutting inside headers, palettes and data.
    for (size_t size = 0; size < whole.size(); size += 7) {
      std::vector<DesignImage> frames;
      std::string error;
      if (!DecodeImage(Cut(whole, size), type, frames, error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

TEST(CodecDamaged, RandomlyDamagedFilesFailCleanly) {
  // A fixed seed keeps the cases the same on every run.
  std::mt19937 random(20240601);
  for (int type : {kTypeBmp, kTypePng, kTypeJpeg, kTypeTiff, kTypeGif}) {
    // The sources follow what each format stores directly: JPEG gets the 24-bit picture, the
    // others the indexed design.
    const Bytes whole = Encoded(type == kTypeJpeg ? MakePicture24() : MakeDesign8(), type);
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = whole;
      // From one to eight bytes are overwritten. Fewer may really change, since a position can
      // come up twice or receive its old value.
      const int flips = 1 + int(random() % 8);
      for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = uint8_t(random());
      std::vector<DesignImage> frames;
      std::string error;
      // A damaged file may still decode, for example when just a colour changed, so success is
      // accepted and a failure must explain itself.
      if (!DecodeImage(damaged, type, frames, error)) {
        EXPECT_FALSE(error.empty()) << type;
      }
    }
  }
}

TEST(CodecDamaged, TypesWithoutACodecSayWhy) {
  for (int type : {kTypeMng, kTypeCarpetFile, kTypeTextDesign, kTypeNone}) {
    std::vector<DesignImage> frames;
    std::string error;
    EXPECT_FALSE(DecodeImage(Bytes(10, 1), type, frames, error));
    EXPECT_EQ(error, "Unsupported file format") << type;
  }
  // Decoding and encoding report different texts. The Windows metafile type is missing from the
  // first list because it can be read, but it belongs here because it cannot be written.
  for (int type : {kTypeWmf, kTypeMng, kTypeCarpetFile, kTypeTextDesign, kTypeNone}) {
    std::string error;
    Bytes out;
    EXPECT_FALSE(EncodeImage(MakeDesign8(), type, {}, out, error));
    EXPECT_EQ(error, "Encode: Unknown format") << type;
  }
}

// ---------------------------------------------------------------------------------------------
// Metafiles

// One metafile record: its size in 16-bit words, its function number, its parameters.
void Record(Bytes& out, unsigned function, std::initializer_list<unsigned> words) {
  // The size counts itself (two words) and the function number (one word), so selecting an object,
  // with one parameter, is 4 words long.
  Put32(out, uint32_t(3 + words.size()));
  Put16(out, function);
  for (unsigned w : words) Put16(out, w);
}

// A placeable Windows metafile 40 x 20 units at 96 units per inch holding one red triangle
// with no outline over its top-left half: corners (0, 0), (40, 0) and (0, 20), y downward.
Bytes RedTriangleMetafile() {
  Bytes header;
  Put32(header, 0x9AC6CDD7u);
  for (unsigned w : {0u, 0u, 0u, 40u, 20u, 96u}) Put16(header, w);  // handle, box, units
  Put32(header, 0);
  unsigned checksum = 0;
  // The checksum is the exclusive or of the ten 16-bit words written so far, so it must be
  // computed after the reserved field and before it is appended itself.
  for (size_t i = 0; i < header.size(); i += 2) checksum ^= header[i] | header[i + 1] << 8;
  Put16(header, checksum);
  Bytes records;
  Record(records, 0x020B, {0, 0});    // window origin
  Record(records, 0x020C, {20, 40});  // window extent: height, width
  Record(records, 0x02FC, {0, 0x00FF, 0x0000, 0});  // solid brush, red (COLORREF 0x0000FF)
  // Objects are numbered in the order of creation: the brush is 0 and the pen created below is 1.
  Record(records, 0x012D, {0});       // select the brush
  Record(records, 0x02FA, {5, 0, 0, 0, 0});         // null pen
  Record(records, 0x012D, {1});       // select the pen
  // Must follow both selections, because a polygon is filled and outlined with the objects
  // selected at that moment.
  Record(records, 0x0324, {3, 0, 0, 40, 0, 0, 20});  // polygon: count, then x, y pairs
  Record(records, 0x0000, {});        // end of file
  Bytes standard;
  Put16(standard, 1);  // in memory
  Put16(standard, 9);  // header words
  Put16(standard, 0x0300);
  // The size in words covers this 18-byte header and the records but not the placeable header: 9 +
  // 46 = 55 words. The records are therefore built first.
  Put32(standard, uint32_t((18 + records.size()) / 2));
  Put16(standard, 2);   // objects
  Put32(standard, 8);   // largest record
  Put16(standard, 0);
  Bytes file = header;
  file.insert(file.end(), standard.begin(), standard.end());
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

TEST(MetafileTest, WindowsMetafileIsDrawnAtItsSizeOntoWhite) {
  std::vector<DesignImage> frames;
  std::string error;
  ASSERT_TRUE(DecodeImage(RedTriangleMetafile(), kTypeWmf, frames, error)) << error;
  ASSERT_EQ(frames.size(), 1u);
  const DesignImage& picture = frames[0];
  EXPECT_EQ(picture.GetBpp(), 24);
  // With 96 units per inch, one unit becomes one pixel, so the 40 x 20 box gives an image of that
  // size.
  EXPECT_EQ(picture.GetWidth(), 40);
  EXPECT_EQ(picture.GetHeight(), 20);
  // Rows are bottom-up: the metafile's y 2 is row 20 - 1 - 2. Inside the triangle red, the
  // untouched corner white.
  EXPECT_EQ(picture.GetPixelColor(2, 17), MakeColor(255, 0, 0));
  // In metafile units this is (15, 7), inside because 15/40 + 7/20 is below 1. The point at (30,
  // 8) below is (30, 11), where the sum is 1.3, so it must still be the white background.
  EXPECT_EQ(picture.GetPixelColor(15, 12), MakeColor(255, 0, 0));
  EXPECT_EQ(picture.GetPixelColor(37, 2), MakeColor(255, 255, 255));
  EXPECT_EQ(picture.GetPixelColor(30, 8), MakeColor(255, 255, 255));

  testing::TempDir dir;
  const std::string path = dir.File("emblem.wmf");
  // Both the stream and the vector behind data() are temporaries that live until the end of the
  // statement, so the pointer is valid during the write and the file is closed before it is
  // loaded.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(RedTriangleMetafile().data()),
             std::streamsize(RedTriangleMetafile().size()));
  ASSERT_TRUE(LoadImageFile(path, TypeFromPath(path), frames, error)) << error;
  EXPECT_EQ(frames[0].GetWidth(), 40);
}

TEST(MetafileTest, EnhancedAndDamagedMetafilesAreRefusedByName) {
  Bytes emf(88, 0);
  emf[0] = 1;  // the header record
  // The signature of an enhanced metafile stands at byte 40 of its header, which is how this file
  // can be told from other data and named in the message.
  std::memcpy(emf.data() + 40, " EMF", 4);
  Bytes cut = RedTriangleMetafile();
  // Keeps the 22-byte placeable header whole and ends inside the standard header, so the file is
  // recognised first and found to be incomplete afterwards.
  cut.resize(30);
  const std::pair<Bytes, std::string> cases[] = {
      {emf, "EMF: enhanced metafiles cannot be opened"},
      {Bytes(64, 7), "WMF: not a Windows metafile"},
      {cut, "WMF: "},
  };
  for (const auto& [bytes, message] : cases) {
    std::vector<DesignImage> frames;
    std::string error;
    EXPECT_FALSE(DecodeImage(bytes, kTypeWmf, frames, error));
    // A result of 0 means that the error begins with the message. For the cut file just the prefix
    // is fixed, as the rest may depend on where reading stopped.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

// ---------------------------------------------------------------------------------------------
// Files on disk: several frames, loading, saving

class CodecFiles : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (dir_.Path() / name).string(); }
  // Drops the result and the reason of the read, so a failure shows up in the caller's comparison
  // of the bytes.
  static Bytes ReadAll(const std::string& path) {
    Bytes bytes;
    std::string error;
    ReadFileBytes(path, bytes, error);
    return bytes;
  }
  // Counts folders as well as files but does not look inside them. The tests use it to find
  // temporary files that a save left behind.
  size_t EntriesInFolder() const {
    return size_t(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()));
  }

  testing::TempDir dir_;
};

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  // UserData is the address given to EGifOpen, so the vector must stay in place until the file is
  // closed. Returning the full length tells giflib that the write succeeded; a smaller number
  // counts as an error.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Two images on a 4 x 3 screen: a full first frame of colour 1, then a 2 x 1 patch at (1, 1)
// whose colour 3 is transparent, so only its first knot (colour 2) lands.
Bytes TwoFrameGif() {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  // giflib makes colour maps in power-of-two sizes. The entries are reds of 0, 60, 120 and 180.
  ColorMapObject* map = GifMakeMapObject(4, nullptr);
  for (int i = 0; i < 4; ++i) map->Colors[i] = GifColorType{uint8_t(i * 60), 0, 0};
  // Must come before the screen descriptor, which writes the signature. The transparency block
  // below belongs to the newer GIF version.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 4, 3, 2, 0, map);
  GifPixelType full[4] = {1, 1, 1, 1};
  EGifPutImageDesc(gif, 0, 0, 4, 3, false, nullptr);
  for (int r = 0; r < 3; ++r) EGifPutLine(gif, full, 4);
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 10, 3};
  GifByteType ext[4];
  const size_t len = EGifGCBToExtension(&gcb, ext);
  // The block applies to the image that follows it, so it has to be written between the two
  // images.
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
  GifPixelType patch[2] = {2, 3};
  EGifPutImageDesc(gif, 1, 1, 2, 1, false, nullptr);
  EGifPutLine(gif, patch, 2);
  EGifCloseFile(gif, &error);
  // giflib keeps its own copy of the map, so this one is still owned here and has to be freed.
  GifFreeMapObject(map);
  return out;
}

TEST_F(CodecFiles, GifWithTwoFramesGivesTwoFullCanvasFrames) {
  const std::string path = PathOf("two.gif");
  const Bytes bytes = TwoFrameGif();
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
  std::vector<DesignImage> frames;
  ASSERT_TRUE(LoadImageFile(path, kTypeGif, frames, error)) << error;
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Knots(frames[0]), Rows({"1111", "1111", "1111"}));
  // The second frame is drawn over the first: the patch sets (1, 1) to 2, and its transparent knot
  // leaves the 1 beneath. A decoder that returned the bare 2 x 1 patch would fail.
  EXPECT_EQ(Knots(frames[1]), Rows({"1111", "1211", "1111"}));
  EXPECT_EQ(frames[1].GetNumColors(), 4);
  EXPECT_EQ(frames[1].GetPaletteColor(2), (RgbQuad{0, 0, 120, 0}));
}

TEST_F(CodecFiles, TiffWithTwoDirectoriesGivesTwoFrames) {
  const std::string path = PathOf("two.tif");
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  // First directory: 3 x 2 palette image; second: 2 x 2 RGB.
  std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
  // TIFF colour maps have 16 bits per channel and the reader keeps the high byte: 0xFF00 becomes
  // 0xFF and 0x8000 becomes 0x80.
  r[1] = 0xFF00, g[2] = 0x8000;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 3u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  uint8_t top[3] = {1, 2, 0}, bottom[3] = {0, 0, 1};
  TIFFWriteScanline(tif, top, 0, 0);
  TIFFWriteScanline(tif, bottom, 1, 0);
  // Finishes the first image and starts an empty directory, so the fields have to be set again for
  // the second one.
  TIFFWriteDirectory(tif);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  uint8_t rgbTop[6] = {255, 0, 0, 0, 255, 0}, rgbBottom[6] = {0, 0, 255, 9, 9, 9};
  TIFFWriteScanline(tif, rgbTop, 0, 0);
  TIFFWriteScanline(tif, rgbBottom, 1, 0);
  TIFFClose(tif);

  std::vector<DesignImage> frames;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, kTypeTiff, frames, error)) << error;
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Knots(frames[0]), Rows({"120", "001"}));
  EXPECT_EQ(frames[0].GetPaletteColor(1), (RgbQuad{0, 0, 0xFF, 0}));
  EXPECT_EQ(frames[0].GetPaletteColor(2), (RgbQuad{0, 0x80, 0, 0}));
  EXPECT_EQ(frames[1].GetBpp(), 24);
  // TIFF rows start at the top and image rows at the bottom, so (0, 1) is the first pixel written
  // and (1, 0) the last.
  EXPECT_EQ(frames[1].GetPixelColor(0, 1), MakeColor(255, 0, 0));
  EXPECT_EQ(frames[1].GetPixelColor(1, 0), MakeColor(9, 9, 9));
}

TEST_F(CodecFiles, SaveThenLoadReplacesTheFileAndLeavesNothingElse) {
  const std::string path = PathOf("rug.bmp");
  std::string error;
  // Puts a file in the way, so the save has to replace existing content and not just create a new
  // file.
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{1, 2, 3}, error));
  ASSERT_TRUE(SaveImageFile(path, kTypeBmp, MakeDesign8(), {}, error)) << error;
  std::vector<DesignImage> frames;
  ASSERT_TRUE(LoadImageFile(path, kTypeBmp, frames, error)) << error;
  EXPECT_EQ(frames[0].RawPixels(), MakeDesign8().RawPixels());
  EXPECT_EQ(EntriesInFolder(), 1u);  // no temporary file left
}

TEST_F(CodecFiles, FailedSaveLeavesTheOldFileUntouched) {
  const std::string path = PathOf("rug.nk");
  const Bytes old = {'o', 'l', 'd'};
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, old, error));
  // The type argument decides the format, not the extension of the path. None of these types can
  // be encoded, so the save must fail before it touches the target.
  for (int type : {kTypeCarpetFile, kTypeWmf, kTypeNone}) {
    EXPECT_FALSE(SaveImageFile(path, type, MakeDesign8(), {}, error));
    EXPECT_EQ(error, "Encode: Unknown format");
  }
  // An image that was never created has nothing to encode, even for a format with a writer.
  DesignImage empty;
  EXPECT_FALSE(SaveImageFile(path, kTypeBmp, empty, {}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(CodecFiles, SaveOntoAFolderOrIntoAMissingFolderFails) {
  fs::create_directory(dir_.Path() / "sub.bmp");
  std::string error;
  EXPECT_FALSE(SaveImageFile(PathOf("sub.bmp"), kTypeBmp, MakeDesign8(), {}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir_.Path() / "sub.bmp"));
  // Without this, the reason left by the first failure would satisfy the check after the second.
  error.clear();
  EXPECT_FALSE(SaveImageFile(PathOf("missing/rug.bmp"), kTypeBmp, MakeDesign8(), {}, error));
  EXPECT_FALSE(error.empty());
  // The one entry is the folder made above; neither failed save may leave a temporary file beside
  // it.
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(CodecFiles, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  const std::string path = PathOf("rug.bmp");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{7}, error));
  // The folder loses its write permission, but the file in it does not, so writing in place would
  // still work. The expected failure shows that a save needs to create a new file in the folder.
  fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(SaveImageFile(path, kTypeBmp, MakeDesign8(), {}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadAll(path), Bytes{7});
}

TEST_F(CodecFiles, LoadingAMissingFileSaysSo) {
  std::vector<DesignImage> frames;
  std::string error;
  EXPECT_FALSE(LoadImageFile(PathOf("none.bmp"), kTypeBmp, frames, error));
  EXPECT_NE(error.find("File not found"), std::string::npos) << error;
  // A folder exists but is not a readable file, so it needs a reason too; its wording is left
  // open.
  EXPECT_FALSE(LoadImageFile(dir_.Path().string(), kTypeBmp, frames, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(CodecFiles, AtomicWriteKeepsPermissionsAndReplacesLinks) {
  const std::string path = PathOf("rug.bmp.ini");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{1}, error));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The content arrives as a new file, so the permissions set above survive only because the write
  // carries them over.
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{4}, error)) << error;
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A link is replaced by the file itself; the file it named stays as it was.
  fs::create_symlink(path, PathOf("link.ini"));
  ASSERT_TRUE(WriteFileAtomically(PathOf("link.ini"), Bytes{2, 3}, error)) << error;
  EXPECT_FALSE(fs::is_symlink(PathOf("link.ini")));
  EXPECT_EQ(ReadAll(PathOf("link.ini")), (Bytes{2, 3}));
  EXPECT_EQ(ReadAll(path), (Bytes{4}));
}

}  // namespace
}  // namespace nilgo
