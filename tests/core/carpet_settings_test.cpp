/*
 * Checks that CarpetSettings takes its values from an ini file, writes them back and falls back to
 * defaults when the file offers nothing usable. Most tests write or save a file in a temporary
 * folder, load it into an object and compare single fields or, through operator==, the whole
 * object. ChangedSettings supplies the starting object in many of them, because a load or reset
 * that merely left fields alone would go unnoticed on a default object. The raw bytes are also
 * read back directly, so the stored form is checked apart from the loader. The tests without a
 * file cover the lookups by yarn kind and by autosave index.
 */
#include "core/settings/carpet_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/settings/private_profile.h"
#include "temp_dir.h"

namespace nilgo {
namespace {

namespace fs = std::filesystem;
using S = CarpetSettings;

// Google Test builds a new fixture object for each test, so no test sees a dir_ that another one
// filled. The helpers handle files as raw UTF-16 bytes, low byte first, without going through the
// settings code.
class SettingsTest : public ::testing::Test {
 protected:

  std::string PathOf(const std::string& name) const { return (dir_.Path() / name).string(); }

  // Binary mode matters because tests compare whole files byte for byte. A file that cannot be
  // opened gives an empty string, not a failure.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The file's units after its byte-order mark.
  static std::u16string TextOf(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    std::u16string text;
    // Starts at 2 to step over the mark, which is not itself checked. The casts to unsigned char
    // stop a byte of 0x80 or more from being sign-extended into the upper half. Bytes 46 06 give
    // 0x0646. A last unpaired byte is ignored, and a file shorter than four bytes gives an empty
    // text.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
  }
  // The reverse of TextOf: the mark FF FE, then the low byte of each unit before the high one. An
  // existing file is replaced.
  static void WriteText(const std::string& path, std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded straight afterwards.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  testing::TempDir dir_;
};

// Settings a user has changed: numbers, colours, an empty text and Persian multi-line text.
CarpetSettings ChangedSettings() {
  CarpetSettings s;
  // Contains both spaces and a line break, the two things that are replaced by other characters in
  // the stored form.
  s.m_strAudioPlanComment = u"نقشه صوتی فرش\r\nخط دوم با فاصله";
  s.m_CompanyKey = u"AB";
  s.BetweenKnots = u"";
  s.DasteRaj = 100;
  s.ShLineColor = 0x00FF8040;
  s.MatName3 = u"پشم";
  // The largest int32_t, so a narrower or floating-point step on the way to the file and back
  // would show.
  s.MatPrice1 = 2147483647;
  // Has to be a whole number: saving drops the fraction, and the loaded object would then differ
  // from the saved one.
  s.m_optJpegQuality = 80;
  s.m_AutosavePeriod = 5;
  return s;
}

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
  // Starts from changed values so that the load has to overwrite them to pass.
  CarpetSettings s = ChangedSettings();
  s.LoadSettings(PathOf("missing.ini"));

  // The member pointer lets one loop check fields by name. The key is just the label in a failure
  // message; nothing is looked up with it.
  struct IntCase {
    const char* key;
    int32_t S::*member;
    int32_t expected;
  };
  // The expected line colour is written as channels: 200 in the lowest byte and 150 in the next
  // two, which is 0x009696C8.
  const IntCase ints[] = {
      {"TabSize", &S::TabSize, 0},
      {"PrintPropertiesInKodbandi", &S::PrintPropertiesInKodbandi, 1},
      {"DasteRaj", &S::DasteRaj, 20},
      {"ColumnCountInKodbandi", &S::ColumnCountInKodbandi, 2},
      {"KnotCountForColor", &S::KnotCountForColor, 1},
      {"FontSize", &S::FontSize, 140},
      {"ShowColors", &S::ShowColors, 1},
      {"ShowNumbers", &S::ShowNumbers, 0},
      {"SetSizeWithPaper", &S::SetSizeWithPaper, 1},
      {"Sh Line Color", &S::ShLineColor, 200 + 150 * 256 + 150 * 65536},
      {"Sh Line Color 2", &S::ShLineColor2, 150},
      {"Sh Line Color 3", &S::ShLineColor3, 0},
      {"Line Thickness", &S::LineThickness, 1},
      {"Line Thickness2", &S::LineThickness2, 1},
      {"Line Thickness3", &S::LineThickness3, 50},
      {"PaletteBoxWidth", &S::PaletteBoxWidth, 2000},
      {"PrintStandardColors", &S::PrintStandardColors, 1},
      {"PrintPropertiesInPalette", &S::PrintPropertiesInPalette, 1},
      {"CarpetCount", &S::CarpetCount, 1},
      {"PrintPropertiesInGozaresh", &S::PrintPropertiesInGozaresh, 1},
      {"PrintKnotCount", &S::PrintKnotCount, 1},
      {"PrintPrice", &S::PrintPrice, 1},
      {"ColumnCountInGozaresh", &S::ColumnCountInGozaresh, 2},
      {"PrintWeight", &S::PrintWeight, 1},
      {"PrintCMYKinGozaresh", &S::PrintCMYKinGozaresh, 1},
      {"Kalaf1", &S::Kalaf1, 1000},
      {"Kalaf2", &S::Kalaf2, 0},
      {"Kalaf3", &S::Kalaf3, 0},
      {"PrintPropertiesInCustomerReport", &S::PrintPropertiesInCustomerReport, 1},
      {"PrintWeightInCustomerReport", &S::PrintWeightInCustomerReport, 1},
      {"ColumnCountInCustomerReport", &S::ColumnCountInCustomerReport, 5},
      {"PointPerMoqat", &S::PointPerMoqat, 12000},
      {"DyeingPricePerColor", &S::DyeingPricePerColor, 40000},
      {"MaxPlateSize", &S::MaxPlateSize, 200},
      {"m_AutosavePeriod", &S::m_AutosavePeriod, 2},
  };
  for (const IntCase& c : ints) EXPECT_EQ(s.*c.member, c.expected) << c.key;
  // Checked apart from the table because this field holds a fraction and cannot be reached by an
  // int32_t member pointer.
  EXPECT_EQ(s.m_optJpegQuality, 50.0);

  struct TextCase {
    const char* key;
    std::u16string S::*member;
    std::u16string_view expected;
  };
  const std::u16string_view codingAd =
      u"خوشحالیم که خدمات قالمرز را انتخاب کرده اید\r\n"
      u"براي تهيه جديدترين آلبوم نخ و نقشه فرش و ابزار بافت،دستگاه نقشه خوان صوتي و نرم افزار "
      u"طراحي فرش نیلگو به سايت قالمرز مراجعه کنيد\r\n"
      u"www.qalmarz.ir\r\n"
      u"021-66000000\r\n";
  const TextCase texts[] = {
      {"m_strAudioPlanComment", &S::m_strAudioPlanComment,
       u"برای تهیه نخ و نقشه و مصالح فرش به فروشگاه اینترنتی\r\n... مراجعه کنید\r\nسایت: ... "
       u"\r\nتماس در وقت اداری: ...\r\nتوجه: برای عوض کردن این پیغام به دلخواه خود قبل از ایجاد "
       u"فایل صوتی با نرم افزار نیلگو\r\n به تنظیمات فرش قسمت نقشه صوتی مراجعه کنید."},
      {"m_CompanyKey", &S::m_CompanyKey, u"QZ"},
      {"RajName", &S::RajName, u"رج"},
      {"BetweenKnots", &S::BetweenKnots, u" "},
      {"BetweenKnots2", &S::BetweenKnots2, u"-"},
      {"CodingAd", &S::CodingAd, codingAd},
      {"CodingBetweenRowsAd", &S::CodingBetweenRowsAd, codingAd},
      {"CodingDownAd", &S::CodingDownAd,
       u"قالمرز سامانه طراحي و بافت به روشهاي نوين ؛ 021-66000000 ؛ www.qalmarz.ir"},
      {"FontFace", &S::FontFace, u"Tahoma"},
      {"Kalaf1Name", &S::Kalaf1Name, u"طول"},
      {"Kalaf2Name", &S::Kalaf2Name, u"تعدادکلاف2"},
      {"Kalaf3Name", &S::Kalaf3Name, u"تعدادکلاف3"},
      {"KadrInCustomerReport", &S::KadrInCustomerReport,
       u"رنگ و ترتیب طیفها و وزن نخها به گرم به طور تقریبی باید با این گزارش هماهنگ باشد .لطفا قبل "
       u"از شروع بافت آنها را بررسی کرده و هرگونه مغایرت را حداکثر تا یک هفته پس از خرید اطلاع "
       u"دهید"},
  };
  for (const TextCase& c : texts) EXPECT_EQ(s.*c.member, c.expected) << c.key;
}

TEST_F(SettingsTest, DefaultsAreWhatLoadingFromNoFileGives) {
  CarpetSettings fromEmptyPath = ChangedSettings();
  fromEmptyPath.LoadSettings("");
  CarpetSettings fromMissingFile = ChangedSettings();
  fromMissingFile.LoadSettings(PathOf("missing.ini"));
  EXPECT_EQ(fromEmptyPath, CarpetSettings());
  EXPECT_EQ(fromMissingFile, CarpetSettings());
  // Guards the two checks above, which would prove nothing if the changed object equalled a
  // default one.
  EXPECT_NE(ChangedSettings(), CarpetSettings());
}

TEST(SettingsYarn, KindsByIndex) {
  struct Yarn {
    int32_t knotLength;
    int32_t material;
    std::u16string_view name;
    int32_t price;
  };
  const Yarn defaults[kYarnKindCount] = {
      {40, 210, u"معمولی", 500000}, {40, 100, u"ابریشم", 3000000}, {10, 210, u"گلیم", 500000},
      {40, 210, u"نامشخص 1", 0},    {40, 210, u"نامشخص 2", 0},
  };
  const CarpetSettings s;
  // Runs one step past both ends. Kinds -1 and kYarnKindCount are expected to give the values of
  // kind 0, so an index out of range is answered with the ordinary yarn and not with an error.
  for (int kind = -1; kind <= kYarnKindCount; ++kind) {
    const Yarn& yarn = defaults[kind >= 0 && kind < kYarnKindCount ? kind : 0];
    EXPECT_EQ(s.KnotLengthOf(kind), yarn.knotLength) << kind;
    EXPECT_EQ(s.MaterialOf(kind), yarn.material) << kind;
    EXPECT_EQ(s.MatNameOf(kind), yarn.name) << kind;
    EXPECT_EQ(s.MatPriceOf(kind), yarn.price) << kind;
  }
  // Four different numbers and texts, so an accessor that returned a neighbouring field would be
  // caught.
  CarpetSettings changed;
  changed.KnotLength4 = 44;
  changed.Material4 = 444;
  changed.MatName4 = u"پشم";
  changed.MatPrice4 = 4444;
  EXPECT_EQ(changed.KnotLengthOf(4), 44);
  EXPECT_EQ(changed.MaterialOf(4), 444);
  EXPECT_EQ(changed.MatNameOf(4), u"پشم");
  EXPECT_EQ(changed.MatPriceOf(4), 4444);
}

TEST_F(SettingsTest, SaveThenLoadGivesTheSameValues) {
  const std::string path = PathOf("nilgocarpet.ini");
  const CarpetSettings saved = ChangedSettings();
  std::string error;
  ASSERT_TRUE(saved.SaveSettings(path, error)) << error;

  CarpetSettings loaded;
  loaded.LoadSettings(path);
  EXPECT_EQ(loaded, saved);

  // Every key is on its own line, texts in their stored form.
  const CPrivateProfile profile(path);
  // Reads the key through the profile class, so a save and a load that shared the same mistake
  // about names or number format would still fail here.
  EXPECT_EQ(profile.GetInt(u"Carpet Setting", u"Sh Line Color", 0), 0x00FF8040);
  const std::u16string text = TextOf(path);
  // A space is stored as an underscore and a line break as an ampersand, which keeps a multi-line
  // text on one line of the file.
  EXPECT_NE(text.find(u"\r\nm_strAudioPlanComment=نقشه_صوتی_فرش&خط_دوم_با_فاصله\r\n"),
            std::u16string::npos);
  // The empty text is written as a key without a value. It must load as empty and not as the
  // default, a single space; the comparison with the saved object above covers that.
  EXPECT_NE(text.find(u"\r\nBetweenKnots=\r\n"), std::u16string::npos);
  // One equals sign per key, which holds while no saved value contains one. The defaults test
  // lists 35 whole numbers, the quality and 13 texts, and five yarn kinds with four fields add 20:
  // 69. A new setting changes this number.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'='), 69);
}

TEST_F(SettingsTest, JpegQualityIsStoredAsAnInteger) {
  const std::string path = PathOf("quality.ini");
  CarpetSettings s;
  // 72.9 tells truncation from rounding: rounding would give 73.
  s.m_optJpegQuality = 72.9;
  std::string error;
  ASSERT_TRUE(s.SaveSettings(path, error)) << error;
  s.LoadSettings(path);
  EXPECT_EQ(s.m_optJpegQuality, 72.0);
}

TEST_F(SettingsTest, SavingKeepsTheOtherSectionsOfTheFile) {
  const std::string path = PathOf("design.nk.ini");
  // The section to be saved already exists with another value, so the save must replace DasteRaj=3
  // by the default 20 and leave the foreign section as it is.
  WriteText(path, u"[WEAVING]\r\nrow=7\r\n[Carpet Setting]\r\nDasteRaj=3\r\n");
  std::string error;
  ASSERT_TRUE(CarpetSettings().SaveSettings(path, error)) << error;
  const CPrivateProfile profile(path);
  EXPECT_EQ(profile.GetInt(u"WEAVING", u"row", 0), 7);
  EXPECT_EQ(profile.GetInt(u"Carpet Setting", u"DasteRaj", 0), 20);
}

TEST_F(SettingsTest, NonNumericValuesReadAsZero) {
  const std::string path = PathOf("words.ini");
  // A key that is present but unreadable does not fall back to its default: leading digits count,
  // so "12pt" is 12, and "abc" and an empty value are 0. The key left out of the file keeps its
  // default 2.
  WriteText(path, u"[Carpet Setting]\r\nDasteRaj=abc\r\nFontSize=12pt\r\nm_optJpegQuality=\r\n");
  CarpetSettings s;
  s.LoadSettings(path);
  EXPECT_EQ(s.DasteRaj, 0);
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_EQ(s.m_optJpegQuality, 0.0);
  EXPECT_EQ(s.ColumnCountInKodbandi, 2);
}

// A settings file far too large to be ours: every default, the reason for the user, and the
// file left alone by the save at exit. An ordinary file is read without a word.
TEST_F(SettingsTest, AFileTooLargeGivesDefaultsAndIsTold) {
  const std::string path = PathOf("nilgocarpet.ini");
  std::u16string text = u"[Carpet Setting]\r\nDasteRaj=100\r\n";
  // Each unit takes two bytes, so the padding alone is about kMaxProfileBytes long and the lines
  // around it push the file over the limit.
  text += u"Padding=" + std::u16string(kMaxProfileBytes / 2, u'x') + u"\r\n";
  WriteText(path, text);
  const std::string before = ReadBytes(path);
  CarpetSettings s;
  EXPECT_EQ(s.LoadSettings(path), ProfileTooLargeText(path));
  EXPECT_EQ(s.DasteRaj, 20);
  std::string error;
  // The save is refused for the same reason as the load. Otherwise defaults would overwrite a file
  // whose contents were never read.
  EXPECT_FALSE(ChangedSettings().SaveSettings(path, error));
  EXPECT_EQ(error, ProfileTooLargeText(path));
  EXPECT_EQ(ReadBytes(path), before);
  WriteText(path, u"[Carpet Setting]\r\nDasteRaj=100\r\n");
  EXPECT_EQ(s.LoadSettings(path), "");
  EXPECT_EQ(s.DasteRaj, 100);
  // A missing file is a normal start, so it gives no message, unlike a file that is too large.
  EXPECT_EQ(s.LoadSettings(PathOf("missing.ini")), "");
}

TEST_F(SettingsTest, ResetGivesDefaultsAndLeavesTheFile) {
  const std::string path = PathOf("nilgocarpet.ini");
  CarpetSettings s = ChangedSettings();
  std::string error;
  ASSERT_TRUE(s.SaveSettings(path, error)) << error;
  const std::string before = ReadBytes(path);

  // Resets the object in memory; the file still holds the changed values until the next save.
  s.ResetToDefaults();
  EXPECT_EQ(s, CarpetSettings());
  EXPECT_EQ(ReadBytes(path), before);
  CarpetSettings fromFile;
  fromFile.LoadSettings(path);
  EXPECT_EQ(fromFile, ChangedSettings());
}

TEST(SettingsAutosave, PeriodByIndex) {
  // Indexes 1 to 5 stand for 5, 10, 15, 30 and 60 minutes, given in seconds. Any index tried
  // outside that range gives 0, as index 0 does.
  const std::pair<int32_t, int> cases[] = {{-1, 0},  {0, 0},    {1, 300},  {2, 600},
                                           {3, 900}, {4, 1800}, {5, 3600}, {6, 0}};
  CarpetSettings s;
  for (const auto& [index, seconds] : cases) {
    s.m_AutosavePeriod = index;
    EXPECT_EQ(s.AutosavePeriodSeconds(), seconds) << index;
  }
}

TEST_F(SettingsTest, AutosavePeriodFromTheFile) {
  const std::string path = PathOf("autosave.ini");
  CarpetSettings s;
  // The file holds the index, not the seconds: 5 becomes 3600. The second load into the same
  // object must replace it with 0.
  WriteText(path, u"[Carpet Setting]\r\nm_AutosavePeriod=5\r\n");
  s.LoadSettings(path);
  EXPECT_EQ(s.AutosavePeriodSeconds(), 3600);
  WriteText(path, u"[Carpet Setting]\r\nm_AutosavePeriod=0\r\n");
  s.LoadSettings(path);
  EXPECT_EQ(s.AutosavePeriodSeconds(), 0);
}

}  // namespace
}  // namespace nilgo
