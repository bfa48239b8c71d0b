/*
 * Tests how designs travel between a CDemoDoc and the disk: opening by extension, saving with or
 * without the companion .ini, the carpet and text formats, GIF frames, automatic saves with
 * recovery, and saves that fail. SaveDesignFile works on a given path, while SaveWithPrompt also
 * settles the name, asks before colours are lost and updates path, title and modified mark.
 * Replies for FakePrompt are queued before the call, and the texts it was shown are checked
 * afterwards. Written files go into a TempDir made by the test; the GIF comes from the test data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/imaging/codecs/codec_registry.h"
#include "core/io/autosave.h"
#include "core/io/carpet_file.h"
#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/io/recovery_walk.h"
#include "core/io/text_design.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::Knots;
using testing::MakeDesign;
using testing::Rows;
using testing::TempDir;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255);

// The shared 4 × 3 design: seven knots of colour 0, two of colour 1 and three of colour 2. Its
// names, material and density all differ from what a bare picture would bring, so a round trip
// that loses one of them is noticed.
std::unique_ptr<CDemoDoc> SmallDesignDoc() {
  auto doc = std::make_unique<CDemoDoc>();
  DesignImage image = MakeDesign({"0120", "2210", "0000"}, {kRed, kWhite, kBlue});
  image.SetXDPM(657);
  image.SetYDPM(657);
  image.SetColorName(0, u"لاکی روشن");
  image.SetColorName(2, u"سرمه ای");
  image.SetColorMaterial(1, 2);
  image.SetPaletteColor(3, {0, 0, 0, 0x69});  // a disabled slot between enabled ones
  image.SetPaletteColorValue(4, MakeColor(1, 2, 3));
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  doc->carpetName = "فرش تبریز";
  doc->carpetNameLatin = "Tabriz";
  return doc;
}

// The random source is fixed, so the number in a new autosave name is known in advance. A test
// passes a prompt when it wants to check what the user was told.
OpenResult Open(const std::string& path, Prompt* prompt = nullptr) {
  OpenContext context;
  context.prompt = prompt;
  context.random = [] { return 1234567 & 0x7FFF; };
  return OpenDesignFile(path, context);
}

// Raw contents for byte-by-byte comparison, used to prove that a failed save changed nothing.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  ReadFileBytes(path, bytes, error);
  return bytes;
}

TEST(DesignFilesTest, UnknownExtensionsFailSilently) {
  TempDir dir;
  FakePrompt prompt;
  // An unknown extension, none at all, and a bare dot. The files do exist, so it is the name that
  // makes the open fail, not a missing file.
  for (const char* name : {"a.txt", "noextension", "a."}) {
    std::ofstream(dir.File(name)) << "x";
    EXPECT_FALSE(Open(dir.File(name), &prompt).ok) << name;
  }
  EXPECT_TRUE(prompt.shown.empty());
  CarpetSettings settings;
  // Saving under an unknown extension is just as silent. That differs from a known extension that
  // cannot be written, such as .nk, which shows an error.
  EXPECT_FALSE(SaveDesignFile(*SmallDesignDoc(), dir.File("a.txt"), settings, prompt));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST(DesignFilesTest, BmpRoundTripKeepsCardNamesDensityAndDisabledSlots) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  auto doc = SmallDesignDoc();
  const std::string path = dir.File("rug.bmp");
  ASSERT_TRUE(SaveDesignFile(*doc, path, settings, prompt));
  EXPECT_TRUE(std::filesystem::exists(path + ".ini"));

  OpenResult opened = Open(path, &prompt);
  ASSERT_TRUE(opened.ok);
  ASSERT_EQ(opened.docs.size(), 1u);
  // Knots, palette and density can come back from the BMP itself, but the Persian names and
  // materials need the companion, so this checks both files and their pairing by path.
  const CDemoDoc& back = *opened.docs[0];
  const DesignImage& image = *back.Background();
  EXPECT_EQ(Knots(image), Knots(*doc->Background()));
  EXPECT_EQ(image.GetXDPM(), 657);
  EXPECT_EQ(image.GetYDPM(), 657);
  EXPECT_EQ(image.ColorName(0), u"لاکی روشن");
  EXPECT_EQ(image.ColorName(2), u"سرمه ای");
  EXPECT_EQ(image.ColorMaterial(1), 2);
  EXPECT_FALSE(image.colorCard[3].IsEnable());
  EXPECT_TRUE(image.colorCard[4].IsEnable());
  EXPECT_EQ(back.carpetName, "فرش تبریز");
  EXPECT_EQ(back.carpetNameLatin, "Tabriz");
  EXPECT_EQ(back.title, "rug.bmp");
  EXPECT_EQ(opened.statusText, "(4x3x8)BMP");
  EXPECT_EQ(back.autosaveName, "rug_autosave22151.bmp");  // 1234567 & 0x7FFF = 22151
  EXPECT_TRUE(prompt.shown.empty());
}

TEST(DesignFilesTest, CompanionWithThreeNamesSetsOnlyThose) {
  TempDir dir;
  auto doc = SmallDesignDoc();
  // Slot 5 lies past the three names in the companion, so its name must still be there after the
  // read.
  doc->Background()->SetColorName(5, u"قبلی");
  const std::string path = dir.File("c.bmp");
  CPrivateProfile ini(CompanionPath(path));
  // Names are split at "^", with one after the last name too. Materials are one digit per colour:
  // "312" gives 3, 1 and 2 to slots 0, 1 and 2, replacing the material 2 that slot 1 had.
  ini.WriteString(u"Carpet Setting", u"ColorNames", u"الف^ب^ج^");
  ini.WriteString(u"Carpet Setting", u"ColorMaterials", u"312");
  ReadCompanion(*doc, path);
  const DesignImage& image = *doc->Background();
  EXPECT_EQ(image.ColorName(0), u"الف");
  EXPECT_EQ(image.ColorName(2), u"ج");
  EXPECT_EQ(image.ColorMaterial(0), 3);
  EXPECT_EQ(image.ColorMaterial(1), 1);
  EXPECT_EQ(image.ColorMaterial(2), 2);
  EXPECT_EQ(image.ColorName(5), u"قبلی");
  // No names or Latin name in the file: the defaults come from the file name.
  EXPECT_EQ(doc->carpetName, "c");
  EXPECT_EQ(doc->carpetNameLatin, "c");
  // Only the Latin letters and digits stay, giving "Kashan2024", which is then cut to 8
  // characters. With nothing left to keep, the name is "N".
  EXPECT_EQ(DefaultLatinName("فرش-Kashan 2024!"), "Kashan20");
  EXPECT_EQ(DefaultLatinName("فرش"), "N");
}

TEST(DesignFilesTest, OlderCompanionSectionsAreRead) {
  TempDir dir;
  auto doc = SmallDesignDoc();
  const std::string path = dir.File("old.bmp");
  CPrivateProfile ini(CompanionPath(path));
  // In this layout the key is the palette index itself, counted from 0: key 1 sets slot 1.
  ini.WriteString(u"Color Names", u"1", u"قرمز دانه اناری");
  ini.WriteInt(u"Color Material", u"1", 4);
  ReadCompanion(*doc, path);
  EXPECT_EQ(doc->Background()->ColorName(1), u"قرمز دانه اناری");
  EXPECT_EQ(doc->Background()->ColorMaterial(1), 4);
  // SmallDesignDoc gave slot 0 a name, yet it is empty now: this layout clears the names it has no
  // key for, whereas a short ColorNames list leaves later slots alone.
  EXPECT_EQ(doc->Background()->ColorName(0), u"");
}

TEST(DesignFilesTest, PngSaveTurnsDesignToTrueColourWithoutCompanion) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  auto doc = SmallDesignDoc();
  const std::string path = dir.File("photo.png");
  ASSERT_TRUE(SaveDesignFile(*doc, path, settings, prompt));
  // A direct save as PNG converts the open document itself from 8 to 24 bits. Code that must keep
  // the card has to use an automatic save or go through SaveWithPrompt, which leaves the raster as
  // it was.
  EXPECT_EQ(doc->Background()->GetBpp(), 24);
  EXPECT_FALSE(std::filesystem::exists(path + ".ini"));
  // An automatic save in the same type leaves the open design as it is.
  auto kept = SmallDesignDoc();
  ASSERT_TRUE(SaveDesignFile(*kept, dir.File("auto.png"), settings, prompt, SaveKind::Automatic));
  EXPECT_EQ(kept->Background()->GetBpp(), 8);
}

TEST(DesignFilesTest, FailedSaveLeavesTheOldFilesIntact) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  auto doc = SmallDesignDoc();
  const std::string path = dir.File("rug.nk");
  {
    // The temporary streams end with their statements, so both files are flushed and closed before
    // the save begins.
    std::ofstream(path) << "previous design";
    std::ofstream(path + ".ini") << "previous companion";
  }
  // .nk can be opened but has no encoder here. The save must find that out before it touches
  // either the design or its companion.
  EXPECT_FALSE(SaveDesignFile(*doc, path, settings, prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0], "Error On Save file: Encode: Unknown format");
  const std::vector<uint8_t> design = Bytes(path), companion = Bytes(path + ".ini");
  EXPECT_EQ(std::string(design.begin(), design.end()), "previous design");
  EXPECT_EQ(std::string(companion.begin(), companion.end()), "previous companion");
  // A folder in place of the file: the write fails and nothing else changes.
  std::filesystem::create_directory(dir.File("taken.bmp"));
  EXPECT_FALSE(SaveDesignFile(*doc, dir.File("taken.bmp"), settings, prompt));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.bmp")));
}

TEST(DesignFilesTest, CarpetFileRoundTripAndBadHeaders) {
  DesignImage image = MakeDesign({"012", "210"}, {kRed, kWhite, kBlue});
  image.SetNumColors(3);
  const std::vector<uint8_t> bytes = WriteCarpetFile(image, "Heriz-Large-Name");
  // The 6 is one byte for each of the 3 × 2 knots, and the 9 is three bytes for each of the 3
  // colours set by SetNumColors; the other two terms do not depend on this design.
  EXPECT_EQ(bytes.size(), 24u + 6 + 9 + 1026);
  CarpetFileContent content;
  std::string error;
  ASSERT_TRUE(ReadCarpetFile(bytes, content, error)) << error;
  EXPECT_EQ(Knots(content.image), Rows({"012", "210"}));
  EXPECT_EQ(content.image.GetPaletteColorValue(2), kBlue);
  // The file holds three colours, so slot 3 must come back disabled rather than as black.
  EXPECT_EQ(content.image.GetPaletteColorValue(3), kDisabledColor);
  EXPECT_EQ(content.latinName, "Heriz-Large-Nam");  // 15 characters fit

  std::vector<uint8_t> huge(100, 0);
  // The product, about 4.29 thousand million knots, does not fit a signed 32-bit integer, so the
  // size must be compared with the data in a wider type and before memory is taken for the knots.
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;  // 65535 × 65535 knots in 100 bytes
  EXPECT_FALSE(ReadCarpetFile(huge, content, error));
  EXPECT_FALSE(error.empty());
  // 30 bytes is 24 + 6, the first two terms of the size above, so the rest of the file is lacking.
  // The 10-byte span that follows is shorter than even the first term.
  std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 30);
  EXPECT_FALSE(ReadCarpetFile(truncated, content, error));
  EXPECT_FALSE(ReadCarpetFile(std::span<const uint8_t>(bytes.data(), 10), content, error));
}

TEST(DesignFilesTest, CarpetFileOpensWithItsLatinName) {
  TempDir dir;
  FakePrompt prompt;
  DesignImage image = MakeDesign({"01"}, {kRed, kWhite});
  image.SetNumColors(2);
  // The bytes are built with WriteCarpetFile and written directly, since SaveDesignFile refuses
  // .nk.
  const std::vector<uint8_t> bytes = WriteCarpetFile(image, "Nain");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("carpetfile.nk"), bytes, error));
  OpenResult opened = Open(dir.File("carpetfile.nk"), &prompt);
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.docs[0]->carpetNameLatin, "Nain");
  // The knot count shows that opening also counts the card, not just the pixels and palette.
  EXPECT_EQ(opened.docs[0]->Background()->colorCard[1].knotCount, 1);
  EXPECT_FALSE(Open(dir.File("missing.nk"), &prompt).ok);
  EXPECT_EQ(prompt.shown.back(), kCarpetFileNotFound);
}

// Builds the text format in memory: the header characters, then each record as four bytes in the
// machine's own order. Nothing separates the two parts, so the reader has to find the size in the
// header by itself.
std::vector<uint8_t> TextDesign(const std::string& header, std::initializer_list<int32_t> records) {
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (int32_t r : records) {
    uint8_t b[4];
    std::memcpy(b, &r, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  return bytes;
}

TEST(DesignFilesTest, TextDesignSizeAndRecords) {
  struct Case {
    std::string header;
    int width, height;
  };
  // The size is digits, "*", digits. At least two digits are needed before the "*", and at most
  // the last four count, so "12345*678" gives width 2345. Without a usable size the design is 500
  // × 500.
  const Case cases[] = {
      {"design 85*120 knots", 85, 120},
      {"no size here", 500, 500},
      {"1*120 then 40*30", 40, 30},  // one digit before "*" does not count
      {"12345*678", 2345, 678},
  };
  for (const auto& c : cases) {
    DesignImage image;
    std::string error;
    ASSERT_TRUE(ReadTextDesign(TextDesign(c.header, {-1, 1}), image, error)) << c.header;
    EXPECT_EQ(image.GetWidth(), c.width) << c.header;
    EXPECT_EQ(image.GetHeight(), c.height) << c.header;
  }
  DesignImage image;
  std::string error;
  // -1 sets the row, -2 the colour, -3 ends a run, and a plain number is a knot; all count from 1.
  // So -1, 3, -2, 7, 10, -3, 15 fills x = 9 to 14 of raster row 2 with index 6. Row 9, knot 99999
  // and the run to 2000000000 lie outside the 20 × 4 design and must neither write nor disturb
  // that row. The last -1 has no value after it, which must not make the read fail.
  ASSERT_TRUE(ReadTextDesign(
      TextDesign("20*4", {-1, 3, -2, 7, 10, -3, 15, -1, 9, 2, -2, 300, -1, 1, 99999, -3, 2000000000, -1, 2, -2, 258, 1, -1}),
      image, error));
  for (int x = 0; x < 20; ++x) {
    const bool run = x >= 9 && x <= 14;
    ASSERT_EQ(image.GetPixelIndex(x, 2), run ? 6 : 0) << x;
  }
  // (258 - 1) modulo 256 = 1.
  EXPECT_EQ(image.GetPixelIndex(0, 1), 1);  // colour 258 wraps to palette index 1
}

TEST(DesignFilesTest, TextDesignWithoutPictureGetsRandomColours) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("map.dkb"), TextDesign("10*10", {-1, 1, -2, 3, 1, 2}), error));
  OpenContext context;
  int calls = 0;
  // Gives 0, 7919, 15838 and so on, within 0 to 32767. As 7919 is odd, no value repeats during the
  // first 32768 calls, so the made-up colours vary yet are the same on every run.
  context.random = [&] { return (calls++ * 7919) % 32768; };
  context.dataFolder = dir.Folder();
  OpenResult opened = OpenDesignFile(dir.File("map.dkb"), context);
  ASSERT_TRUE(opened.ok);
  const CDemoDoc& doc = *opened.docs[0];
  EXPECT_TRUE(doc.IsModified());
  // Colour 3 in the file is palette index 2, and knots 1 and 2 of row 1 use it.
  EXPECT_EQ(doc.Background()->colorCard[2].knotCount, 2);
  // The whole palette is filled, not only the one colour the records use.
  EXPECT_EQ(doc.Background()->EnabledColorCount(), 256);
}

TEST(DesignFilesTest, TextDesignTakesColoursFromItsPicture) {
  TempDir dir;
  std::string error;
  // Rows 1-2 of a 4 × 4 design in colour 2, rows 3-4 in colour 5.
  ASSERT_TRUE(WriteFileAtomically(
      dir.File("map.dkb"),
      TextDesign("size 04*04", {-1, 1, -2, 2, 1, -3, 4, -1, 2, 1, -3, 4, -2, 5, -1, 3, 1, -3, 4, -1, 4, 1, -3, 4}),
      error));
  // Knot rows sample picture rows 0, 10, 20 and 30, away from the blurred JPEG edge at 16.
  DesignImage picture;
  // 40 pixels for 4 knots puts the samples 10 pixels apart. The size is written "04*04" above
  // because a single digit before the "*" would be ignored and give 500 × 500.
  picture.Create(40, 40, 24);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      picture.SetPixelColor(x, y, y < 16 ? MakeColor(200, 40, 40) : MakeColor(30, 30, 220));
  ASSERT_TRUE(SaveImageFile(dir.File("map.jpg"), kTypeJpeg, picture, WriteOptions{95}, error)) << error;
  OpenContext context;
  context.dataFolder = dir.Folder();
  OpenResult opened = OpenDesignFile(dir.File("map.dkb"), context);
  ASSERT_TRUE(opened.ok);
  const DesignImage& design = *opened.docs[0]->Background();
  // The file's colours 2 and 5 are palette indices 1 and 4. The tolerance of 8 allows for JPEG
  // loss.
  const CColor& low = design.colorCard[1], &high = design.colorCard[4];
  EXPECT_NEAR(low.GetR(), 200, 8);
  EXPECT_NEAR(low.GetB(), 40, 8);
  EXPECT_NEAR(high.GetB(), 220, 8);
  // Neighbours outside the raster read as the knot at (0, 0), which has colour 2: the bottom
  // row of colour 2 counts as interior, while colour 5 has no interior knot, logs 0 and is
  // sampled again over all its knots.
  CPrivateProfile log(dir.File(kColorImportFile));
  // The log is keyed by the file's colour numbers. The 4 is the bottom row: the second row of
  // colour 2 touches colour 5 above it and does not count. The default of -1 tells a missing key
  // from a logged 0.
  EXPECT_EQ(log.GetInt(u"Inport Code", u"2", -1), 4);
  EXPECT_EQ(log.GetInt(u"Inport Code", u"5", -1), 0);
}

TEST(AutosaveTest, FirstSaveAtTheSecondPeriodMark) {
  AutosaveTicker ticker;
  std::vector<int> saves;
  // 25 * 60 ticks, passed one by one as the application's clock would, bring a single save, at
  // 1202, just after twenty minutes.
  for (int t = 1; t <= 25 * 60; ++t)
    if (ticker.Tick(t, AutosavePeriodFor(2), "rug_autosave1.bmp")) saves.push_back(t);
  EXPECT_EQ(saves, (std::vector<int>{1202}));
  // Two ways to get no save: a period of 0, which setting 0 gives, and a .dkb name, which is
  // refused even with a working period of 300. An out-of-range setting such as 9 also ends up as
  // period 0.
  AutosaveTicker off, dkb;
  for (int t = 1; t < 10000; ++t) {
    ASSERT_FALSE(off.Tick(t, AutosavePeriodFor(0), "a.bmp"));
    ASSERT_FALSE(dkb.Tick(t, 300, "a_autosave1.dkb"));
  }
  EXPECT_EQ(AutosavePeriodFor(5), 3600);
  EXPECT_EQ(AutosavePeriodFor(9), 0);
}

// A companion far too large to be ours is not read: the design opens with the defaults and the
// user is told why, once.
TEST(DesignFilesTest, ACompanionTooLargeIsToldAndSkipped) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  const std::string path = dir.File("rug.bmp");
  ASSERT_TRUE(SaveDesignFile(*SmallDesignDoc(), path, settings, prompt));
  {
    // Appending keeps the valid companion text at the front, so only the size can be the reason it
    // is skipped. The block closes the stream before the file is opened again.
    std::ofstream grow(path + ".ini", std::ios::app | std::ios::binary);
    grow << std::string(kMaxProfileBytes, 'x');
  }
  OpenResult opened = Open(path, &prompt);
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.docs.front()->carpetName, "rug");
  EXPECT_EQ(prompt.shown, std::vector<std::string>{ProfileTooLargeText(path + ".ini")});
}

// A design without a file is saved automatically once it holds work: it gets a name from the
// file its first save would propose, always a BMP.
TEST(AutosaveTest, DesignsWithoutAFileGetANameOnceChanged) {
  struct Case {
    const char* name;
    const char* title;
    const char* path;
    const char* proposedPath;
    const char* autosaveName;
    bool modified;
    const char* expected;
  };
  // A name already given wins. Otherwise an unchanged design gets none, and a changed one takes
  // its stem from path or proposedPath if set, else from the title. The photo row shows
  // proposedPath beating the title, and the last row shows a PNG design getting a .bmp name.
  const Case cases[] = {
      {"a new design", "نقشه1", "", "", "", true, "نقشه1_autosave42.bmp"},
      {"the sample as it came", "نقشه2", "", "", "", false, ""},
      {"a photo's design", "نقشه3", "", "/p/photo.bmp", "", true, "photo_autosave42.bmp"},
      {"a design with a name keeps it", "rug.png", "/x/rug.png", "", "rug_autosave7.png", true,
       "rug_autosave7.png"},
      {"a file's design never named", "rug.png", "/x/rug.png", "", "", true, "rug_autosave42.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = SmallDesignDoc();
    doc->title = c.title;
    doc->path = c.path;
    doc->proposedPath = c.proposedPath;
    doc->autosaveName = c.autosaveName;
    doc->SetModifiedFlag(c.modified);
    GiveAutosaveName(*doc, 42);
    EXPECT_EQ(doc->autosaveName, c.expected);
  }
}

// New, never saved, changed: the ticker saves it, and a start after a crash offers it again.
TEST(AutosaveTest, ANeverSavedDesignIsRecovered) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  auto doc = SmallDesignDoc();
  doc->title = "نقشه1";
  doc->SetModifiedFlag(true);
  AutosaveTicker ticker;
  int saves = 0;
  for (int t = 1; t <= 11 * 60; ++t) {
    // Asked before each tick, as the name must exist when the ticker decides. Calling it again is
    // harmless because a name once given is kept.
    GiveAutosaveName(*doc, 42);
    if (!ticker.Tick(t, AutosavePeriodFor(1), doc->autosaveName)) continue;
    // The automatic save writes a BMP and its companion, which is how the colour and carpet names
    // checked below come back.
    ASSERT_TRUE(SaveDesignFile(*doc, dir.Folder() + doc->autosaveName, settings, prompt,
                               SaveKind::Automatic));
    ++saves;
  }
  EXPECT_EQ(saves, 1);
  RecoveredDesigns recovered = RecoverDesigns(dir.Folder(), OpenContext{&prompt, dir.Folder(), {}});
  ASSERT_EQ(recovered.docs.size(), 1u);
  CDemoDoc& back = *recovered.docs.front();
  // Marks the recovered design modified and empties its path, so it is not tied to the autosave
  // file and a later save has to ask for a name.
  AfterRecover(back, recovered.paths.front());
  EXPECT_EQ(back.Background()->RawPixels(), doc->Background()->RawPixels());
  EXPECT_EQ(back.Background()->ColorName(2), u"سرمه ای");
  EXPECT_EQ(back.carpetName, "فرش تبریز");
  EXPECT_TRUE(back.IsModified());
  EXPECT_TRUE(back.path.empty());
}

TEST(AutosaveTest, NamesAndRecovery) {
  // The number is cut to its last five digits, 1234567 to 34567, and a short one is not padded.
  // Only the last dot starts the extension, whose case is kept; GiveAutosaveName, in contrast,
  // turns the extension into .bmp.
  EXPECT_EQ(MakeAutosaveName("/x/rug.bmp", 1234567), "rug_autosave34567.bmp");
  EXPECT_EQ(MakeAutosaveName("/x/rug.v2.PNG", 42), "rug.v2_autosave42.PNG");
  TempDir dir;
  const std::string reopened = dir.File("rug_autosave42.bmp");
  std::ofstream(reopened) << "x";
  std::ofstream(reopened + ".ini") << "x";
  CDemoDoc doc;
  doc.title = "rug_autosave42.bmp";
  // Sets up the state just after the autosave file was opened like an ordinary design, with path
  // and title pointing at it.
  doc.path = reopened;
  AfterRecover(doc, reopened);
  EXPECT_EQ(doc.autosaveName, "rug_autosave42.bmp");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.path.empty());
  // The recovered file stays until the design is saved, autosaved afresh or closed.
  EXPECT_TRUE(std::filesystem::exists(reopened));
  EXPECT_TRUE(std::filesystem::exists(reopened + ".ini"));
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

const std::string kThreeFrames = std::string(NILGO_TEST_DATA) + "/three_frames.gif";

TEST(DesignFilesTest, FramesQuestionOpensEachFrameAsADesign) {
  testing::FakePrompt prompt;
  // Yes to "Read all?".
  prompt.answers = {true};
  OpenContext context;
  context.prompt = &prompt;
  OpenResult opened = OpenDesignFile(kThreeFrames, context);
  ASSERT_TRUE(opened.ok);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0], "File with 3 images. Read all?");
  ASSERT_EQ(opened.docs.size(), 3u);
  EXPECT_EQ(opened.docs[0]->title, "three_frames.gif");
  EXPECT_EQ(opened.docs[1]->title, "three_frames.gif (2)");
  EXPECT_EQ(opened.docs[2]->title, "three_frames.gif (3)");
  // The extra designs have no file of their own, so saving one cannot overwrite the GIF.
  EXPECT_TRUE(opened.docs[2]->path.empty());
  const DesignImage& last = *opened.docs[2]->Background();
  // The mask drops the top byte, so only red, green and blue are compared.
  EXPECT_EQ(last.GetPixelColor(0, 0) & 0xFFFFFF, MakeColor(0, 255, 0));
  EXPECT_EQ(last.colorCard[last.GetPixelIndex(0, 0)].knotCount, 24);  // the card was rebuilt
}

TEST(DesignFilesTest, CancelOnAGifKeepsFramesForPlaying) {
  testing::FakePrompt prompt;
  // No to reading all the frames, then yes to playing them; the replies are used in this order.
  prompt.answers = {false, true};
  OpenContext context;
  context.prompt = &prompt;
  OpenResult opened = OpenDesignFile(kThreeFrames, context);
  ASSERT_TRUE(opened.ok);
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1], "Play animation?");
  EXPECT_TRUE(opened.playAnimation);
  EXPECT_EQ(opened.animationFrames.size(), 3u);
  ASSERT_EQ(opened.docs.size(), 1u);
  // Positioned on the last frame.
  EXPECT_EQ(opened.docs[0]->Background()->GetPixelColor(0, 0) & 0xFFFFFF, MakeColor(0, 255, 0));
  EXPECT_EQ(opened.docs[0]->Background()->colorCard[opened.docs[0]->Background()->GetPixelIndex(0, 0)].knotCount, 24);
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

TEST(DesignFilesTest, SaveAsAndSaveACopy) {
  testing::TempDir dir;
  testing::FakePrompt prompt;
  CarpetSettings settings;
  auto doc = SmallDesignDoc();
  doc->title = "طرح جدید:1";
  doc->SetModifiedFlag(true);
  doc->autosaveName = "rug_autosave7.bmp";
  std::ofstream(dir.File("rug_autosave7.bmp")) << "x";
  // A selection is made so the test can see when it is dropped.
  doc->Background()->SelectionAddRect({0, 0, 1, 0});

  std::string proposed;
  SaveRequest request;
  request.autoRecoverFolder = dir.Folder();
  request.askName = [&](const std::string& p) -> std::optional<std::string> {
    proposed = p;
    return std::nullopt;  // the user cancels
  };
  // Cancelling the name returns false, as a failed save does, and the modified mark stays so the
  // work is not taken for saved.
  EXPECT_FALSE(SaveWithPrompt(*doc, request, settings, prompt));
  EXPECT_EQ(proposed, "طرح جدید.bmp");  // the title, cut before ":", as a BMP
  EXPECT_TRUE(doc->IsModified());

  request.askName = [&](const std::string&) { return std::optional<std::string>(dir.File("copy.bmp")); };
  request.replace = false;  // save a copy: name and modified state stay
  ASSERT_TRUE(SaveWithPrompt(*doc, request, settings, prompt));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->path.empty());
  EXPECT_FALSE(doc->Background()->SelectionIsValid());  // a chosen name drops the selection
  // The design itself is still unsaved: its automatic save still stands for it.
  EXPECT_TRUE(std::filesystem::exists(dir.File("rug_autosave7.bmp")));

  request.replace = true;
  // A path set in the request is used in place of asking: askName would still answer copy.bmp, but
  // the design goes to final.bmp.
  request.path = dir.File("final.bmp");
  ASSERT_TRUE(SaveWithPrompt(*doc, request, settings, prompt));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->path, dir.File("final.bmp"));
  EXPECT_EQ(doc->title, "final.bmp");
  // Now the design is saved in full under its own name, so the automatic save is no longer needed
  // and is removed.
  EXPECT_FALSE(std::filesystem::exists(dir.File("rug_autosave7.bmp")));
}

// A save into a file that cannot keep an 8-bit design's colour card asks first; each answer
// and each kind of file.
struct CardQuestionCase {
  const char* name;
  const char* chosen;  // the file the user names first
  bool indexed;        // an 8-bit design (else true colour)
  int answer;          // 0 save as BMP, 1 only the picture, 2 cancel; -1 nothing asked
  bool coloursLine;    // the question says the knots lose their colours too
  const char* written;  // the file written, "" for none
  bool companion;      // written with a companion
  bool saved;          // the design is now tied to written and unmarked
};

// GIF passes without a question because it keeps an 8-bit palette. Only the one-bit and grey
// formats add the line about colours. A picture-only save returns success but leaves the design
// unsaved, whereas a true-colour design has no card to lose and so becomes saved as PNG.
const CardQuestionCase kCardQuestionCases[] = {
    {"png as BMP instead", "x.png", true, 0, false, "x.bmp", true, true},
    {"png picture only", "x.png", true, 1, false, "x.png", false, false},
    {"png cancelled", "x.png", true, 2, false, "", false, false},
    {"jpeg picture only", "x.jpg", true, 1, false, "x.jpg", false, false},
    {"jpeg 2000 as BMP", "x.jp2", true, 0, false, "x.bmp", true, true},
    {"one bit, picture only", "x.wbmp", true, 1, true, "x.wbmp", false, false},
    {"grey, cancelled", "x.pgx", true, 2, true, "", false, false},
    {"gif keeps the card", "x.gif", true, -1, false, "x.gif", true, true},
    {"a true-colour picture loses nothing", "x.png", false, -1, false, "x.png", false, true},
};

TEST(DesignFilesTest, ASaveThatDropsTheCardAsksFirst) {
  for (const CardQuestionCase& c : kCardQuestionCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::FakePrompt prompt;
    CarpetSettings settings;
    auto doc = SmallDesignDoc();
    if (!c.indexed) doc->Background()->IncreaseBpp24();
    // Taken after the possible change to 24 bits, so it describes the raster as the save finds it.
    const std::vector<uint8_t> knots = doc->Background()->RawPixels();
    doc->path = dir.File("own.bmp");
    doc->title = "own.bmp";
    doc->autosaveName = "own_autosave1.bmp";
    std::ofstream(dir.File("own_autosave1.bmp")) << "x";
    doc->SetModifiedFlag(true);
    // A reply is queued only where a question is expected; the rows with -1 check that nothing is
    // shown.
    if (c.answer >= 0) prompt.choices.push_back(c.answer);

    std::vector<std::string> proposals;
    bool first = true;
    SaveRequest request;  // save as
    request.autoRecoverFolder = dir.Folder();
    request.askName = [&](const std::string& proposed) -> std::optional<std::string> {
      proposals.push_back(proposed);
      // The first request gets the row's file. A second one, which follows only "save as BMP",
      // accepts the proposal: for x.png the names proposed are own.bmp and then x.bmp.
      const std::string chosen = first ? dir.File(c.chosen) : proposed;
      first = false;
      return chosen;
    };
    const bool ok = SaveWithPrompt(*doc, request, settings, prompt);
    // An empty written name means the user cancelled, the one case in which the save returns
    // false.
    EXPECT_EQ(ok, *c.written != 0);

    // The question, with its lines, or none.
    if (c.answer < 0) {
      EXPECT_TRUE(prompt.shown.empty());
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u);
      // rfind from position 0 gives 0 only if the text begins with the question. The next check
      // looks for the words "black and white", present just when the colours go too.
      EXPECT_EQ(prompt.shown[0].rfind(kCardNotKeptQuestion, 0), 0u);
      EXPECT_EQ(prompt.shown[0].find("سیاه و سفید") != std::string::npos, c.coloursLine);
    }
    // Save as proposes the design's own name as a BMP; "as BMP" proposes the chosen name so.
    std::vector<std::string> expected = {dir.File("own.bmp")};
    if (c.answer == 0) expected.push_back(dir.File("x.bmp"));
    EXPECT_EQ(proposals, expected);

    // Every possible target is checked, so a file left under the first name after choosing BMP
    // would be caught.
    for (const char* file : {"x.png", "x.jpg", "x.jp2", "x.wbmp", "x.pgx", "x.gif", "x.bmp"})
      EXPECT_EQ(std::filesystem::exists(dir.File(file)), std::string(file) == c.written) << file;
    if (*c.written) {
      EXPECT_EQ(std::filesystem::exists(dir.File(c.written) + ".ini"), c.companion);
    }

    // The open design keeps its raster, and its file and mark unless it was saved in full.
    EXPECT_EQ(doc->Background()->IsIndexed(), c.indexed);
    // Unlike a direct SaveDesignFile to PNG, the open raster stays as it was, even when only the
    // picture is written.
    EXPECT_EQ(doc->Background()->RawPixels(), knots);
    EXPECT_EQ(doc->path, c.saved ? dir.File(c.written) : dir.File("own.bmp"));
    EXPECT_EQ(doc->IsModified(), !c.saved);
    // The automatic save goes away only with a full save; after a cancel or a picture-only save it
    // is still the one copy of the unsaved work.
    EXPECT_EQ(std::filesystem::exists(dir.File("own_autosave1.bmp")), !c.saved);
  }
}

// "Only the picture" keeps an untitled design untitled, so the next save asks again.
TEST(DesignFilesTest, AnUntitledDesignStaysUntitledAfterOnlyThePicture) {
  testing::TempDir dir;
  testing::FakePrompt prompt;
  CarpetSettings settings;
  auto doc = SmallDesignDoc();
  doc->title = "نقشه1";
  doc->SetModifiedFlag(true);
  prompt.choices = {1};
  std::vector<std::string> proposals;
  SaveRequest request;
  request.askName = [&](const std::string& proposed) -> std::optional<std::string> {
    proposals.push_back(proposed);
    // The proposal is stored first, so a size of 1 means the first request. It gets x.png, and the
    // second is cancelled.
    return proposals.size() == 1 ? dir.File("x.png") : std::optional<std::string>();
  };
  ASSERT_TRUE(SaveWithPrompt(*doc, request, settings, prompt));  // Ctrl+S
  EXPECT_TRUE(doc->path.empty());
  EXPECT_EQ(doc->title, "نقشه1");
  EXPECT_TRUE(doc->IsModified());
  // Had the first save tied the design to x.png, this one would write there without asking and
  // only one proposal would be recorded.
  EXPECT_FALSE(SaveWithPrompt(*doc, request, settings, prompt));  // Ctrl+S again asks where
  EXPECT_EQ(proposals, (std::vector<std::string>{"نقشه1.bmp", "نقشه1.bmp"}));
}

// A save that writes no companion takes an earlier one of the same file away, so the file is
// not read with another carpet's names.
TEST(DesignFilesTest, ASaveWithoutACompanionRemovesAStaleOne) {
  testing::TempDir dir;
  testing::FakePrompt prompt;
  CarpetSettings settings;
  const std::string path = dir.File("rug.bmp");
  ASSERT_TRUE(SaveDesignFile(*SmallDesignDoc(), path, settings, prompt));
  ASSERT_TRUE(std::filesystem::exists(path + ".ini"));
  auto picture = SmallDesignDoc();
  // A true-colour design has no card to describe, so even a BMP save of it writes no companion.
  picture->Background()->IncreaseBpp24();
  ASSERT_TRUE(SaveDesignFile(*picture, path, settings, prompt));
  EXPECT_FALSE(std::filesystem::exists(path + ".ini"));
  OpenResult opened = Open(path);
  ASSERT_TRUE(opened.ok);
  // The default taken from the file name, not the name stored by the first save.
  EXPECT_EQ(opened.docs.front()->carpetName, "rug");
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// Pictures are decoded straight from their files; a cut file must still say so.
TEST(DesignFilesTest, TruncatedPicturesFromFilesAreRefused) {
  testing::TempDir dir;
  DesignImage picture;
  picture.Create(40, 30, 24);
  // The products stay at or below 234 and 232, so the casts to a byte lose nothing and the
  // gradients do not wrap.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) picture.SetPixelColor(x, y, MakeColor(uint8_t(x * 6), uint8_t(y * 8), 90));
  for (auto [name, type] : {std::pair{"p.png", kTypePng}, std::pair{"p.jpg", kTypeJpeg}}) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeImage(picture, type, WriteOptions{90}, bytes, error));
    ASSERT_TRUE(WriteFileAtomically(dir.File(name), bytes, error));
    std::vector<DesignImage> frames;
    // The whole file must load first: this shows that the later refusal comes from the cut, and it
    // leaves a frame in the list that the failed load must clear.
    ASSERT_TRUE(LoadImageFile(dir.File(name), type, frames, error)) << error;
    EXPECT_EQ(frames[0].GetWidth(), 40);
    // Half the file keeps the header, so the size can still be read and the loss shows only while
    // decoding the pixels.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(WriteFileAtomically(dir.File(name), bytes, error));
    EXPECT_FALSE(LoadImageFile(dir.File(name), type, frames, error)) << name;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(frames.empty());
  }
}

}  // namespace
}  // namespace nilgo

#include <signal.h>
#include <sys/resource.h>

namespace nilgo {
namespace {

// A disk that fills up half way through a save: the file-size limit makes every write past
// 20 000 bytes fail, as a full disk would. The old design and its companion must survive
// whole, and no temporary file may be left beside them.
TEST(DesignFilesTest, SaveFailingPartWayKeepsThePreviousFiles) {
  testing::TempDir dir;
  testing::FakePrompt prompt;
  CarpetSettings settings;
  const std::string path = dir.File("rug.bmp");
  auto small = SmallDesignDoc();
  ASSERT_TRUE(SaveDesignFile(*small, path, settings, prompt));
  // Read before the failing save, as the reference for both files.
  const std::vector<uint8_t> oldDesign = Bytes(path), oldCompanion = Bytes(path + ".ini");

  auto big = std::make_unique<CDemoDoc>();
  auto image = std::make_unique<DesignImage>();
  image->Create(300, 200, 8);  // 60 000 knots: far past the limit
  image->SetPaletteColorValue(0, kRed);
  big->SetBackground(std::move(image));

  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limited = saved;
  // Only the soft limit is lowered. A process may raise that again up to its hard limit without
  // special rights, so the old value can be put back.
  limited.rlim_cur = 20000;
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the save can report, so this must come before the limit is set.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool saved_ok = SaveDesignFile(*big, path, settings, prompt);
  // Limit and signal handler belong to the whole process. They are put back before any check runs,
  // so that neither the test output nor later tests meet the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  ASSERT_FALSE(prompt.shown.empty());
  EXPECT_EQ(prompt.shown.back().rfind("Error On Save file: ", 0), 0u);
  EXPECT_EQ(Bytes(path), oldDesign);
  EXPECT_EQ(Bytes(path + ".ini"), oldCompanion);
  // A leftover temporary file would have an unknown name, so the folder's entries are counted
  // instead of looking for one.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);  // the design and its companion, nothing half-written beside them
}

}  // namespace
}  // namespace nilgo
