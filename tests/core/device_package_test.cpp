// The audio-plan package: its name, its information file and thumbnail, the archive's entries
// in order and deflated at level 8, and the questions and messages of the command.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/device/audio_package.h"
#include "core/device/plan_file.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::FakePrompt;
using testing::TempDir;

// A 5 × 3 design with three colours. Its Latin name "Nain" is the part that reaches the package
// file name; the Persian name goes into the information text.
std::unique_ptr<CDemoDoc> SmallDoc() {
  auto doc = testing::DocWith(testing::MakeDesign(
      {"01210", "22100", "00012"}, {MakeColor(200, 10, 10), MakeColor(10, 200, 10), MakeColor(0, 0, 90)}));
  doc->carpetName = "نائین کوچک";
  doc->carpetNameLatin = "Nain";
  doc->RefreshColorCardList();
  return doc;
}

struct ZipItem {
  std::string name;
  uint16_t method = 0;
  uint64_t compressedSize = 0;
  std::vector<uint8_t> bytes;
};

// Entries come back in archive index order, so comparing by position also checks their order. An
// archive that cannot be opened gives an empty list, which the callers' size checks then report.
std::vector<ZipItem> ReadZip(const std::string& path) {
  std::vector<ZipItem> items;
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return items;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    // The name is copied into a std::string here because st.name points into memory owned by the
    // archive, which zip_close releases.
    ZipItem item{st.name, st.comp_method, st.comp_size, std::vector<uint8_t>(st.size)};
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    zip_fread(f, item.bytes.data(), st.size);
    zip_fclose(f);
    items.push_back(std::move(item));
  }
  zip_close(z);
  return items;
}

// The length of a raw deflate stream of the bytes at level 8: zlib's stream without its
// two-byte header and four-byte check.
uint64_t DeflatedLevel8(const std::vector<uint8_t>& bytes) {
  // compressBound gives the worst-case length for the buffer; compress2 then overwrites size with
  // the length it really wrote, and only that value is meaningful in the return.
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<Bytef> out(size);
  compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 8);
  return size - 6;
}

// The name is the Latin name, then at most four characters of the identifier, both upper-cased:
// "Heriz" with "1A2B3C4D" gives HERIZ + 1A2B. A shorter identifier is used whole, and an empty
// name leaves the identifier alone.
TEST(AudioPackage, NamesTheArchiveInUpperCase) {
  EXPECT_EQ(PackageFileName("Heriz", "1A2B3C4D"), "HERIZ1A2B.NKA");
  EXPECT_EQ(PackageFileName("nain", "d7"), "NAIND7.NKA");
  EXPECT_EQ(PackageFileName("", "D7"), "D7.NKA");
  EXPECT_EQ(PackageFileName("", "ABCDEF12"), "ABCD.NKA");
}

TEST(AudioPackage, InformationFileIsUtf16WithItsKeysInOrder) {
  const std::vector<uint8_t> bytes = InformationFile("PLN0D7A91", "قالی نائین", "Nain Silk");
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16, so the loop below starts at byte 2 and
  // takes the low byte of each unit first.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
  const size_t section = text.find(u"[carpet information]\r\n");
  const size_t uid = text.find(u"UID=PLN0D7A91\r\n");
  const size_t native = text.find(u"NAMENATIVE=" + Utf8ToUtf16("قالی_نائین") + u"\r\n");
  const size_t latin = text.find(u"NAMELATIN=Nain_Silk\r\n");
  ASSERT_NE(section, std::u16string::npos);
  // npos is the largest size_t, so a missing Latin name would satisfy the last comparison below
  // and has to be caught here. A missing UID or native name fails its own comparison.
  ASSERT_NE(latin, std::u16string::npos);
  EXPECT_LT(section, uid);
  EXPECT_LT(uid, native);
  EXPECT_LT(native, latin);
}

TEST(AudioPackage, ThumbnailIsTheDesignAtFullSize) {
  const auto doc = SmallDoc();
  std::vector<uint8_t> jpeg;
  std::string error;
  ASSERT_TRUE(ThumbnailJpeg(*doc->Background(), jpeg, error)) << error;
  std::vector<DesignImage> frames;
  ASSERT_TRUE(DecodeImage(jpeg, kTypeJpeg, frames, error)) << error;
  EXPECT_EQ(frames[0].GetWidth(), 5);
  EXPECT_EQ(frames[0].GetHeight(), 3);
  EXPECT_EQ(frames[0].GetBpp(), 24);
  // The same bytes as the design converted to true colour and saved at the kit's quality.
  DesignImage converted;
  converted.Copy(*doc->Background());
  ASSERT_TRUE(converted.IncreaseBpp24());
  std::vector<uint8_t> expected;
  WriteOptions options;
  options.jpegQuality = 90;
  ASSERT_TRUE(EncodeImage(converted, kTypeJpeg, options, expected, error));
  // JPEG is lossy, so decoded colours cannot be compared with the palette exactly. Encoding the
  // same 24-bit image with the same options makes a byte comparison possible.
  EXPECT_EQ(jpeg, expected);
}

TEST(AudioPackage, PackageHoldsThreeDeflatedEntriesInOrder) {
  // The two folders have separate roles: out receives the finished package, temp the loose files
  // that are packed into it.
  TempDir out, temp;
  const auto doc = SmallDoc();
  CarpetSettings settings;
  settings.m_strAudioPlanComment = u"برای کارگاه";
  FakePrompt prompt;
  const PackageOutcome made = BuildAudioPackage(*doc, settings, out.Path().string(), temp.Folder(), prompt);
  ASSERT_TRUE(made.ok);
  const std::string id = CarpetIdText(CarpetIdentifier(*doc->Background()));
  EXPECT_EQ(made.idText, id);
  EXPECT_EQ(made.packagePath, out.File(PackageFileName("Nain", id)));
  // The whole list is compared, so a successful build into an empty folder must show this one
  // message and ask nothing.
  EXPECT_EQ(prompt.shown, std::vector<std::string>{kZipSavedMessage + made.packagePath});

  const std::vector<ZipItem> items = ReadZip(made.packagePath);
  ASSERT_EQ(items.size(), 3u);
  const std::string names[] = {id + ".bmp", id + "_thumb.jpg", id + "_info.ini"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(items[i].name, names[i]);
    EXPECT_EQ(items[i].method, ZIP_CM_DEFLATE);
    // ZipItem holds the method but no level, so the level is checked through the compressed
    // length: the entry must be as long as zlib's own level 8 result for the same bytes.
    EXPECT_EQ(items[i].compressedSize, DeflatedLevel8(items[i].bytes));
    // The files stay in the temporary folder, equal to what was packed.
    std::vector<uint8_t> kept;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(temp.File(names[i]), kept, error)) << error;
    EXPECT_EQ(kept, items[i].bytes);
  }
  PlanContent plan;
  std::string error;
  // The first entry is a complete plan, so it must read back to the knots of the design and the
  // comment from the settings.
  ASSERT_TRUE(ReadPlanFile(items[0].bytes, plan, error)) << error;
  EXPECT_EQ(testing::Knots(plan.image), testing::Knots(*doc->Background()));
  EXPECT_EQ(plan.comment, u"برای کارگاه");
  // UID holds the longer plan identifier, not the text used in the file names. The loose copy can
  // be read here because the loop has shown it equal to the packed entry.
  EXPECT_EQ(CPrivateProfile(temp.File(names[2])).GetString(kInformationSection, u"UID", u""),
            Utf8ToUtf16(PlanIdentifier(CarpetIdentifier(*doc->Background()))));
}

TEST(AudioPackage, AnExistingPackageIsReplacedOnlyOnYes) {
  TempDir out, temp;
  const auto doc = SmallDoc();
  // The path is worked out beforehand from the same name and identifier the build uses, so the old
  // file lies exactly where the package will go.
  const std::string path = out.File(PackageFileName("Nain", CarpetIdText(CarpetIdentifier(*doc->Background()))));
  // Three bytes that are no archive tell both outcomes apart: after a refusal they must still be
  // there, after a yes the path must open as a package with three entries.
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, old, error));
  FakePrompt no;
  no.answers = {false};
  EXPECT_FALSE(BuildAudioPackage(*doc, {}, out.Folder(), temp.Folder(), no).ok);
  // A refusal shows the question and nothing more; it returns not ok without a failure message.
  EXPECT_EQ(no.shown, std::vector<std::string>{kReplaceFileQuestion + path});
  std::vector<uint8_t> kept;
  ASSERT_TRUE(ReadFileBytes(path, kept, error));
  EXPECT_EQ(kept, old);

  FakePrompt yes;
  yes.answers = {true};
  EXPECT_TRUE(BuildAudioPackage(*doc, {}, out.Folder(), temp.Folder(), yes).ok);
  EXPECT_EQ(ReadZip(path).size(), 3u);
}

TEST(AudioPackage, FailuresSayWhereAndLeaveNothingHalfWritten) {
  TempDir out;
  const auto doc = SmallDoc();
  FakePrompt prompt;
  // The folder is named but never created. Used as the temporary folder it makes the plan file
  // fail, and the message names that .bmp path.
  const std::string missing = out.File("no-such-folder");
  EXPECT_FALSE(BuildAudioPackage(*doc, {}, out.Folder(), missing, prompt).ok);
  const std::string id = CarpetIdText(CarpetIdentifier(*doc->Background()));
  EXPECT_EQ(prompt.shown, std::vector<std::string>{kPlanFailedMessage + missing + "/" + id + ".bmp"});
  EXPECT_TRUE(std::filesystem::is_empty(out.Path()));

  TempDir temp;
  FakePrompt zip;
  // With a usable temporary folder the failure moves to the archive, whose message is a fixed text
  // without a path.
  EXPECT_FALSE(BuildAudioPackage(*doc, {}, missing, temp.Folder(), zip).ok);
  EXPECT_EQ(zip.shown, std::vector<std::string>{kZipCannotCreateMessage});
}

TEST(AudioPackage, PlanCommandAsksBeforeReplacing) {
  TempDir dir;
  const auto doc = SmallDoc();
  const std::string path = dir.File("Nain.bmp");
  FakePrompt first;
  // Nothing exists at the path yet, so the first save asks no question; the second finds the file
  // just written and must ask.
  ASSERT_TRUE(SavePlanCommand(*doc, {}, path, first));
  EXPECT_EQ(first.shown, std::vector<std::string>{kPlanSavedMessage + path});
  FakePrompt again;
  again.answers = {false};
  EXPECT_FALSE(SavePlanCommand(*doc, {}, path, again));
  EXPECT_EQ(again.shown, std::vector<std::string>{kReplaceFileQuestion + path});
  FakePrompt failing;
  EXPECT_FALSE(SavePlanCommand(*doc, {}, dir.File("none/x.bmp"), failing));
  EXPECT_EQ(failing.shown, std::vector<std::string>{kPlanFailedMessage + dir.File("none/x.bmp")});
}

TEST(AudioPackage, InformationTextGivesSizeInCentimetres) {
  auto doc = SmallDoc();
  doc->Background()->SetXDPM(657);  // 5 knots: 0.76 cm, truncated
  doc->Background()->SetYDPM(5);    // 3 rows: 60 cm; 0.35 rows in 7 cm, rounded
  EXPECT_EQ(PackageInformationText(*doc),
            "نام فرش به فارسی: نائین کوچک\nابعاد: 0 * 60 سانت در رجشمار 0\n"
            "برای تنظیم مقادیر فوق از منوی تصویر، ابعاد و مشخصات را انتخاب کنید.");
  // 650 × 7 ÷ 100 is 45.5, shown as 46, which tells rounding from truncation. The 3 rows now
  // measure 0.46 cm, and the size is truncated to 0.
  doc->Background()->SetYDPM(650);
  EXPECT_NE(PackageInformationText(*doc).find("ابعاد: 0 * 0 سانت در رجشمار 46\n"), std::string::npos);
}

}  // namespace
}  // namespace nilgo
