#include "core/settings/carpet_settings.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <variant>

#include "core/settings/private_profile.h"

namespace nilgo {
namespace {

using IntField = int32_t CarpetSettings::*;
using RealField = double CarpetSettings::*;  // stored as a decimal integer
using TextField = std::u16string CarpetSettings::*;

// One key of the section: its name in the file, the member that holds it and its default.
// The kind of the key is the kind of its member. Text defaults are written as stored, so
// every "&" is a line break once read.
struct SettingKey {
  std::u16string_view name;
  std::variant<IntField, RealField, TextField> field;
  int32_t number;
  std::u16string_view text;
};

constexpr SettingKey Int(std::u16string_view name, IntField field, int32_t def) {
  return {name, field, def, {}};
}
constexpr SettingKey Real(std::u16string_view name, RealField field, int32_t def) {
  return {name, field, def, {}};
}
constexpr SettingKey Text(std::u16string_view name, TextField field, std::u16string_view def) {
  return {name, field, 0, def};
}

// The "..." are placeholders the workshop is expected to fill in with its own shop and number.
constexpr std::u16string_view kAudioPlanComment =
    u"برای تهیه نخ و نقشه و مصالح فرش به فروشگاه اینترنتی&... مراجعه کنید&سایت: ... &تماس در وقت "
    u"اداری: ...&توجه: برای عوض کردن این پیغام به دلخواه خود قبل از ایجاد فایل صوتی با نرم افزار "
    u"نیلگو& به تنظیمات فرش قسمت نقشه صوتی مراجعه کنید.";
// Printed before the coded map starts and between its row groups: four lines, each ending in
// a break.
constexpr std::u16string_view kCodingAd =
    u"خوشحالیم که خدمات قالمرز را انتخاب کرده اید&"
    u"براي تهيه جديدترين آلبوم نخ و نقشه فرش و ابزار بافت،دستگاه نقشه خوان صوتي و نرم افزار طراحي "
    u"فرش نیلگو به سايت قالمرز مراجعه کنيد&"
    u"www.qalmarz.ir&"
    u"021-66000000&";
// Printed at the bottom of every coded-map page.
constexpr std::u16string_view kCodingDownAd =
    u"قالمرز سامانه طراحي و بافت به روشهاي نوين ؛ 021-66000000 ؛ www.qalmarz.ir";
constexpr std::u16string_view kCustomerReportFrame =
    u"رنگ و ترتیب طیفها و وزن نخها به گرم به طور تقریبی باید با این گزارش هماهنگ باشد .لطفا قبل از "
    u"شروع بافت آنها را بررسی کرده و هرگونه مغایرت را حداکثر تا یک هفته پس از خرید اطلاع دهید";

using S = CarpetSettings;

// The section in file order; loading, saving and resetting all walk this one table.
constexpr SettingKey kKeys[] = {
    Text(u"m_strAudioPlanComment", &S::m_strAudioPlanComment, kAudioPlanComment),
    Text(u"m_CompanyKey", &S::m_CompanyKey, u"QZ"),
    Int(u"TabSize", &S::TabSize, 0),
    Int(u"PrintPropertiesInKodbandi", &S::PrintPropertiesInKodbandi, 1),
    Text(u"RajName", &S::RajName, u"رج"),
    Text(u"BetweenKnots", &S::BetweenKnots, u" "),
    Text(u"BetweenKnots2", &S::BetweenKnots2, u"-"),
    Int(u"DasteRaj", &S::DasteRaj, 20),
    Int(u"ColumnCountInKodbandi", &S::ColumnCountInKodbandi, 2),
    Int(u"KnotCountForColor", &S::KnotCountForColor, 1),
    Text(u"CodingAd", &S::CodingAd, kCodingAd),
    Text(u"CodingDownAd", &S::CodingDownAd, kCodingDownAd),
    Text(u"CodingBetweenRowsAd", &S::CodingBetweenRowsAd, kCodingAd),
    Int(u"FontSize", &S::FontSize, 140),
    Text(u"FontFace", &S::FontFace, u"Tahoma"),
    Int(u"ShowColors", &S::ShowColors, 1),
    Int(u"ShowNumbers", &S::ShowNumbers, 0),
    Int(u"SetSizeWithPaper", &S::SetSizeWithPaper, 1),
    Int(u"Sh Line Color", &S::ShLineColor, 9869000),
    Int(u"Sh Line Color 2", &S::ShLineColor2, 150),
    Int(u"Sh Line Color 3", &S::ShLineColor3, 0),
    Int(u"Line Thickness", &S::LineThickness, 1),
    Int(u"Line Thickness2", &S::LineThickness2, 1),
    Int(u"Line Thickness3", &S::LineThickness3, 50),
    Int(u"PaletteBoxWidth", &S::PaletteBoxWidth, 2000),
    Int(u"PrintStandardColors", &S::PrintStandardColors, 1),
    Int(u"PrintPropertiesInPalette", &S::PrintPropertiesInPalette, 1),
    Int(u"CarpetCount", &S::CarpetCount, 1),
    Int(u"PrintPropertiesInGozaresh", &S::PrintPropertiesInGozaresh, 1),
    Int(u"PrintKnotCount", &S::PrintKnotCount, 1),
    Int(u"PrintPrice", &S::PrintPrice, 1),
    Int(u"ColumnCountInGozaresh", &S::ColumnCountInGozaresh, 2),
    Int(u"PrintWeight", &S::PrintWeight, 1),
    Int(u"PrintCMYKinGozaresh", &S::PrintCMYKinGozaresh, 1),
    Int(u"Kalaf1", &S::Kalaf1, 1000),
    Int(u"Kalaf2", &S::Kalaf2, 0),
    Int(u"Kalaf3", &S::Kalaf3, 0),
    Text(u"Kalaf1Name", &S::Kalaf1Name, u"طول"),
    Text(u"Kalaf2Name", &S::Kalaf2Name, u"تعدادکلاف2"),
    Text(u"Kalaf3Name", &S::Kalaf3Name, u"تعدادکلاف3"),
    Int(u"PrintPropertiesInCustomerReport", &S::PrintPropertiesInCustomerReport, 1),
    Int(u"PrintWeightInCustomerReport", &S::PrintWeightInCustomerReport, 1),
    Int(u"ColumnCountInCustomerReport", &S::ColumnCountInCustomerReport, 5),
    Text(u"KadrInCustomerReport", &S::KadrInCustomerReport, kCustomerReportFrame),
    Int(u"PointPerMoqat", &S::PointPerMoqat, 12000),
    Int(u"KnotLength", &S::KnotLength, 40),
    Int(u"KnotLength1", &S::KnotLength1, 40),
    Int(u"KnotLength2", &S::KnotLength2, 10),
    Int(u"KnotLength3", &S::KnotLength3, 40),
    Int(u"KnotLength4", &S::KnotLength4, 40),
    Int(u"Material", &S::Material, 210),
    Int(u"Material1", &S::Material1, 100),
    Int(u"Material2", &S::Material2, 210),
    Int(u"Material3", &S::Material3, 210),
    Int(u"Material4", &S::Material4, 210),
    Text(u"MatName", &S::MatName, u"معمولی"),
    Text(u"MatName1", &S::MatName1, u"ابریشم"),
    Text(u"MatName2", &S::MatName2, u"گلیم"),
    Text(u"MatName3", &S::MatName3, u"نامشخص 1"),
    Text(u"MatName4", &S::MatName4, u"نامشخص 2"),
    Int(u"MatPrice", &S::MatPrice, 500000),
    Int(u"MatPrice1", &S::MatPrice1, 3000000),
    Int(u"MatPrice2", &S::MatPrice2, 500000),
    Int(u"MatPrice3", &S::MatPrice3, 0),
    Int(u"MatPrice4", &S::MatPrice4, 0),
    Int(u"DyeingPricePerColor", &S::DyeingPricePerColor, 40000),
    Int(u"MaxPlateSize", &S::MaxPlateSize, 200),
    Real(u"m_optJpegQuality", &S::m_optJpegQuality, 50),
    Int(u"m_AutosavePeriod", &S::m_AutosavePeriod, 2),
};

constexpr IntField kKnotLengths[kYarnKindCount] = {&S::KnotLength, &S::KnotLength1, &S::KnotLength2,
                                                   &S::KnotLength3, &S::KnotLength4};
constexpr IntField kMaterials[kYarnKindCount] = {&S::Material, &S::Material1, &S::Material2,
                                                 &S::Material3, &S::Material4};
constexpr TextField kMatNames[kYarnKindCount] = {&S::MatName, &S::MatName1, &S::MatName2,
                                                 &S::MatName3, &S::MatName4};
constexpr IntField kMatPrices[kYarnKindCount] = {&S::MatPrice, &S::MatPrice1, &S::MatPrice2,
                                                 &S::MatPrice3, &S::MatPrice4};

// Periods of the automatic save by list position: off, 5, 10, 15, 30 minutes, 1 hour.
constexpr int kAutosaveSeconds[] = {0, 300, 600, 900, 1800, 3600};

// A colour may carry any material number; an unknown one is treated as the ordinary yarn.
int YarnKind(int kind) { return kind >= 0 && kind < kYarnKindCount ? kind : 0; }

// The quality is held as floating point but stored as an integer: the fraction is cut off,
// and a value beyond the integer range is held at its end rather than overflowing.
int32_t StoredQuality(double quality) {
  if (std::isnan(quality)) return 0;
  if (quality <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (quality >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(quality);
}

}  // namespace

CarpetSettings::CarpetSettings() { ResetToDefaults(); }

std::string CarpetSettings::LoadSettings(const std::string& path) {
  ProfileText profile;
  std::string problem;
  // An unreadable file gives the defaults without a word, as a missing one does.
  if (path.empty() || profile.Load(path, problem) || problem != ProfileTooLargeText(path))
    problem.clear();
  for (const SettingKey& key : kKeys) {
    if (const auto* field = std::get_if<IntField>(&key.field)) {
      this->*(*field) = profile.GetInt(kCarpetSettingSection, key.name, key.number);
    } else if (const auto* real = std::get_if<RealField>(&key.field)) {
      this->*(*real) = profile.GetInt(kCarpetSettingSection, key.name, key.number);
    } else if (const auto* text = std::get_if<TextField>(&key.field)) {
      this->*(*text) = profile.GetString(kCarpetSettingSection, key.name, key.text);
    }
  }
  return problem;
}

bool CarpetSettings::SaveSettings(const std::string& path, std::string& error) const {
  ProfileText profile;
  if (!profile.Load(path, error)) return false;
  for (const SettingKey& key : kKeys) {
    if (const auto* field = std::get_if<IntField>(&key.field)) {
      profile.WriteInt(kCarpetSettingSection, key.name, this->*(*field));
    } else if (const auto* real = std::get_if<RealField>(&key.field)) {
      profile.WriteInt(kCarpetSettingSection, key.name, StoredQuality(this->*(*real)));
    } else if (const auto* text = std::get_if<TextField>(&key.field)) {
      profile.WriteString(kCarpetSettingSection, key.name, this->*(*text));
    }
  }
  return profile.Save(path, error);
}

// Loading from no file is what gives every key its default, so a reset is exactly that.
void CarpetSettings::ResetToDefaults() { LoadSettings(std::string()); }

int CarpetSettings::AutosavePeriodSeconds() const {
  if (m_AutosavePeriod < 0 || m_AutosavePeriod >= static_cast<int32_t>(std::size(kAutosaveSeconds)))
    return 0;
  return kAutosaveSeconds[m_AutosavePeriod];
}

int32_t CarpetSettings::KnotLengthOf(int kind) const { return this->*kKnotLengths[YarnKind(kind)]; }
int32_t CarpetSettings::MaterialOf(int kind) const { return this->*kMaterials[YarnKind(kind)]; }
std::u16string CarpetSettings::MatNameOf(int kind) const {
  return this->*kMatNames[YarnKind(kind)];
}
int32_t CarpetSettings::MatPriceOf(int kind) const { return this->*kMatPrices[YarnKind(kind)]; }

}  // namespace nilgo
