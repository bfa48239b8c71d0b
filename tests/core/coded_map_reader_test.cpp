// The coded-map text read back into a design: what the export writes comes back knot for knot,
// and every departure from the notation is refused at its line and column.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/codedmap/coded_map_notation.h"
#include "core/codedmap/coded_map_reader.h"
#include "core/io/design_files.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DocWith;
using testing::Knots;
using testing::MakeDesign;
using testing::Rows;

const uint32_t kWhite = MakeColor(255, 255, 255), kRed = MakeColor(200, 0, 0),
               kBlue = MakeColor(0, 0, 200), kGreen = MakeColor(0, 150, 0);

// A card of four colours, 5 knots wide and 3 rows high.
std::unique_ptr<CDemoDoc> Card() {
  // The top row uses colours 2, 3 and 4 once each and the other knots are colour 1, so all four
  // are in use. Most tests pass 0, 0 as the size and so take the 5 by 3 from this card.
  return DocWith(MakeDesign({"01230", "00000", "00000"}, {kWhite, kRed, kBlue, kGreen}));
}

TEST(CodedMapReaderTest, ReadsTheNotationWithEitherLineEndAndRuns) {
  auto card = Card();
  // All three texts describe the same design. The second and third end in a line feed that the
  // export does not write, and the third still gives row 3 its mark although no knots follow.
  const char* texts[] = {
      "\r\n*1\r\n/2 1 2\r\n/4 5\r\n*2\r\n/3 3\r\n*3\r\n/1 1 2 3 4 5",
      "\n*1\n/2 1 2\n/4 5\n*2\n/3 3\n*3\n/1 1 2 3 4 5\n",
      "*1\n/2 1-2\t/4 5\n\n*2 /3 3\n*3\n",  // runs, tabs, marks on one line; unlisted knots blank
  };
  for (const char* text : texts) {
    CodedMapError error;
    auto design = DesignFromCodedMap(text, *card, 0, 0, error);
    ASSERT_TRUE(design) << text << " -> " << error.Describe();
    // Row 1 is the last string. Its knots 1 and 2 of colour 2 become index 1 and its knot 5 of
    // colour 4 becomes index 3, giving "11003"; row 2 has only knot 3 of colour 3, giving "00200".
    EXPECT_EQ(Knots(*design), Rows({"00000", "00200", "11003"})) << text;
    EXPECT_TRUE(testing::KnotCountsExact(*design));
    // The count belongs to the design just read, not to the card, where colour 2 has a single
    // knot.
    EXPECT_EQ(design->colorCard[1].knotCount, 2);
  }
}

struct Fault {
  const char* text;
  int line, column;
  const char* message;
};

TEST(CodedMapReaderTest, RefusesWhatTheNotationForbidsAtItsLineAndColumn) {
  // Several texts break off before row 3, yet the earlier fault is the one reported, so a text
  // only has to be right up to its fault. When runs overlap, the first knot they share is named:
  // 1-3 followed by 2-4 reports knot 2.
  const Fault faults[] = {
      {"*1\n*2\n*2\n*3", 3, 1, "row 2 appears twice"},
      {"*1\n*3", 2, 1, "row 2 is missing before row 3"},
      {"*1\n*2", 2, 3, "row 3 is missing; the design has 3 rows"},
      {"*1\n*2\n*3\n*4", 4, 1, "row 4 beyond the height 3"},
      {"*0", 1, 1, "row 0 is no row; rows count from 1"},
      {"/2 1\n*1", 1, 1, "colour 2 comes before any row mark \"*\""},
      {"*1\n/2 1 2\n/5 4", 3, 1, "colour 5 not on the card"},
      {"*1\n/300 4", 2, 1, "colour 300 not on the card"},
      {"*1\n/0 4", 2, 1, "colour 0 not on the card"},
      {"*1\n/3 1\n/2 2", 3, 1, "colour 2 after colour 3; colours ascend within a row"},
      {"*1\n/2 1\n/2 2", 3, 1, "colour 2 appears twice in row 1"},
      {"*1\n/2 1 6", 2, 6, "knot 6 beyond the width 5"},
      {"*1\n/2 1-600", 2, 4, "knot 600 beyond the width 5"},
      {"*1\n/2 4-2", 2, 4, "the run 4-2 runs backwards"},
      {"*1\n/2 0", 2, 4, "knot 0 is no knot; knots count from 1"},
      {"*1\n/2 3 2", 2, 6, "knot 2 after knot 3; knots ascend within a colour"},
      {"*1\n/2 1 2\n/3 2", 3, 4, "knot 2 appears twice in row 1"},
      {"*1\n/2 1-3\n/3 2-4", 3, 4, "knot 2 appears twice in row 1"},
      {"*1\n 4", 2, 2, "knot 4 comes before any colour mark \"/\" of row 1"},
      {"4", 1, 1, "knot 4 comes before any row mark \"*\""},
      {"*1\n/2 1,2", 2, 5, "unexpected character \",\""},
      {"*1\n/2 1\xD9\xAA", 2, 5, "unexpected byte 0xD9"},  // an Arabic percent sign, no digit
      {"*\n", 1, 1, "a row mark \"*\" needs its row number"},
      {"*1\n/ 2", 2, 1, "a colour mark \"/\" needs its colour number"},
      {"*1\n/2 3-", 2, 6, "a run of knots needs its last knot after \"-\""},
      {"*1\r\n/2 99999999999", 2, 4, "the number is too large"},
  };
  auto card = Card();
  for (const Fault& f : faults) {
    CodedMapError error;
    EXPECT_FALSE(DesignFromCodedMap(f.text, *card, 0, 0, error)) << f.text;
    EXPECT_EQ(error.text, f.message) << f.text;
    EXPECT_EQ(error.line, f.line) << f.text;
    EXPECT_EQ(error.column, f.column) << f.text;
  }
}

TEST(CodedMapReaderTest, TheErrorNamesItsPlaceInWords) {
  const CodedMapError error{12, 3, "row 12 appears twice"};
  EXPECT_EQ(error.Describe(), "line 12, column 3: row 12 appears twice");
}

TEST(CodedMapReaderTest, ASizeGivenOverridesTheCards) {
  auto card = Card();
  CodedMapError error;
  // The size 7 by 2 replaces the card's 5 by 3, so knot 7 is accepted here and no row 3 is
  // demanded.
  auto design = DesignFromCodedMap("*1\n/3 7\n*2\n/2 1", *card, 7, 2, error);
  ASSERT_TRUE(design) << error.Describe();
  // Row 1 is the lower string: knot 7 of colour 3 puts index 2 in its last place. Row 2 above it
  // has index 1 at knot 1.
  EXPECT_EQ(Knots(*design), Rows({"1000000", "0000002"}));
  // No knot uses colour 4, but the new design still carries the card's whole palette.
  EXPECT_EQ(design->GetPaletteColorValue(3), kGreen);
}

// An emptied slot no knot uses is off the card; one whose knots remain is on it, as the card,
// the export and info list it.
TEST(CodedMapReaderTest, AColourOfAnEmptiedSlotIsOnTheCardOnlyWhileKnotsUseIt) {
  // Indices 1 and 3 have a knot each and index 2 has none. Slots 1 and 2 are then emptied, which
  // leaves colour 2 emptied but used, colour 3 emptied and unused, and colour 4 untouched.
  DesignImage image = MakeDesign({"0130"}, {kWhite, kRed, kBlue, kGreen});
  image.SetPaletteColorValue(1, kDisabledColor);
  image.SetPaletteColorValue(2, kDisabledColor);
  auto card = DocWith(std::move(image));
  CodedMapError error;
  EXPECT_FALSE(DesignFromCodedMap("*1\n/3 1", *card, 0, 0, error));
  EXPECT_EQ(error.text, "colour 3 not on the card");
  EXPECT_TRUE(DesignFromCodedMap("*1\n/2 1", *card, 0, 0, error)) << error.Describe();
  EXPECT_TRUE(DesignFromCodedMap("*1\n/4 1", *card, 0, 0, error)) << error.Describe();
}

// The export and the reader are two halves of one notation: a design comes back knot for knot.
void ExpectRoundTrip(const CDemoDoc& doc) {
  const std::string text = ColorPriorityText(doc);
  CodedMapError error;
  // The document serves as its own card, so palette and size come from the design that wrote the
  // text.
  auto back = DesignFromCodedMap(text, doc, 0, 0, error);
  ASSERT_TRUE(back) << error.Describe();
  const DesignImage& original = *doc.Background();
  ASSERT_EQ(back->GetWidth(), original.GetWidth());
  ASSERT_EQ(back->GetHeight(), original.GetHeight());
  // Whole rows are compared as bytes. The explicit length matters because index 0 is a normal knot
  // and must not end the view early.
  for (int y = 0; y < original.GetHeight(); ++y)
    ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(back->RawRow(y)), size_t(original.GetWidth())),
              std::string_view(reinterpret_cast<const char*>(original.RawRow(y)), size_t(original.GetWidth())))
        << "row " << y + 1;
  for (int i = 0; i < kPaletteSize; ++i)
    EXPECT_EQ(back->colorCard[i].knotCount, original.colorCard[i].knotCount) << "colour " << i + 1;
  // This comes last because it moves the design out of back; writing the text again from the
  // result must give the same bytes.
  EXPECT_EQ(ColorPriorityText(*DocWith(std::move(*back))), text);
}

TEST(CodedMapReaderTest, TheSampleDesignComesBackKnotForKnot) {
  OpenResult opened = OpenDesignFile(std::string(NILGO_TEST_DATA) + "/../../resources/sample.bmp",
                                     OpenContext{});
  // The check has to stop the test here, since the next line takes the first document.
  ASSERT_TRUE(opened.ok && !opened.docs.empty());
  ExpectRoundTrip(*opened.docs[0]);
}

TEST(CodedMapReaderTest, ADesignOfAll256ColoursComesBackKnotForKnot) {
  DesignImage image;
  image.Create(301, 97, 8);
  for (int i = 0; i < kPaletteSize; ++i) image.SetPaletteColorValue(i, MakeColor(i, 255 - i, (i * 7) & 255));
  std::mt19937 random(256);
  // Row 0 runs through x % 256 across 301 knots, so every index occurs at least once whatever the
  // random rows hold. Without that the card could list fewer than 256 colours.
  for (int y = 0; y < 97; ++y)
    for (int x = 0; x < 301; ++x) image.RawRow(y)[x] = uint8_t(y == 0 ? x % 256 : random() % 256);
  auto doc = DocWith(std::move(image));
  ASSERT_EQ(doc->ColorCardList().size(), 256u);
  ExpectRoundTrip(*doc);
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// Texts from other editors and keyboards: a byte-order mark and Persian or Arabic-Indic digits
// read as the plain text does; a fault after the mark keeps its column.
TEST(CodedMapReaderTest, ReadsAByteOrderMarkAndPersianAndArabicIndicDigits) {
  auto card = DocWith(MakeDesign({"01230", "00000", "00000"}, {MakeColor(255, 255, 255), MakeColor(200, 0, 0),
                                                                MakeColor(0, 0, 200), MakeColor(0, 150, 0)}));
  const std::string plain = "*1\n/2 1-2\n/4 5\n*2\n/3 3\n*3\n";
  const char* texts[] = {
      "\xEF\xBB\xBF*1\n/2 1-2\n/4 5\n*2\n/3 3\n*3\n",
      "*\xDB\xB1\n/\xDB\xB2 \xDB\xB1-\xDB\xB2\n/\xDB\xB4 \xDB\xB5\n*\xDB\xB2\n/\xDB\xB3 \xDB\xB3\n*\xDB\xB3\n",
      "\xEF\xBB\xBF*\xD9\xA1\n/\xD9\xA2 \xD9\xA1-2\n/4 \xD9\xA5\n*2\n/3 3\n*\xD9\xA3\n",
  };
  CodedMapError error;
  // The plain text is read first and its knots are the yardstick for the variants, which must
  // differ from it in spelling only.
  const auto expected = DesignFromCodedMap(plain, *card, 0, 0, error);
  ASSERT_TRUE(expected) << error.Describe();
  for (const char* text : texts) {
    auto design = DesignFromCodedMap(text, *card, 0, 0, error);
    ASSERT_TRUE(design) << text << " -> " << error.Describe();
    EXPECT_EQ(Knots(*design), Knots(*expected)) << text;
  }
  // The mark's three bytes are not counted: in "*1 /9" the colour mark is the fourth character, so
  // the column is 4 and not 7.
  EXPECT_FALSE(DesignFromCodedMap("\xEF\xBB\xBF*1 /9", *card, 0, 0, error));
  EXPECT_EQ(error.Describe(), "line 1, column 4: colour 9 not on the card");
  // A byte-order mark anywhere but the start is no part of the notation.
  EXPECT_FALSE(DesignFromCodedMap("*1\n\xEF\xBB\xBF", *card, 0, 0, error));
  EXPECT_EQ(error.Describe(), "line 2, column 1: unexpected byte 0xEF");
}

}  // namespace
}  // namespace nilgo
