// Copy's image and the clipboard's bitmap form: what a copy marks transparent and what a
// bitmap from another program reads as.
#include "core/edit/clip_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/edit/floating_layer.h"
#include "core/imaging/image_serial.h"
#include "core/model/demo_doc.h"
#include "same_image.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::Knots;
using testing::DocWith;
using testing::KnotCountsExact;
using testing::MakeDesign;
using testing::Rows;
using testing::SameImage;

using testing::FourColours;
using testing::TrueColor;
constexpr uint32_t kRed = testing::kStripeRed, kWhite = testing::kStripeWhite,
                   kBlue = testing::kStripeBlue, kGreen = testing::kStripeGreen;

std::vector<uint8_t> DibHeader(int w, int h, int bits, uint32_t compression, uint32_t colors) {
  std::vector<uint8_t> b(40, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, uint32_t(w), 4);
  put(8, uint32_t(h), 4);
  put(12, 1, 2);
  put(14, uint32_t(bits), 2);
  put(16, compression, 4);
  put(32, colors, 4);
  return b;
}

TEST(ClipDataTest, CopyWithoutSelectionCoversTheDesignAndPastesBackExactly) {
  auto doc = DocWith(FourColours());
  const DesignImage before = *doc->Background();
  const DesignImage copy = MakeCopyImage(*doc);
  EXPECT_EQ(copy.GetWidth(), 6);
  EXPECT_EQ(copy.GetHeight(), 4);
  EXPECT_EQ(Knots(copy), Knots(before));
  EXPECT_EQ(copy.GetPaletteColorValue(4), kDisabledColor);  // T = 4 colours on the card

  // Through the bitmap form, as another program would hand it back.
  DesignImage pasted;
  std::string error;
  ASSERT_TRUE(FromDib(ToDib(copy), pasted, error)) << error;
  PasteAsFloatingLayer(*doc, std::move(pasted), 0, 0, 1.0);
  EXPECT_EQ(doc->Slot(1).offsetX, 0);
  EXPECT_EQ(doc->Slot(1).offsetY, 0);
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  EXPECT_EQ(Knots(*doc->Background()), Knots(before));
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
  EXPECT_TRUE(doc->IsModified());
}

TEST(ClipDataTest, KnotsOutsideASelectionComeBackTransparent) {
  auto doc = DocWith(MakeDesign({"0123012", "1230123", "2301230", "3012301", "0123012"},
                                {kRed, kWhite, kBlue, kGreen}));
  const KnotPoint triangle[] = {{1, 0}, {5, 0}, {1, 4}};
  doc->Background()->SelectionAddPolygon(triangle, 3);
  doc->Background()->RebuildColorCard();
  const DesignImage copy = MakeCopyImage(*doc);
  EXPECT_EQ(copy.GetWidth(), 5);
  EXPECT_EQ(copy.GetHeight(), 5);
  EXPECT_EQ(Knots(copy), Rows({"14444", "23444", "30144", "01234", "12301"}));

  // The whole design changes to colour 3; pasting the copy where it came from and merging
  // brings back the triangle only.
  DesignImage* design = doc->Background();
  design->SelectionDelete();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) design->SetPixelIndex(x, y, 3);
  design->RebuildColorCard();
  std::string error;
  DesignImage pasted;
  ASSERT_TRUE(DeserializeDesignImage(SerializeDesignImage(copy), pasted, error)) << error;
  // Scrolled so that the visible corner is the copied box's top-left knot.
  PasteAsFloatingLayer(*doc, std::move(pasted), 1, 0, 1.0);
  ASSERT_EQ(doc->Slot(1).offsetX, 1);
  ASSERT_EQ(doc->Slot(1).offsetY, 0);
  ASSERT_TRUE(MergeFloatingLayer(*doc));
  EXPECT_EQ(Knots(*doc->Background()),
            Rows({"3133333", "3233333", "3301333", "3012333", "3123013"}));
  EXPECT_TRUE(KnotCountsExact(*doc->Background()));
}

TEST(ClipDataTest, ACardWithAGapMarksTransparencyInAnEmptySlot) {
  // Colour 1 was removed from the card: three colours remain (0, 2, 3), so the entry after the
  // card by count, 3, is a real colour and must not become the transparency mark.
  auto doc = DocWith(MakeDesign({"0230", "3200"}, {kRed, kDisabledColor, kBlue, kGreen}));
  doc->Background()->SelectionAddRect({0, 1, 1, 1});  // the two left knots of the top row
  doc->Background()->RebuildColorCard();
  const DesignImage copy = MakeCopyImage(*doc);
  EXPECT_EQ(Knots(copy), Rows({"02"}));
  doc->Background()->SelectionAddRect({0, 1, 3, 0});
  const DesignImage whole = MakeCopyImage(*doc);
  EXPECT_EQ(Knots(whole), Rows({"0230", "3200"}));  // colour 3 stays colour 3
  EXPECT_EQ(whole.GetPaletteColorValue(1), kDisabledColor);
  EXPECT_EQ(whole.GetPaletteColorValue(3) & 0xFFFFFF, kGreen);  // still a colour when pasted
}

TEST(ClipDataTest, DisabledKnotsAreMarkedAndTrueColourBlackIsKeptVisible) {
  auto doc = DocWith(MakeDesign({"0120", "2104"}, {kRed, kWhite, kBlue}));
  // Knot 4 uses an empty slot of the card.
  const DesignImage indexed = MakeCopyImage(*doc);
  EXPECT_EQ(Knots(indexed), Rows({"0120", "2103"}));

  DesignImage picture = TrueColor(3, 2, 0);
  picture.SetPixelColor(1, 0, kRed);
  picture.SetPixelColor(2, 1, MakeColor(0, 0, 0));
  picture.SelectionAddRect({0, 1, 1, 0});
  auto trueDoc = DocWith(std::move(picture));
  const DesignImage copy = MakeCopyImage(*trueDoc);
  ASSERT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(copy.GetPixelColor(0, 0), MakeColor(0, 0, 1));  // black, not marked
  EXPECT_EQ(copy.GetPixelColor(1, 0), kRed);
  EXPECT_EQ(copy.GetPixelColor(0, 1), MakeColor(0, 0, 1));
}

TEST(ClipDataTest, BitmapRoundTripKeepsReservedBytes) {
  DesignImage d = FourColours();
  d.SetNumColors(6);
  d.SetPaletteColor(4, {0, 0, 0, 0x69});
  d.SetPaletteColor(5, {1, 2, 3, 0x42});
  d.SetXDPM(2000);
  d.RawRow(0)[5] = 5;
  d.RebuildColorCard();
  const std::vector<uint8_t> dib = ToDib(d);
  ASSERT_EQ(dib.size(), 40u + 6 * 4 + 8 * 4);  // rows padded to 8 bytes
  DesignImage back;
  std::string error;
  ASSERT_TRUE(FromDib(dib, back, error)) << error;
  EXPECT_TRUE(SameImage(back, d));

  DesignImage color = TrueColor(3, 2, MakeColor(10, 20, 30));
  color.SetPixelColor(2, 1, MakeColor(1, 2, 3));
  ASSERT_TRUE(FromDib(ToDib(color), back, error)) << error;
  EXPECT_EQ(back.RawPixels(), color.RawPixels());
  EXPECT_EQ(back.GetBpp(), 24);
}

TEST(ClipDataTest, BitmapsOfOtherDepthsAndTopDownRows) {
  // 1 bit, two rows top-down: the first stored row is the top one.
  std::vector<uint8_t> mono = DibHeader(3, -2, 1, 0, 2);
  for (uint8_t v : {0, 0, 0, 0, 255, 255, 255, 0x69}) mono.push_back(v);
  for (uint8_t v : {0xA0, 0, 0, 0, 0x40, 0, 0, 0}) mono.push_back(v);
  DesignImage image;
  std::string error;
  ASSERT_TRUE(FromDib(mono, image, error)) << error;
  EXPECT_EQ(Knots(image), Rows({"101", "010"}));
  EXPECT_EQ(image.GetPaletteColor(1).reserved, 0x69);

  // 32 bits with the fourth byte dropped.
  std::vector<uint8_t> wide = DibHeader(2, 1, 32, 0, 0);
  for (uint8_t v : {30, 20, 10, 0x69, 3, 2, 1, 0}) wide.push_back(v);
  ASSERT_TRUE(FromDib(wide, image, error)) << error;
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetPixelColor(0, 0), MakeColor(10, 20, 30));
  EXPECT_EQ(image.GetPixelColor(1, 0), MakeColor(1, 2, 3));

  // 16 bits, 5-6-5 bit fields after the header.
  std::vector<uint8_t> half = DibHeader(1, 1, 16, 3, 0);
  for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
    for (int i = 0; i < 4; ++i) half.push_back(uint8_t(mask >> (8 * i)));
  for (uint8_t v : {0x1F, 0xF8, 0, 0}) half.push_back(v);  // red 31, green 0, blue 31
  ASSERT_TRUE(FromDib(half, image, error)) << error;
  EXPECT_EQ(image.GetPixelColor(0, 0), MakeColor(255, 0, 255));
}

TEST(ClipDataTest, DamagedBitmapsAreRefused) {
  const std::vector<uint8_t> good = ToDib(FourColours());
  DesignImage image;
  std::string error;
  // Rows of 6 knots are padded to 8 bytes. The padding of the last row carries no knot and may
  // be missing, as some writers of BMP files leave it out; every shorter cut is refused.
  const size_t lastPadding = 2;
  for (size_t n = 0; n < good.size() - lastPadding; ++n)
    ASSERT_FALSE(FromDib(std::span(good.data(), n), image, error)) << n;
  ASSERT_TRUE(FromDib(std::span(good.data(), good.size() - lastPadding), image, error)) << error;
  EXPECT_EQ(Knots(image), Knots(FourColours()));
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    return b;
  };
  EXPECT_FALSE(FromDib(patched(0, 12), image, error));          // an old core header
  EXPECT_FALSE(FromDib(patched(4, 0), image, error));           // width
  EXPECT_FALSE(FromDib(patched(8, 0x80000000), image, error));  // height
  EXPECT_FALSE(FromDib(patched(4, 0x7FFFFFFF), image, error));  // rows the data cannot hold
  EXPECT_FALSE(FromDib(patched(16, 5), image, error));          // an embedded PNG
  EXPECT_FALSE(FromDib(patched(32, 257), image, error));        // colour count
  EXPECT_FALSE(error.empty());
}

// The fuzz target of the program's own clipboard form starts from these seeds: each one is a
// whole design the reader takes, with its card, knots and selection.
TEST(ClipDataTest, TheClipboardFormSeedsAreDesigns) {
  const std::filesystem::path folder =
      std::filesystem::path(NILGO_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "design_serial";
  const auto read = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    DesignImage image;
    std::string error;
    EXPECT_TRUE(DeserializeDesignImage(bytes, image, error)) << name << ": " << error;
    return image;
  };
  const DesignImage design = read("design8");
  ASSERT_TRUE(design.IsValid());
  EXPECT_EQ(design.GetWidth(), 6);
  EXPECT_EQ(design.GetPaletteColorValue(2) & 0xFFFFFF, MakeColor(20, 30, 90));
  EXPECT_EQ(design.ColorName(0), u"لاکی");
  const DesignImage selected = read("selection8");
  EXPECT_TRUE(selected.SelectionIsValid());
  const DesignImage photo = read("photo24");
  EXPECT_EQ(photo.GetBpp(), 24);
}

}  // namespace
}  // namespace nilgo
