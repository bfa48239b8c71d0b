#pragma once
// The settings pages of the checkered map, the colour card, the palette report and the brief
// report without their windows: the fields as the pages show them, and the checks made when
// a page is applied. A refused page tells why and stores nothing.
#include <array>
#include <cstdint>
#include <string>

#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

// "نقشه شطرنجی": serves the checkered and the traditional map.
class CDlgSettingShatranji {
 public:
  static constexpr char kHelpTopic[] = "setting_shatranji.htm";
  static constexpr int kThinnest = 1, kThickest = 100;  // 0.01 mm
  void Load(const CarpetSettings& settings);
  // Each of the three thicknesses must lie in 1..100.
  bool Apply(CarpetSettings& settings, Prompt& prompt) const;

  bool showNumbers = true;
  bool showColors = true;
  std::array<uint32_t, 3> lineColor{};      // 0x00BBGGRR: every knot, every 5th, every 10th
  std::array<std::string, 3> thickness{};  // as typed
  bool setSizeWithPaper = false;
};

// "پالت رنگرزی": the colour card.
class CDlgSettingPalette {
 public:
  static constexpr char kHelpTopic[] = "setting_printpallete.htm";
  void Load(const CarpetSettings& settings);
  // A box width outside 5..60 mm is refused.
  bool Apply(CarpetSettings& settings, Prompt& prompt) const;

  std::string boxWidth;  // 0.01 mm, as typed
  bool standardColors = true;
  bool printProperties = true;
};

// "گزارش رنگرزی": the palette report.
class CDlgSettingGozaresh {
 public:
  static constexpr char kHelpTopic[] = "setting_gozaresh.htm";
  void Load(const CarpetSettings& settings);
  // The carpet count must be 1 or more and the columns 1..10.
  bool Apply(CarpetSettings& settings, Prompt& prompt) const;

  std::string carpetCount;
  bool printProperties = true;
  bool knotCount = true;
  bool price = true;
  bool weight = true;
  bool cmyk = true;
  std::string columnCount;
  std::array<std::string, 3> skeinLength{};  // mm, as typed; 0 or less: not used
  std::array<std::string, 3> skeinName{};
};

// "گزارش مختصر": the brief report.
class CDlgSettingCustomerReport {
 public:
  static constexpr char kHelpTopic[] = "setting_forcustomer.htm";
  void Load(const CarpetSettings& settings);
  // The columns must be 1..10.
  bool Apply(CarpetSettings& settings, Prompt& prompt) const;

  bool printProperties = true;
  bool weight = true;
  std::string columnCount;
  std::string frameText;  // multi-line
};

}  // namespace nilgo
