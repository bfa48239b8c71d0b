#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/imaging/design_image.h"
#include "core/util/large_buffer.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::Knots;
using testing::MakeDesign;
using testing::Rows;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255), kBlack = 0;

TEST(DesignImageTest, CreateGivesZeroKnotsAndDisabledPalette) {
  DesignImage image;
  ASSERT_TRUE(image.Create(7, 5, 8));
  EXPECT_EQ(image.GetNumColors(), 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(image.GetPaletteColorValue(i), kDisabledColor);
  image.RebuildColorCard();
  EXPECT_EQ(image.EnabledColorCount(), 0);
  EXPECT_EQ(image.colorCard[0].knotCount, 35);
  EXPECT_EQ(image.GetXDPM(), kDefaultDotsPerMetre);
  image.SetXDPM(0);
  image.SetYDPM(-5);
  EXPECT_EQ(image.GetXDPM(), 3780);
  EXPECT_EQ(image.GetYDPM(), 3780);

  DesignImage bad;
  EXPECT_FALSE(bad.Create(0, 5, 8));
  EXPECT_FALSE(bad.Create(5, 5, 16));
  EXPECT_FALSE(bad.Create(100000, 100000, 24));  // refused, not allocated
  EXPECT_FALSE(bad.GetLastError().empty());
}

// A raster made again, smaller or larger, large enough for large pages or not, holds only
// zero knots whatever the last one held.
TEST(DesignImageTest, CreateAgainClearsEveryKnot) {
  struct Size {
    int width, height, bpp;
  };
  const Size sizes[] = {
      {9, 7, 8}, {3000, 1500, 24}, {31, 17, 24}, {4000, 2500, 8}, {2000, 1500, 24}};
  DesignImage image;
  for (const Size& size : sizes) {
    ASSERT_TRUE(image.Create(size.width, size.height, size.bpp));
    const std::vector<uint8_t>& raster = image.RawPixels();
    ASSERT_EQ(raster.size(), size_t(size.width) * size.height * size_t(size.bpp / 8));
    EXPECT_TRUE(std::all_of(raster.begin(), raster.end(), [](uint8_t v) { return v == 0; }))
        << size.width << " x " << size.height;
    std::memset(image.RawRow(0), 0x5A, raster.size());
  }
}

TEST(LargeBufferTest, ReserveKeepsTheContent) {
  for (const size_t room : {size_t(10), size_t(64) << 10, size_t(20) << 20}) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    ReserveLargeBuffer(bytes, room);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_GE(bytes.capacity(), room);
    const uint8_t* at = bytes.data();
    bytes.resize(room, 7);
    EXPECT_EQ(bytes.data(), at) << "the room was there already";
    EXPECT_EQ(bytes[room - 1], 7);
  }
}

TEST(LargeBufferTest, ZeroedArrayStartsAtZero) {
  for (const size_t count : {size_t(1), size_t(1000), size_t(3) << 20}) {
    ZeroedArray<uint64_t> items(count);
    ASSERT_EQ(items.size(), count);
    for (size_t i = 0; i < count; i += 997) ASSERT_EQ(items[i], 0u) << i;
    EXPECT_EQ(items[count - 1], 0u);
    items[count - 1] = 42;
    EXPECT_EQ(items[count - 1], 42u);
  }
}

// Entries past the colour count read as empty slots. An empty slot written there changes
// nothing; a colour written there grows the count to hold it, so it is never lost.
TEST(DesignImageTest, PaletteOutsideColourCountReadsDisabledAndGrowsForAColour) {
  DesignImage image;
  image.Create(2, 2, 8);
  image.SetNumColors(80);
  image.SetPaletteColorValue(79, kRed);
  image.SetPaletteColorValue(85, kDisabledColor);  // no room taken
  EXPECT_EQ(image.GetNumColors(), 80);
  EXPECT_EQ(image.GetPaletteColorValue(79), kRed);
  EXPECT_EQ(image.GetPaletteColorValue(80), kDisabledColor);
  EXPECT_EQ(image.GetPaletteColorValue(-1), kDisabledColor);
  image.RebuildColorCard();
  EXPECT_TRUE(image.colorCard[79].IsEnable());
  for (int i = 80; i < 256; ++i) ASSERT_FALSE(image.colorCard[i].IsEnable()) << i;
  image.SetPaletteColorValue(82, kBlue);
  EXPECT_EQ(image.GetNumColors(), 83);
  image.RebuildColorCard();
  EXPECT_EQ(image.colorCard[82].GetCOLORREF(), kBlue);
  EXPECT_FALSE(image.colorCard[80].IsEnable());
  EXPECT_FALSE(image.colorCard[81].IsEnable());
  EXPECT_FALSE(image.colorCard[83].IsEnable());
}

TEST(DesignImageTest, RebuildTurnsReservedByteOfBlackIntoSentinel) {
  DesignImage image;
  image.Create(2, 1, 8);
  image.SetPaletteColor(0, {0, 0, 0, 0x69});   // disabled
  image.SetPaletteColor(1, {0, 0, 0, 0});      // plain black, a colour
  image.SetPaletteColor(2, {10, 20, 30, 0x69});  // a colour: the reserved byte is dropped
  image.RebuildColorCard();
  EXPECT_FALSE(image.colorCard[0].IsEnable());
  EXPECT_TRUE(image.colorCard[1].IsEnable());
  EXPECT_EQ(image.colorCard[1].GetCOLORREF(), 0u);
  EXPECT_EQ(image.colorCard[2].GetCOLORREF(), MakeColor(30, 20, 10));
}

TEST(DesignImageTest, KnotWritesKeepCountsExact) {
  DesignImage image = MakeDesign({"3333", "3333"}, {kRed, kWhite, kBlue, kBlack, kRed, kWhite});
  image.SetPixelIndex(1, 0, 5);
  EXPECT_EQ(image.colorCard[3].knotCount, 7);
  EXPECT_EQ(image.colorCard[5].knotCount, 1);
  image.SetPixelIndex(1, 0, 5);  // same index again: no change in total
  EXPECT_EQ(image.colorCard[3].knotCount, 7);
  EXPECT_EQ(image.colorCard[5].knotCount, 1);
  // Outside the raster: ignored.
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) image.SetPixelIndex(x, y, 1);
  EXPECT_EQ(image.colorCard[1].knotCount, 0);
  const auto slow = image.CountKnotsSlow();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(image.colorCard[i].knotCount, slow[i]) << i;
}

TEST(DesignImageTest, SelectionConfinesWritesAndCounts) {
  DesignImage image = MakeDesign({"0000", "0000", "0000"}, {kRed, kWhite});
  image.SelectionAddRect({1, 1, 2, 0});  // columns 1-2 of the two bottom rows
  EXPECT_EQ(image.SelectionGetBox(), (KnotBox{1, 1, 2, 0}));
  image.SetPixelIndex(0, 0, 1);  // outside: nothing
  image.SetPixelIndex(3, 2, 1);  // outside: nothing
  image.SetPixelIndex(2, 1, 1);  // inside
  EXPECT_EQ(Knots(image), Rows({"0000", "0010", "0000"}));
  EXPECT_EQ(image.colorCard[0].knotCount, 11);
  image.RebuildColorCard();
  EXPECT_EQ(image.colorCard[0].knotCount, 3);  // only the selected knots count
  EXPECT_EQ(image.colorCard[1].knotCount, 1);
  image.SelectionDelete();
  image.RebuildColorCard();
  EXPECT_EQ(image.colorCard[0].knotCount, 11);
}

// The run write is the knot write over a row: the same selection confines both, and the
// counts they leave agree. Each row of the table is written whole, past both edges.
TEST(DesignImageTest, RunWritesObeyTheSelectionAsKnotWritesDo) {
  struct Case {
    const char* name;
    std::function<void(DesignImage&)> select;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"no selection", [](DesignImage&) {}, Rows({"1111", "1111", "1111"})},
      {"box", [](DesignImage& d) { d.SelectionAddRect({1, 1, 2, 0}); },
       Rows({"0000", "0110", "0110"})},
      {"two boxes", [](DesignImage& d) { d.SelectionAddRect({0, 2, 0, 2}), d.SelectionAddRect({3, 0, 3, 0}); },
       Rows({"1000", "0000", "0001"})},
  };
  for (const Case& c : cases) {
    DesignImage byRun = MakeDesign({"0000", "0000", "0000"}, {kRed, kWhite});
    c.select(byRun);
    DesignImage byKnot = byRun;
    for (int y = 0; y < 3; ++y) {
      byRun.SetPixelRun(y, -3, 9, 1);
      for (int x = -3; x <= 9; ++x) byKnot.SetPixelIndex(x, y, 1);
    }
    EXPECT_EQ(Knots(byRun), c.after) << c.name;
    EXPECT_EQ(Knots(byKnot), c.after) << c.name;
    for (int i : {0, 1}) EXPECT_EQ(byRun.colorCard[i].knotCount, byKnot.colorCard[i].knotCount) << c.name;
  }
}

TEST(DesignImageTest, PolygonSelectsInsideAndEdgeKnots) {
  DesignImage image;
  image.Create(8, 8, 8);
  // A triangle and, after a break marker, a single-knot square outline.
  const KnotPoint points[] = {{1, 1}, {5, 1}, {1, 5}, {-1, 0}, {7, 7}, {7, 7}};
  ASSERT_TRUE(image.SelectionAddPolygon(points, 6));
  std::vector<std::string> mask;
  for (int y = 7; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row.push_back(image.SelectionIsInside(x, y) ? '#' : '.');
    mask.push_back(row);
  }
  EXPECT_EQ(mask, Rows({".......#",
                        "........",
                        ".#......",
                        ".##.....",
                        ".###....",
                        ".####...",
                        ".#####..",
                        "........"}));
  EXPECT_EQ(image.SelectionGetBox(), (KnotBox{1, 7, 7, 1}));
}

TEST(DesignImageTest, TopRowLegend) {
  struct Case {
    std::vector<std::string> rows;
    bool valid;
  };
  const Case cases[] = {
      {{"0120", "1122"}, true},    // first occurrences 0, 1, 2 in order
      {{"1020", "1122"}, false},   // colour 1 comes before colour 0
      {{"0112", "0000"}, true},    // the last column is not walked for order
      {{"0221", "0000"}, false},   // colour 2 appears before colour 1
      {{"0100", "0122"}, false},   // colour 2 is missing from the top row
  };
  for (const auto& c : cases) {
    DesignImage image;
    image.Create(int(c.rows[0].size()), int(c.rows.size()), 8);
    for (int i = 0; i < 3; ++i) image.SetPaletteColorValue(i, MakeColor(i * 50 + 10, 0, 0));
    for (int r = 0; r < int(c.rows.size()); ++r)
      for (int x = 0; x < int(c.rows[r].size()); ++x)
        image.RawRow(int(c.rows.size()) - 1 - r)[x] = uint8_t(c.rows[r][x] - '0');
    image.RebuildColorCard();
    EXPECT_EQ(image.TopRowLegendValid(), c.valid) << c.rows[0];
  }
}

TEST(DesignImageTest, TopRowColumnIsFirstOccurrence) {
  DesignImage image = MakeDesign({"2210", "3333"}, {kRed, kWhite, kBlue, kBlack});
  EXPECT_EQ(image.colorCard[2].topRowColumn, 0);
  EXPECT_EQ(image.colorCard[1].topRowColumn, 2);
  EXPECT_EQ(image.colorCard[0].topRowColumn, 3);
  EXPECT_EQ(image.colorCard[3].topRowColumn, -1);
}

TEST(DesignImageTest, GeometryOperations) {
  const auto design = [] { return MakeDesign({"012", "345"}, {kRed, kWhite, kBlue, kBlack, kRed, kWhite}); };
  struct Case {
    const char* name;
    bool (*op)(DesignImage&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"mirror", [](DesignImage& i) { return i.Mirror(); }, Rows({"210", "543"})},
      {"flip", [](DesignImage& i) { return i.Flip(); }, Rows({"345", "012"})},
      {"left", [](DesignImage& i) { return i.RotateLeft(); }, Rows({"25", "14", "03"})},
      {"right", [](DesignImage& i) { return i.RotateRight(); }, Rows({"30", "41", "52"})},
      {"crop", [](DesignImage& i) { return i.Crop({1, 1, 2, 1}); }, Rows({"12"})},
  };
  for (const auto& c : cases) {
    DesignImage image = design();
    ASSERT_TRUE(c.op(image)) << c.name;
    EXPECT_EQ(Knots(image), c.expected) << c.name;
    EXPECT_EQ(image.GetPaletteColorValue(2), kBlue) << c.name;
  }
}

TEST(DesignImageTest, ExpandUsesNearestEnabledEntry) {
  // Entry 2 is disabled (black with 0x69); a black border must not land on it.
  DesignImage image = MakeDesign({"01"}, {kWhite, MakeColor(40, 40, 40)});
  image.SetPaletteColor(2, {0, 0, 0, 0x69});
  ASSERT_TRUE(image.Expand(1, 1, 0, 2, kBlack));
  EXPECT_EQ(Knots(image), Rows({"111", "101", "111", "111"}));
  ASSERT_TRUE(image.Expand(0, 0, 1, 0, kWhite));
  EXPECT_EQ(Knots(image)[1], "1010");
}

TEST(DesignImageTest, ResampleBilinearThroughNearestIndex) {
  DesignImage image = MakeDesign({"01", "01"}, {kBlack, kWhite, MakeColor(128, 128, 128)});
  ASSERT_TRUE(image.Resample(4, 2));
  // Columns sample at 0, 0.5, 1, 1.5 -> black, grey (half way), white, white (clamped).
  EXPECT_EQ(Knots(image), Rows({"0211", "0211"}));
  EXPECT_EQ(image.GetPaletteColorValue(2), MakeColor(128, 128, 128));
  EXPECT_FALSE(image.Resample(0, 5));
  EXPECT_EQ(image.GetWidth(), 4);  // a failed resample leaves the raster
}

TEST(DesignImageTest, NearestIndexTiesAndImportantColours) {
  DesignImage image;
  image.Create(1, 1, 8);
  image.SetPaletteColorValue(0, MakeColor(0, 0, 10));
  image.SetPaletteColorValue(1, MakeColor(0, 0, 30));
  image.SetPaletteColorValue(2, MakeColor(0, 0, 20));
  EXPECT_EQ(image.GetNearestIndex(MakeColor(0, 0, 20)), 2);
  EXPECT_EQ(image.GetNearestIndex(MakeColor(0, 0, 25)), 1);  // tie 1 vs 2 -> lowest
  image.SetImportantColors(2);
  EXPECT_EQ(image.GetNearestIndex(MakeColor(0, 0, 20)), 0);  // 0 and 1 tie; only 0..1 searched
}

TEST(DesignImageTest, CopyTakesNamesButTransferKeepsReceiverCard) {
  DesignImage a = MakeDesign({"01"}, {kRed, kWhite});
  a.SetColorName(0, u"لاکی");
  a.SetColorMaterial(1, 3);
  DesignImage b;
  b.Copy(a);
  EXPECT_EQ(b.ColorName(0), u"لاکی");
  EXPECT_EQ(b.ColorMaterial(1), 3);
  EXPECT_EQ(Knots(b), Knots(a));

  DesignImage c;
  c.SetColorName(0, u"سرمه ای");
  c.Transfer(a);
  EXPECT_FALSE(a.IsValid());
  EXPECT_EQ(Knots(c), Rows({"01"}));
  EXPECT_EQ(c.ColorName(0), u"سرمه ای");
}

TEST(DesignImageTest, ColorNamesHoldNinetyNineUnits) {
  DesignImage image;
  image.SetColorName(4, std::u16string(150, u'ر'));
  EXPECT_EQ(image.ColorName(4).size(), 99u);
  std::u16string withPair(98, u'a');
  withPair += u"\U0001F600";  // the pair would straddle the limit: cut before it
  image.SetColorName(5, withPair);
  EXPECT_EQ(image.ColorName(5), std::u16string(98, u'a'));
}

TEST(DesignImageTest, IncreaseBppKeepsColours) {
  DesignImage image = MakeDesign({"01"}, {kRed, kBlue});
  ASSERT_TRUE(image.IncreaseBpp24());
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetPixelColor(0, 0), kRed);
  EXPECT_EQ(image.GetPixelColor(1, 0), kBlue);
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// The recount takes shortcuts over runs of equal knots; it must agree with a knot-by-knot
// count on rows of every length, with runs that start anywhere and with a selection.
TEST(DesignImageTest, RebuildCountsEqualKnotByKnotCount) {
  for (int width : {1, 7, 8, 9, 37, 64}) {
    DesignImage image;
    image.Create(width, 23, 8);
    uint32_t seed = 12345;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < width; ++x) {
        seed = seed * 1103515245 + 12345;
        image.RawRow(y)[x] = (seed >> 16) % 5 == 0 ? uint8_t(seed >> 24) : uint8_t(y / 3 + x / 11);
      }
    for (bool selected : {false, true}) {
      if (selected) image.SelectionAddRect({0, 20, width / 2, 3});
      image.RebuildColorCard();
      const auto slow = image.CountKnotsSlow();
      for (int i = 0; i < 256; ++i) ASSERT_EQ(image.colorCard[i].knotCount, slow[i]) << width << " " << i;
    }
  }
}

}  // namespace
}  // namespace nilgo
