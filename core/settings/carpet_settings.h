#pragma once
// The values of section "Carpet Setting" of nilgocarpet.ini, held in memory for the whole run.
// Every open design and every output reads them here, never from the file; the file is read
// at start-up and written once at exit. Each member is named after its key (spaces dropped).
#include <cstdint>
#include <string>
#include <string_view>

namespace nilgo {

inline constexpr std::string_view kSettingsFileName = "nilgocarpet.ini";
inline constexpr std::u16string_view kCarpetSettingSection = u"Carpet Setting";
// Shown after the command that returns every setting to its default (UTF-8).
inline constexpr std::string_view kSettingsResetMessage = "تنظیمات به حالت پیش فرض برگردانده شد";

// Number of yarn kinds; a colour's kind selects one of them.
inline constexpr int kYarnKindCount = 5;

struct CarpetSettings {
  // Every key at its default.
  CarpetSettings();

  // Reads every key from the INI file at `path` (UTF-8), the file once, each falling back to
  // its default; an empty or missing path gives the defaults throughout, and so does a file
  // too large to be a settings file (then kProfileTooLargeMessage is returned for the user;
  // otherwise "").
  std::string LoadSettings(const std::string& path);
  // Writes every key to the INI file at `path` in one step, keeping its other sections. False
  // with error when the file could not be read or written; the old file then stands whole.
  bool SaveSettings(const std::string& path, std::string& error) const;
  // The defaults of every key, as loading from no file gives them; nothing touches the disk.
  void ResetToDefaults();

  // Automatic-save period in seconds for m_AutosavePeriod; 0 means off (also for an index
  // outside the list).
  int AutosavePeriodSeconds() const;

  // The yarn of kind 0..4; any other kind reads as kind 0, the ordinary yarn.
  int32_t KnotLengthOf(int kind) const;
  int32_t MaterialOf(int kind) const;
  std::u16string MatNameOf(int kind) const;
  int32_t MatPriceOf(int kind) const;

  bool operator==(const CarpetSettings&) const = default;

  // Audio plan.
  std::u16string m_strAudioPlanComment;
  std::u16string m_CompanyKey;

  // Coded map.
  int32_t TabSize{};
  int32_t PrintPropertiesInKodbandi{};
  std::u16string RajName;
  std::u16string BetweenKnots;
  std::u16string BetweenKnots2;
  int32_t DasteRaj{};
  int32_t ColumnCountInKodbandi{};
  int32_t KnotCountForColor{};
  std::u16string CodingAd;
  std::u16string CodingDownAd;
  std::u16string CodingBetweenRowsAd;
  int32_t FontSize{};
  std::u16string FontFace;

  // Checkered map: flags, then grid line colours (0x00BBGGRR) and widths in 0.01 mm.
  int32_t ShowColors{};
  int32_t ShowNumbers{};
  int32_t SetSizeWithPaper{};
  int32_t ShLineColor{};
  int32_t ShLineColor2{};
  int32_t ShLineColor3{};
  int32_t LineThickness{};
  int32_t LineThickness2{};
  int32_t LineThickness3{};

  // Palette report.
  int32_t PaletteBoxWidth{};
  int32_t PrintStandardColors{};
  int32_t PrintPropertiesInPalette{};

  // Dyeing report; skein lengths in mm (0 = skein unit not used).
  int32_t CarpetCount{};
  int32_t PrintPropertiesInGozaresh{};
  int32_t PrintKnotCount{};
  int32_t PrintPrice{};
  int32_t ColumnCountInGozaresh{};
  int32_t PrintWeight{};
  int32_t PrintCMYKinGozaresh{};
  int32_t Kalaf1{};
  int32_t Kalaf2{};
  int32_t Kalaf3{};
  std::u16string Kalaf1Name;
  std::u16string Kalaf2Name;
  std::u16string Kalaf3Name;

  // Brief (customer) report.
  int32_t PrintPropertiesInCustomerReport{};
  int32_t PrintWeightInCustomerReport{};
  int32_t ColumnCountInCustomerReport{};
  std::u16string KadrInCustomerReport;

  // Carpet and yarn. Per yarn kind (no suffix = kind 0, then 1..4): knot length in mm, tex
  // (grams per kilometre), short name, price per kilogram.
  int32_t PointPerMoqat{};
  int32_t KnotLength{};
  int32_t KnotLength1{};
  int32_t KnotLength2{};
  int32_t KnotLength3{};
  int32_t KnotLength4{};
  int32_t Material{};
  int32_t Material1{};
  int32_t Material2{};
  int32_t Material3{};
  int32_t Material4{};
  std::u16string MatName;
  std::u16string MatName1;
  std::u16string MatName2;
  std::u16string MatName3;
  std::u16string MatName4;
  int32_t MatPrice{};
  int32_t MatPrice1{};
  int32_t MatPrice2{};
  int32_t MatPrice3{};
  int32_t MatPrice4{};
  int32_t DyeingPricePerColor{};
  int32_t MaxPlateSize{};

  // General.
  double m_optJpegQuality{};
  int32_t m_AutosavePeriod{};
};

}  // namespace nilgo
