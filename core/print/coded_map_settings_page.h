#pragma once
// The coded-map page of the settings sheet without its window: the fields as the page shows
// them, the preset of the Sardrood workshops, and the checks made when the page is applied.
// Texts are UTF-8; multi-line texts keep their line breaks.
#include <string>

#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

class CDlgSettingKodbandi {
 public:
  // The fields as the settings hold them.
  void Load(const CarpetSettings& settings);
  // Fills the page with the Sardrood values; nothing is stored until the page is applied.
  void ApplySardroodPreset();
  // Checks the group size, then the column count, the font size and the tab width against
  // what a page prints (print_setting_limits); the first bad value is told with its range and
  // nothing is stored (false). Otherwise every field goes into settings.
  bool Apply(CarpetSettings& settings, Prompt& prompt) const;

  std::string codingAd;             // text before the map starts (multi-line)
  int dasteRaj = 20;                // rows per group, 1..200
  std::string codingBetweenRowsAd;  // text between groups (multi-line)
  std::string rajName;
  std::string betweenKnots;
  std::string betweenKnots2;
  bool printProperties = true;
  std::string fontFace;
  std::string fontSize;  // tenths of a point, as typed
  std::string codingDownAd;
  int tabSize = 0;  // 0.01 mm
  bool knotCountForColor = true;
  std::string columnCount;  // as typed
};

// The integer at the start of a typed text, as a number box reads it: blanks, a sign and the
// digits that follow; 0 when there are none.
int LeadingInteger(const std::string& text);

}  // namespace nilgo
