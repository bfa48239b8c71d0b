#pragma once
// The settings sheet: eight pages over the values of CarpetSettings, copied in when the sheet
// opens and stored back only when it is confirmed.
class QWidget;

namespace nilgo {

class DialogRunner;

struct CarpetSettings;

// Page numbers of the sheet, in its order.
enum SettingsPage : int {
  kSettingsPageAudioPlan = 0,
  kSettingsPageCodedMap = 1,
  kSettingsPageCheckeredMap = 2,
  kSettingsPagePalette = 3,
  kSettingsPageDyeingReport = 4,
  kSettingsPageCustomerReport = 5,
  kSettingsPageCarpet = 6,
  kSettingsPageGeneral = 7,
  kSettingsPageCount = 8,
};

// Modal; opens on page (0..7, anything else opens the first). Returns whether it was confirmed
// (the values are then in settings and the caller lets every view recompute its layout).
// F1 opens the current page's help through dialogs, which also asks the pages' questions.
bool ShowSettingsSheet(DialogRunner& dialogs, QWidget* parent, CarpetSettings& settings, int page);

// Every setting back to its default in memory (the file changes only at exit), then the
// message that says so.
void ResetSettingsToDefaults(DialogRunner& dialogs, QWidget* parent, CarpetSettings& settings);

}  // namespace nilgo
