// The carpet file for the older readers' sender and the checkered-rows text: exact bytes,
// golden files for the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device/raw_exports.h"
#include "core/device/reader_carpet_file.h"
#include "core/io/carpet_file.h"
#include "core/util/atomic_file.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::TempDir;

// A failed read is reported with EXPECT rather than ASSERT, because ASSERT returns without a value
// and cannot stand in a function that returns a string.
std::string Golden(const std::string& name) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(ReadFileBytes(std::string(NILGO_TEST_DATA) + "/exports/" + name, bytes, error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

// The twelve colour channels all differ, so a swapped channel or a shifted palette entry shows up
// in the byte checks.
std::unique_ptr<CDemoDoc> FourColourDoc(const std::string& latin) {
  auto doc = testing::DocWith(testing::MakeDesign(
      {"013", "320"}, {MakeColor(1, 2, 3), MakeColor(4, 5, 6), MakeColor(7, 8, 9), MakeColor(10, 11, 12)}));
  doc->carpetNameLatin = latin;
  doc->RefreshColorCardList();
  return doc;
}

TEST(ReaderCarpetFile, ThreeByTwoWithFourColoursIs1068Bytes) {
  const auto doc = FourColourDoc("Tabriz");
  ASSERT_EQ(doc->ColorCardList().size(), 4u);
  ASSERT_EQ(doc->Background()->GetNumColors(), 256);  // N comes from the card list, not this
  const std::vector<uint8_t> b = ReaderCarpetFile(*doc);
  // Header, one byte for each of the 3 x 2 knots, three bytes for each of the 4 colours, then a
  // tail of 1026 bytes: 1068 in all.
  ASSERT_EQ(b.size(), 24u + 6 + 12 + 1026);
  // Four 16-bit values, low byte first, starting with the height 2 and the width 3.
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8),
            (std::vector<uint8_t>{2, 0, 3, 0, 4, 0, 4, 0}));
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 14), "Tabriz");
  // Bottom row first: "320" is row 1.
  const uint8_t knots[] = {3, 2, 0, 0, 1, 3};
  // A knot is stored as its index plus one, XORed with the mask, so the first knot, 3, becomes 4 ^
  // kCarpetFileMask. The rows follow each other without padding.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[24 + i], uint8_t((knots[i] + 1) ^ kCarpetFileMask)) << i;
  // Colours start at 24 + 6 = 30 and are stored blue, green, red: MakeColor(1, 2, 3) becomes 3, 2,
  // 1.
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 30, b.begin() + 36)),
            (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
  // The tail starts at 24 + 6 + 12 = 42. Its 1026 bytes have room for 513 two-byte numbers, 0 to
  // 512, which puts the last at 42 + 2 * 512 = 1066.
  EXPECT_EQ(b[42], 0);
  EXPECT_EQ(b[44], 1);
  EXPECT_EQ(b[1066], 0);  // 512, low byte
  EXPECT_EQ(b[1067], 2);

  // The reader of carpet files takes it back.
  CarpetFileContent read;
  std::string error;
  ASSERT_TRUE(ReadCarpetFile(b, read, error)) << error;
  EXPECT_EQ(testing::Knots(read.image), testing::Rows({"013", "320"}));
  EXPECT_EQ(read.latinName, "Tabriz");
}

TEST(ReaderCarpetFile, LatinNameKeepsFifteenCharacters) {
  struct Case {
    std::string latin, stored;
  } cases[] = {{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}, {"", ""}, {"Kashan", "Kashan"}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> b = ReaderCarpetFile(*FourColourDoc(c.latin));
    // The name field is 16 bytes wide and zero-filled. Cutting the name at 15 characters leaves at
    // least one zero at its end.
    std::string field(b.begin() + 8, b.begin() + 24);
    EXPECT_EQ(field, c.stored + std::string(16 - c.stored.size(), '\0')) << c.latin;
  }
}

TEST(ReaderCarpetFile, IsWrittenAsCarpetfileNkInTheTemporaryFolder) {
  TempDir temp;
  std::string path, error;
  ASSERT_TRUE(WriteReaderCarpetFile(*FourColourDoc("Qom"), temp.Folder(), path, error)) << error;
  EXPECT_EQ(path, temp.File("carpetfile.nk"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes, error));
  EXPECT_EQ(bytes.size(), 1068u);
  // The folder "none" was never created, so the write has to fail instead of making it.
  EXPECT_FALSE(WriteReaderCarpetFile(*FourColourDoc("Qom"), temp.File("none"), path, error));
}

TEST(CheckeredRows, MatchesTheGoldenTexts) {
  const DesignImage small = testing::MakeDesign({"012", "210"}, {1, 2, 3});
  EXPECT_EQ(CheckeredRowsText(small, 3), Golden("checkered_3x2.txt"));
  EXPECT_EQ(CheckeredRowsText(small, KnotsPerLine("3", 3)), Golden("checkered_3x2.txt"));

  DesignImage wide;
  wide.Create(25, 2, 8);
  // Row 0 is the bottom row. At 10 knots per line, 25 columns split into 10, 10 and a short rest
  // of 5.
  for (int x = 0; x < 25; ++x) wide.RawRow(0)[x] = uint8_t(x % 10);  // row 2 stays colour 1
  EXPECT_EQ(CheckeredRowsText(wide, 10), Golden("checkered_25_per10.txt"));
}

TEST(CheckeredRows, KnotsPerLineBelowOneIsTheWidth) {
  struct Case {
    const char* typed;
    // Fractions are dropped, so "10.9" gives 10. Text that is empty or not a number falls back to
    // the width, 25, as zero and negative numbers do.
    int expected;
  } cases[] = {{"10", 10}, {"10.9", 10}, {"0", 25}, {"-3", 25}, {"0.5", 25}, {"", 25}, {"x", 25}, {"1", 1}};
  for (const Case& c : cases) EXPECT_EQ(KnotsPerLine(c.typed, 25), c.expected) << c.typed;
}

TEST(CheckeredRows, CommandWritesTheFileOrNothing) {
  TempDir dir;
  const DesignImage small = testing::MakeDesign({"012", "210"}, {1, 2, 3});
  FakePrompt ok;
  ASSERT_TRUE(ExportCheckeredRows(small, dir.File("Excel.out"), 3, ok));
  EXPECT_EQ(ok.shown, std::vector<std::string>{kExportDoneMessage});
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(dir.File("Excel.out"), bytes, error));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Golden("checkered_3x2.txt"));
  FakePrompt failing;
  // The missing folder makes the write fail; the user then sees the error alone, without the done
  // message.
  EXPECT_FALSE(ExportCheckeredRows(small, dir.File("none/Excel.out"), 3, failing));
  EXPECT_EQ(failing.shown, std::vector<std::string>{kOutputFileError});
}

}  // namespace
}  // namespace nilgo
