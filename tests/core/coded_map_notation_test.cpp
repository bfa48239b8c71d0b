// The coded-map notation as the colour-priority export writes it: every row, every colour of
// the row in ascending order, every knot singly, CR LF line ends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/codedmap/coded_map_notation.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DocWith;
using testing::MakeDesign;

// The tests give these colours as palettes in slot order, so the first one listed belongs to digit
// 0 of a design and to colour 1 of the text.
const uint32_t kRed = MakeColor(200, 0, 0), kWhite = MakeColor(255, 255, 255),
               kBlue = MakeColor(0, 0, 200), kGreen = MakeColor(0, 150, 0),
               kBlack = MakeColor(0, 0, 0), kGold = MakeColor(220, 180, 40);

// The text as the notation reads in words: for every row, for every colour c, every knot of c.
std::string SlowReference(const DesignImage& image, int colorCount) {
  std::string text;
  // Rows, colours and knots count from 1 in the text but from 0 in the image, hence row - 1 and c
  // - 1 in the lookup and x + 1 in the output.
  for (int row = 1; row <= image.GetHeight(); ++row) {
    text += "\r\n*" + std::to_string(row);
    for (int c = 1; c <= colorCount; ++c) {
      std::string knots;
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetPixelIndex(x, row - 1) == c - 1) knots += " " + std::to_string(x + 1);
      // A colour absent from the row gets no mark, while the row mark above is written whatever
      // follows it.
      if (!knots.empty()) text += "\r\n/" + std::to_string(c) + knots;
    }
  }
  return text;
}

TEST(CodedMapNotationTest, WritesTheRowsColoursAndKnotsOfTheExample) {
  // Row 3 holds colour 2 at knots 1 to 3 and colour 5 at knot 9; the other knots are colour 1.
  auto doc = DocWith(MakeDesign({"111000004", "000000000", "000000000"},
                                {kWhite, kRed, kBlue, kGreen, kGold}));
  // The strings run from the top of the design down and row 1 is the bottom one, so "111000004" is
  // row 3; its digit 1 is colour 2 and its digit 4 is colour 5.
  const std::string text = ColorPriorityText(*doc);
  EXPECT_EQ(text,
            "\r\n*1\r\n/1 1 2 3 4 5 6 7 8 9"
            "\r\n*2\r\n/1 1 2 3 4 5 6 7 8 9"
            "\r\n*3\r\n/1 4 5 6 7 8\r\n/2 1 2 3\r\n/5 9");
}

TEST(CodedMapNotationTest, ARowOfColourOneAloneStillHasItsMark) {
  auto doc = DocWith(MakeDesign({"00", "10"}, {kWhite, kRed}));
  EXPECT_EQ(ColorPriorityText(*doc), "\r\n*1\r\n/1 2\r\n/2 1\r\n*2\r\n/1 1 2");
}

TEST(CodedMapNotationTest, KnotsOfAColourBeyondAnUnrenumberedCardAreStillListed) {
  // Slot 1 was emptied without renumbering: the card lists two colours, but knots use colour 3.
  DesignImage image = MakeDesign({"0220"}, {kWhite, kRed, kBlue});
  image.SetPaletteColorValue(1, kDisabledColor);
  auto doc = DocWith(std::move(image));
  ASSERT_EQ(doc->ColorCardList().size(), 2u);
  // The highest index in use is 2, which makes the count 3. A writer that stopped at the two
  // listed colours would lose knots 2 and 3.
  EXPECT_EQ(NotationColorCount(*doc), 3);
  EXPECT_EQ(ColorPriorityText(*doc), "\r\n*1\r\n/1 1 4\r\n/3 2 3");
}

TEST(CodedMapNotationTest, AgreesWithTheKnotByKnotReadingOnARandomDesign) {
  // The seed is fixed and std::mt19937 yields the same sequence on every platform, so a failure
  // can be repeated.
  std::mt19937 random(19);
  DesignImage image;
  image.Create(37, 23, 8);
  for (int i = 0; i < 12; ++i) image.SetPaletteColorValue(i, MakeColor(i * 20, 255 - i * 20, i));
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) image.RawRow(y)[x] = uint8_t(random() % 12);
  auto doc = DocWith(std::move(image));
  EXPECT_EQ(ColorPriorityText(*doc), SlowReference(*doc->Background(), 12));
}

TEST(CodedMapNotationTest, RowRangesAppendOnlyTheirRows) {
  auto doc = DocWith(MakeDesign({"1", "0", "1"}, {kWhite, kBlack}));
  std::string text;
  // Both ends of the range count: rows 2 and 3 are written and row 1 is left out.
  AppendCodedMapRows(*doc->Background(), 2, 2, 3, text);
  EXPECT_EQ(text, "\r\n*2\r\n/1 1\r\n*3\r\n/2 1");
}

TEST(CodedMapNotationTest, TheFileIsAsciiWithCarriageReturnLineFeedAndReplacesTheOldOne) {
  testing::TempDir dir;
  // The old text is longer than the new one, so any tail left behind would show in the byte
  // comparison.
  const std::string path = dir.File("output.txt");
  { std::ofstream(path) << "an older and much longer text than the new one will be\n"; }
  auto doc = DocWith(MakeDesign({"01", "10"}, {kWhite, kRed}));
  std::string error;
  ASSERT_TRUE(WriteColorPriorityFile(*doc, path, error)) << error;
  // Binary mode keeps a platform's text translation from hiding the carriage returns.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, "\r\n*1\r\n/1 2\r\n/2 1\r\n*2\r\n/1 1\r\n/2 2");
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, a byte from 0x80 up would be negative and pass without the cast.
    EXPECT_LT(static_cast<unsigned char>(bytes[i]), 0x80);
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r');
    }
  }
}

TEST(CodedMapNotationTest, AFileThatCannotBeWrittenIsReported) {
  testing::TempDir dir;
  auto doc = DocWith(MakeDesign({"0"}, {kWhite}));
  std::string error;
  EXPECT_FALSE(WriteColorPriorityFile(*doc, dir.File("missing/output.txt"), error));
  EXPECT_FALSE(error.empty());
  CDemoDoc empty;
  // A document that was given no background is refused even though this path lies in an existing
  // folder.
  EXPECT_FALSE(WriteColorPriorityFile(empty, dir.File("output.txt"), error));
}

}  // namespace
}  // namespace nilgo
