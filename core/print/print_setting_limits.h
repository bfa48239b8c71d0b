#pragma once
// The ranges of the print settings that every page can print readably. The settings sheet
// refuses a value outside its range; a settings file holding one is read with the value
// brought to the nearest end of its range, and the keys so changed are named once in a
// warning (by nilgo-cli on standard error, by the program in a message).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

struct PrintSettingRange {
  std::string_view key;  // as in the settings file
  int32_t CarpetSettings::* field;
  int32_t least, most;
};

// The coded map's columns: six on an A4 page turned sideways, each still 43 mm wide; smaller
// paper takes fewer (LeastCodedMapColumn). Its numbers: 6 to 18 pt, so that a line that starts
// just above a column's lowest line still ends above the footer band. Its tab: at most 20 mm,
// so that a column of 40 mm holds a tab stop and an 18 pt number after it. A colour-card box: 5 to 60 mm wide (90 mm high),
// so a label fits under it and a box fits an A5 page turned sideways. The reports: 1 to 10
// columns, fitted to the paper by the reports themselves. Row groups of 1 to 200 rows and grid
// lines of 0.01 to 1 mm, as the pages always asked.
inline constexpr PrintSettingRange kPrintSettingRanges[] = {
    {"FontSize", &CarpetSettings::FontSize, 60, 180},
    {"ColumnCountInKodbandi", &CarpetSettings::ColumnCountInKodbandi, 1, 6},
    {"TabSize", &CarpetSettings::TabSize, 0, 2000},
    {"DasteRaj", &CarpetSettings::DasteRaj, 1, 200},
    {"PaletteBoxWidth", &CarpetSettings::PaletteBoxWidth, 500, 6000},
    {"ColumnCountInGozaresh", &CarpetSettings::ColumnCountInGozaresh, 1, 10},
    {"ColumnCountInCustomerReport", &CarpetSettings::ColumnCountInCustomerReport, 1, 10},
    {"Line Thickness", &CarpetSettings::LineThickness, 1, 100},
    {"Line Thickness2", &CarpetSettings::LineThickness2, 1, 100},
    {"Line Thickness3", &CarpetSettings::LineThickness3, 1, 100},
};

// The range of a key of the table.
const PrintSettingRange& PrintRangeOf(int32_t CarpetSettings::* field);

// Whether value lies in the field's range; if not, the refusal (a format taking the range's
// two ends) is told.
bool CheckPrintRange(int value, int32_t CarpetSettings::* field, const char* refusal,
                     Prompt& prompt);

// Brings every value of the table to the nearest value of its range; the keys changed, in
// table order.
std::vector<std::string> LimitPrintSettings(CarpetSettings& settings);

// One warning naming the changed keys with the values they now hold; empty when none changed.
// In the program's words (Persian) or nilgo-cli's (English).
std::string LimitedSettingsWarning(const CarpetSettings& settings,
                                   const std::vector<std::string>& keys, bool persian);

// The least width of a coded map's column, 4 mm gap included: the heading's 20 mm indent and
// room for its row number and height; with tabs, a run's three tab stops and an 18 pt number
// after the last. A page narrower than the asked columns need takes fewer.
inline constexpr int kLeastCodedMapColumn = 4400;
inline constexpr int kCodedMapNumberRoom = 1100;
int CodedMapColumnsFor(int asked, int pageWidth, int tab);

}  // namespace nilgo
