// What a designer puts into a design comes back from its files: colours added past a short
// palette, long colour names, yarn kinds, the colour card through every type that keeps a
// palette, and no companion beside a file that lost the colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/colorcard/card_ops.h"
#include "core/edit/floating_layer.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DocWith;
using testing::FakePrompt;
using testing::KnotCountsExact;
using testing::MakeDesign;
using testing::TempDir;

constexpr uint32_t kRed = MakeColor(200, 30, 40), kCream = MakeColor(240, 230, 200),
                   kNavy = MakeColor(20, 30, 90), kGreen = MakeColor(30, 160, 60);

// Like the sample design: a palette that declares fewer entries than 256.
std::unique_ptr<CDemoDoc> ShortPaletteDoc() {
  DesignImage image = MakeDesign({"0120", "2210", "0000"}, {kRed, kCream, kNavy});
  image.SetNumColors(3);
  image.RebuildColorCard();
  return DocWith(std::move(image));
}

std::unique_ptr<CDemoDoc> Reopen(const std::string& path) {
  OpenContext context;
  context.random = [] { return 1; };
  OpenResult opened = OpenDesignFile(path, context);
  EXPECT_TRUE(opened.ok) << path;
  if (!opened.ok || opened.docs.empty()) return nullptr;
  return std::move(opened.docs.front());
}

// Every way a colour reaches the card lands it past the declared count of three; the colour,
// its knots, its name and its yarn kind must outlive a recount, a save and a reopen.
TEST(DesignKeepingTest, ColoursAddedPastAShortPaletteSurvive) {
  struct Case {
    const char* way;
    std::function<int(CDemoDoc&)> add;  // returns the palette index the colour went to
  };
  const Case cases[] = {
      {"add colour", [](CDemoDoc& doc) { return doc.AddColor(kGreen); }},
      {"spectrum box onto an empty row",
       [](CDemoDoc& doc) {
         doc.SetCardColor(7, kGreen);
         return 7;
       }},
      {"colours of another design",
       [](CDemoDoc& doc) {
         auto other = DocWith(MakeDesign({"0"}, {kGreen}));
         FakePrompt prompt;
         EXPECT_TRUE(AddColorsOfDesign(doc, *other, prompt));
         return 3;
       }},
      {"paste merged onto an added colour",
       [](CDemoDoc& doc) {
         const int index = doc.AddColor(kGreen);
         DesignImage picture;
         picture.Create(1, 1, 24);
         picture.SetPixelColor(0, 0, MakeColor(35, 150, 70));
         PasteAsFloatingLayer(doc, std::move(picture), 0, 0, 1.0);
         EXPECT_TRUE(MergeFloatingLayer(doc));
         return index;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    TempDir dir;
    auto doc = ShortPaletteDoc();
    const int index = c.add(*doc);
    ASSERT_GE(index, 3);
    DesignImage& image = *doc->Background();
    image.SetColorName(index, u"سبز چمنی");
    image.SetColorMaterial(index, 3);
    // The knot at the top-left corner (x 0, top row) takes the new colour.
    doc->SetKnot(0, 2, uint8_t(index));
    doc->RebuildColorCard();  // a selection or an undo recounts like this
    EXPECT_EQ(doc->GetKnot(0, 2), index);
    EXPECT_EQ(image.colorCard[index].GetCOLORREF(), kGreen);
    EXPECT_EQ(image.GetPixelColor(0, 2), kGreen);  // drawn in its colour, not black
    EXPECT_EQ(image.colorCard[index].knotCount, 1);
    EXPECT_TRUE(KnotCountsExact(image));

    const std::string path = dir.File("rug.bmp");
    FakePrompt prompt;
    ASSERT_TRUE(SaveDesignFile(*doc, path, CarpetSettings{}, prompt));
    auto back = Reopen(path);
    ASSERT_TRUE(back);
    const DesignImage& reopened = *back->Background();
    EXPECT_EQ(reopened.GetNumColors(), index + 1);
    EXPECT_EQ(back->GetKnot(0, 2), index);
    EXPECT_EQ(reopened.colorCard[index].GetCOLORREF(), kGreen);
    EXPECT_EQ(reopened.colorCard[index].knotCount, 1);
    EXPECT_EQ(reopened.ColorName(index), u"سبز چمنی");
    EXPECT_EQ(reopened.ColorMaterial(index), 3);
    // The slots passed over stay empty.
    for (int i = 3; i < index; ++i) EXPECT_FALSE(reopened.colorCard[i].IsEnable()) << i;
  }
}

TEST(DesignKeepingTest, AnEmptySlotWrittenPastTheCountTakesNoRoom) {
  DesignImage image = MakeDesign({"01"}, {kRed, kCream});
  image.SetNumColors(2);
  image.SetPaletteColorValue(9, kDisabledColor);
  EXPECT_EQ(image.GetNumColors(), 2);
  image.SetPaletteColorValue(4, kNavy);
  EXPECT_EQ(image.GetNumColors(), 5);
  EXPECT_EQ(image.GetPaletteColorValue(3), kDisabledColor);
}

// 256 names of 40 Persian letters are written whole (over 10,000 letters in one value) and
// must be read whole, not cut at the settings' limit for ordinary texts.
TEST(DesignKeepingTest, LongColourNamesComeBackWhole) {
  TempDir dir;
  auto doc = ShortPaletteDoc();
  DesignImage& image = *doc->Background();
  auto nameOf = [](int i) {
    std::u16string name(40, u'ر');
    name[0] = char16_t(u'آ' + i % 20);
    name[39] = char16_t(u'0' + i % 10);
    return name;
  };
  for (int i = 0; i < kPaletteSize; ++i) image.SetColorName(i, nameOf(i));
  image.SetColorMaterial(255, 4);
  const std::string path = dir.File("names.bmp");
  FakePrompt prompt;
  ASSERT_TRUE(SaveDesignFile(*doc, path, CarpetSettings{}, prompt));
  auto back = Reopen(path);
  ASSERT_TRUE(back);
  for (int i = 0; i < kPaletteSize; ++i)
    EXPECT_EQ(back->Background()->ColorName(i), nameOf(i)) << i;
  EXPECT_EQ(back->Background()->ColorMaterial(255), 4);
}

// Yarn kinds are 0..4. A kind outside them reads as 0 and is written as one digit, so the
// kinds of the colours after it keep their places.
TEST(DesignKeepingTest, YarnKindsOutOfRangeReadAsTheFirstKind) {
  struct Case {
    const char* where;
    std::function<void(CPrivateProfile&)> write;
  };
  const Case cases[] = {
      {"older sections",
       [](CPrivateProfile& ini) {
         ini.WriteInt(u"Color Material", u"0", 12);
         ini.WriteInt(u"Color Material", u"1", 2);
         ini.WriteInt(u"Color Material", u"2", 4);
       }},
      {"one digit per colour",
       [](CPrivateProfile& ini) {
         ini.WriteString(u"Carpet Setting", u"ColorNames", u"^^^");
         ini.WriteString(u"Carpet Setting", u"ColorMaterials", u"924");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    const std::string path = dir.File("old.bmp");
    auto doc = ShortPaletteDoc();
    FakePrompt prompt;
    ASSERT_TRUE(SaveDesignFile(*doc, path, CarpetSettings{}, prompt));
    std::filesystem::remove(CompanionPath(path));
    CPrivateProfile ini(CompanionPath(path));
    c.write(ini);
    auto opened = Reopen(path);
    ASSERT_TRUE(opened);
    const DesignImage& image = *opened->Background();
    EXPECT_EQ(image.ColorMaterial(0), 0);
    EXPECT_EQ(image.ColorMaterial(1), 2);
    EXPECT_EQ(image.ColorMaterial(2), 4);

    ASSERT_TRUE(SaveDesignFile(*opened, path, CarpetSettings{}, prompt));
    const std::u16string written =
        CPrivateProfile(CompanionPath(path)).GetWholeString(u"Carpet Setting", u"ColorMaterials", u"");
    EXPECT_EQ(written.size(), size_t(kPaletteSize));
    EXPECT_EQ(written.substr(0, 4), u"0240");
    auto again = Reopen(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Background()->ColorMaterial(1), 2);
    EXPECT_EQ(again->Background()->ColorMaterial(2), 4);
  }
  // A kind set out of range in memory is written as the first kind too.
  TempDir dir;
  auto doc = ShortPaletteDoc();
  doc->Background()->SetColorMaterial(1, 12);
  doc->Background()->SetColorMaterial(2, 3);
  std::string error;
  const std::string companion = dir.File("c.bmp.ini");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(BuildCompanion(*doc, companion, {}, bytes, error)) << error;
  ASSERT_TRUE(WriteFileAtomically(companion, bytes, error)) << error;
  EXPECT_EQ(CPrivateProfile(companion)
                .GetWholeString(u"Carpet Setting", u"ColorMaterials", u"")
                .substr(0, 4),
            u"0030");
}

// Every type that keeps a palette gives back the same colour card: the same entries, the same
// empty slots and the same declared count, however it pads or plainly stores its palette.
TEST(DesignKeepingTest, PaletteTypesGiveBackTheSameColourCard) {
  for (const char* extension : {"bmp", "gif", "tif", "pcx", "ras", "ska", "tga", "ico"}) {
    SCOPED_TRACE(extension);
    ASSERT_EQ(KeepingOfType(TypeFromExtension(extension)), DesignKeeping::Palette);
    TempDir dir;
    DesignImage design =
        MakeDesign({"0140", "4410", "0003"}, {kRed, kCream, kDisabledColor, kNavy, 0});
    design.SetNumColors(5);  // slot 2 empty, slot 4 plain black
    design.RebuildColorCard();
    auto doc = DocWith(std::move(design));
    const std::string path = dir.File(std::string("card.") + extension);
    FakePrompt prompt;
    ASSERT_TRUE(SaveDesignFile(*doc, path, CarpetSettings{}, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    auto back = Reopen(path);
    ASSERT_TRUE(back);
    const DesignImage& image = *back->Background();
    ASSERT_TRUE(image.IsIndexed());
    EXPECT_EQ(image.GetNumColors(), 5);
    EXPECT_EQ(testing::Knots(image), testing::Knots(*doc->Background()));
    for (int i = 0; i < kPaletteSize; ++i) {
      EXPECT_EQ(image.colorCard[i].GetCOLORREF(), doc->Background()->colorCard[i].GetCOLORREF())
          << i;
    }
    EXPECT_EQ(back->ColorCardList(), doc->ColorCardList());
  }
}

// A companion written for another raster does not bend the file's own palette.
TEST(DesignKeepingTest, ColourSlotsThatDoNotFitTheFileAreIgnored) {
  const std::pair<const char*, std::u16string> cases[] = {
      {"more slots than the file declares", std::u16string(300, u'1')},
      {"a knot past the slots", u"11"},
      {"an empty slot holding a colour", u"101"},
      {"not a slot list", u"1x1"},
  };
  for (const auto& [name, slots] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir.File("card.gif");
    auto doc = ShortPaletteDoc();
    FakePrompt prompt;
    ASSERT_TRUE(SaveDesignFile(*doc, path, CarpetSettings{}, prompt));
    CPrivateProfile(CompanionPath(path)).WriteString(u"Carpet Setting", u"ColorSlots", slots);
    auto back = Reopen(path);
    ASSERT_TRUE(back);
    const DesignImage& image = *back->Background();
    EXPECT_EQ(image.GetNumColors(), 4);  // GIF pads three colours to four
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(image.colorCard[i].GetCOLORREF(), doc->Background()->colorCard[i].GetCOLORREF());
  }
}

// One bit or grey levels change the knots' colours: the user is asked first, and the file
// that lost its palette gets no companion to describe colours it no longer has.
TEST(DesignKeepingTest, TypesThatLoseTheColoursWarnAndWriteNoCompanion) {
  for (const char* extension : {"wbmp", "pgx"}) {
    SCOPED_TRACE(extension);
    ASSERT_EQ(KeepingOfType(TypeFromExtension(extension)), DesignKeeping::Nothing);
    TempDir dir;
    const std::string path = dir.File(std::string("rug.") + extension);
    auto doc = ShortPaletteDoc();

    FakePrompt cancel;
    cancel.answers = {false};
    EXPECT_FALSE(SaveDesignFile(*doc, path, CarpetSettings{}, cancel));
    EXPECT_EQ(cancel.shown, std::vector<std::string>{kColoursLostWarning});
    EXPECT_FALSE(std::filesystem::exists(path));

    FakePrompt ok;
    ok.answers = {true};
    EXPECT_TRUE(SaveDesignFile(*doc, path, CarpetSettings{}, ok));
    EXPECT_EQ(ok.shown, std::vector<std::string>{kColoursLostWarning});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(CompanionPath(path)));

    // An automatic save asks nothing and writes no companion either.
    const std::string autoPath = dir.File(std::string("auto.") + extension);
    FakePrompt none;
    EXPECT_TRUE(SaveDesignFile(*doc, autoPath, CarpetSettings{}, none, SaveKind::Automatic));
    EXPECT_TRUE(none.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(CompanionPath(autoPath)));
  }
  // A true-colour file keeps the colours but no palette: no question, no companion.
  TempDir dir;
  auto doc = ShortPaletteDoc();
  FakePrompt prompt;
  EXPECT_TRUE(SaveDesignFile(*doc, dir.File("rug.ppm"), CarpetSettings{}, prompt));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("rug.ppm.ini")));
}

// A companion saved as UTF-8 by another editor, with or without its mark, is read.
TEST(DesignKeepingTest, Utf8CompanionIsRead) {
  const std::string text =
      "[Carpet Setting]\r\nCarpetName=فرش_نائین\r\nColorNames=لاکی^کرم^سرمه‌ای^\r\n"
      "ColorMaterials=120\r\n";
  for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text}) {
    TempDir dir;
    const std::string path = dir.File("rug.bmp");
    auto doc = ShortPaletteDoc();
    std::ofstream(CompanionPath(path), std::ios::binary) << bytes;
    ReadCompanion(*doc, path);
    EXPECT_EQ(doc->carpetName, "فرش نائین");
    EXPECT_EQ(doc->Background()->ColorName(2), u"سرمه‌ای");
    EXPECT_EQ(doc->Background()->ColorMaterial(0), 1);
    EXPECT_EQ(doc->Background()->ColorMaterial(1), 2);
  }
}

}  // namespace
}  // namespace nilgo
