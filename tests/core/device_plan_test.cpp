// The plan file of the audio map reader: its layout byte for byte, the carpet and plan
// identifiers, and the reader that brings every plan back to the design it was written from.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/device/plan_file.h"
#include "core/imaging/codecs/codec_registry.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::MakeDesign;

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 15]);
  }
  return text;
}

// The whole plan file of Striped(4, 5) named "Nain" with the comment "note".
constexpr char kPinnedPlanSha256[] =
    "3e2ab19572d77e79281bcea5bee61dbdc43972c6e01619ff62142f840df02113";

// A design of the given width and height whose knots run through colours 0..3.
DesignImage Striped(int width, int height) {
  DesignImage image;
  image.Create(width, height, 8);
  for (int i = 0; i < 4; ++i) image.SetPaletteColorValue(i, MakeColor(uint8_t(40 * i), 9, 200));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.RawRow(y)[x] = uint8_t((x + 2 * y) % 4);
  image.SetXDPM(657);
  image.SetYDPM(700);
  image.RebuildColorCard();
  return image;
}

// The rolling value recomputed from the file's own rows, padding left out.
uint32_t RollOverStoredKnots(const std::vector<uint8_t>& b, int width, int height, int pad) {
  uint32_t rolling = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rolling = rolling * 16777619u + b[kPlanPixelOffset + size_t(y) * (width + pad) + x];
  return rolling;
}

TEST(PlanFile, LaysOutHeaderRowsAndTrailerForWidthsFourAndFive) {
  struct Case {
    int width, height, pad;
  } cases[] = {{4, 3, 0}, {5, 3, 3}, {6, 2, 2}, {1, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const DesignImage image = Striped(c.width, c.height);
    const PlanFile plan = BuildPlanFile(image, u"Nain", u"note");
    const std::vector<uint8_t>& b = plan.bytes;
    const size_t rows = size_t(c.width + c.pad) * c.height;
    ASSERT_EQ(b.size(), 1078 + rows + 5 + 4 + 1 + 4 + 256 + 2560 + 4 + 1024);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32At(b, 2), 0u);
    EXPECT_EQ(U32At(b, 10), 1078u);
    EXPECT_EQ(U32At(b, 14), 40u);
    EXPECT_EQ(U32At(b, 18), uint32_t(c.width));
    EXPECT_EQ(U32At(b, 22), uint32_t(c.height));
    EXPECT_EQ(U16At(b, 26), 1);
    EXPECT_EQ(U16At(b, 28), 8);
    EXPECT_EQ(U32At(b, 30), 0u);
    EXPECT_EQ(U32At(b, 34), rows);
    EXPECT_EQ(U32At(b, 38), 657u);
    EXPECT_EQ(U32At(b, 42), 700u);
    // The decoy table: one entry 256 times.
    for (size_t i = 54; i < 1078; i += 4) ASSERT_EQ(U32At(b, i), U32At(b, 54));
    for (int y = 0; y < c.height; ++y)
      for (int p = 0; p < c.pad; ++p)
        EXPECT_EQ(b[1078 + size_t(y) * (c.width + c.pad) + c.width + p], 0) << "row " << y;
    const size_t t = 1078 + rows;
    EXPECT_EQ(std::string(b.begin() + long(t), b.begin() + long(t) + 5), "check");
    EXPECT_EQ(U32At(b, t + 5), plan.carpetId);
    EXPECT_EQ(plan.carpetId, RollOverStoredKnots(b, c.width, c.height, c.pad));
    EXPECT_EQ(plan.carpetId, CarpetIdentifier(image));
    EXPECT_EQ(U32At(b, t + 10), 0u);
    EXPECT_EQ(U16At(b, t + 14), u'N');
    EXPECT_EQ(U16At(b, t + 14 + 6), u'n');
    EXPECT_EQ(U16At(b, t + 14 + 8), 0);
    EXPECT_EQ(U16At(b, t + 270), u'n');
    EXPECT_EQ(U32At(b, t + 2830), CommentCheckValue(u"note"));
    // The real colour table, reserved bytes included (entry 4 on is an empty slot).
    EXPECT_EQ(b[t + 2834 + 4 + 2], 40);
    EXPECT_EQ(b[t + 2834 + 4 * 4 + 3], kDisabledReserved);
  }
}

TEST(PlanFile, StoresKnotsScrambledWithTheMarkerFirst) {
  // Every knot 0: a plain bitmap would hold only zero bytes.
  DesignImage image = MakeDesign({"0000", "0000", "0000", "0000", "0000"}, {MakeColor(1, 2, 3)});
  const PlanFile plan = BuildPlanFile(image, u"", u"");
  int changed = 0;
  for (size_t i = 1078; i < 1078 + 20; ++i) changed += plan.bytes[i] != 0;
  EXPECT_GE(changed, 12);  // at most one row in four is stored as it is
  // The same first knot with another index: only the trailer's byte tells them apart.
  image.RawRow(0)[0] = 5;
  const PlanFile other = BuildPlanFile(image, u"", u"");
  EXPECT_EQ(plan.bytes[1078], other.bytes[1078]);
  EXPECT_NE(plan.bytes[1078 + 20 + 9], other.bytes[1078 + 20 + 9]);
}

// The bytes a reader device expects of one small design, recorded once: the write-and-read-back
// tests above would pass with any transform that reads back, a reader in the field would not.
TEST(PlanFile, KeepsTheBytesReaderDevicesExpect) {
  const DesignImage image = Striped(4, 5);
  const PlanFile plan = BuildPlanFile(image, u"Nain", u"note");
  // Rows bottom-up; row 3 is stored as it is, row 0 starts with the marker.
  const uint8_t knots[5][4] = {{0xD7, 0x3A, 0xD7, 0x74},
                               {0x01, 0x64, 0xC7, 0x2A},
                               {0xF1, 0x8E, 0xB7, 0x54},
                               {0x02, 0x03, 0x00, 0x01},
                               {0x45, 0xE2, 0x7F, 0x1C}};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(plan.bytes[kPlanPixelOffset + 4 * size_t(y) + size_t(x)], knots[y][x])
          << "knot " << x << " of row " << y;
  EXPECT_EQ(plan.carpetId, 0x74B28374u);
  EXPECT_EQ(CarpetIdentifier(image), 0x74B28374u);
  EXPECT_EQ(CarpetIdText(plan.carpetId), "74B28374");
  EXPECT_EQ(Sha256Hex(plan.bytes), kPinnedPlanSha256);
}

TEST(PlanFile, CutsNameAndCommentButChecksTheWholeComment) {
  const DesignImage image = Striped(4, 2);
  const std::u16string name(200, u'ف');
  std::u16string comment;
  for (int i = 0; i < 1500; ++i) comment.push_back(char16_t(u'a' + i % 26));
  const PlanFile plan = BuildPlanFile(image, name, comment);
  const size_t t = 1078 + 8;
  for (size_t i = 0; i < 128; ++i) ASSERT_EQ(U16At(plan.bytes, t + 14 + 2 * i), u'ف');
  for (size_t i = 0; i < 1280; ++i) ASSERT_EQ(U16At(plan.bytes, t + 270 + 2 * i), comment[i]);
  uint32_t whole = 0;
  for (char16_t unit : comment) whole = whole * 16777619u + unit;
  EXPECT_EQ(U32At(plan.bytes, t + 2830), whole);
  EXPECT_NE(whole, CommentCheckValue(comment.substr(0, 1280)));

  PlanContent read;
  std::string error;
  ASSERT_TRUE(ReadPlanFile(plan.bytes, read, error)) << error;
  EXPECT_EQ(read.carpetName, name.substr(0, 128));
  EXPECT_EQ(read.comment, comment.substr(0, 1280));
  EXPECT_EQ(read.commentCheck, whole);
}

TEST(PlanFile, IdentifiersNameThePlan) {
  // A single knot rolls to the marker alone: an identifier below 2^20 with two digits.
  const DesignImage one = Striped(1, 1);
  const uint32_t small = CarpetIdentifier(one);
  EXPECT_LT(small, 1u << 20);
  EXPECT_EQ(CarpetIdText(small), "D7");
  EXPECT_EQ(PlanIdentifier(small), "PLN0D7A91");
  EXPECT_EQ(CarpetIdText(0x1234ABCDu), "1234ABCD");
  EXPECT_EQ(CarpetIdText(0xF00u), "F00");
  EXPECT_EQ(PlanIdentifier(0x12345678u), "PLN0123456A44");

  // Equal knots give equal identifiers, whatever the names and palettes; other knots do not.
  DesignImage a = Striped(7, 5), b = Striped(7, 5);
  b.SetPaletteColorValue(2, MakeColor(1, 1, 1));
  EXPECT_EQ(BuildPlanFile(a, u"x", u"y").carpetId, BuildPlanFile(b, u"z", u"").carpetId);
  b.RawRow(4)[6] ^= 1;
  EXPECT_NE(CarpetIdentifier(a), CarpetIdentifier(b));
}

TEST(PlanFile, ReadsBackEveryDesignItWrote) {
  // Disabled slots between and after the colours, a width that needs padding, and enough rows
  // to pass through spared and scrambled ones.
  DesignImage image = MakeDesign({"0134", "4310", "1111", "3030", "0004", "4444", "1300"},
                                 {MakeColor(200, 0, 0), MakeColor(0, 200, 0), kDisabledColor,
                                  MakeColor(0, 0, 200), MakeColor(7, 8, 9)});
  image.SetNumColors(9);
  image.SetXDPM(1200);
  image.SetYDPM(900);
  for (int first : {0, 3, 4}) {
    image.RawRow(0)[0] = uint8_t(first);
    const PlanFile plan = BuildPlanFile(image, u"قالی نائین", u"یادداشت");
    PlanContent read;
    std::string error;
    ASSERT_TRUE(ReadPlanFile(plan.bytes, read, error)) << error;
    EXPECT_EQ(testing::Knots(read.image), testing::Knots(image));
    for (int i = 0; i < kPaletteSize; ++i)
      ASSERT_EQ(read.image.GetPaletteColor(i), image.GetPaletteColor(i)) << i;
    EXPECT_FALSE(read.image.colorCard[2].IsEnable());
    EXPECT_EQ(read.image.GetNumColors(), 9);
    EXPECT_EQ(read.image.GetXDPM(), 1200);
    EXPECT_EQ(read.image.GetYDPM(), 900);
    EXPECT_EQ(read.carpetName, u"قالی نائین");
    EXPECT_EQ(read.comment, u"یادداشت");
    EXPECT_EQ(read.carpetId, plan.carpetId);
  }
}

TEST(PlanFile, RefusesPlainBitmapsAndDamagedPlans) {
  const DesignImage image = Striped(5, 4);
  std::vector<uint8_t> bmp;
  std::string error;
  ASSERT_TRUE(EncodeImage(image, kTypeBmp, {}, bmp, error));
  PlanContent read;
  EXPECT_FALSE(ReadPlanFile(bmp, read, error));

  const std::vector<uint8_t> good = BuildPlanFile(image, u"", u"").bytes;
  std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
  EXPECT_FALSE(ReadPlanFile(shorter, read, error));
  EXPECT_EQ(error, "The plan file is truncated");
  std::vector<uint8_t> damaged = good;
  damaged[1078 + 9] ^= 0x40;
  EXPECT_FALSE(ReadPlanFile(damaged, read, error));
  std::vector<uint8_t> huge = good;
  huge[18] = huge[19] = huge[20] = 0xFF;
  EXPECT_FALSE(ReadPlanFile(huge, read, error));
}

}  // namespace
}  // namespace nilgo
