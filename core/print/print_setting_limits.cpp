/*
 * Keeps print settings within the ranges of one table, either refusing a typed value with a
 * message or clamping loaded ones and reporting their keys. The coded map's column count is
 * instead limited by the paper and tab size.
 */
#include "core/print/print_setting_limits.h"

#include <algorithm>

#include "core/print/cxdc.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"

namespace nilgo {

const PrintSettingRange& PrintRangeOf(int32_t CarpetSettings::* field) {
  for (const PrintSettingRange& range : kPrintSettingRanges)
    if (range.field == field) return range;
  // A field outside the table gets the first entry's range, FontSize's 60 to 180.
  return kPrintSettingRanges[0];
}

bool CheckPrintRange(int value, int32_t CarpetSettings::* field, const char* refusal,
                     Prompt& prompt) {
  const PrintSettingRange& range = PrintRangeOf(field);
  if (value >= range.least && value <= range.most) return true;
  prompt.Message(FormatText(refusal, "", int(range.least), int(range.most)));
  return false;
}

std::vector<std::string> LimitPrintSettings(CarpetSettings& settings) {
  std::vector<std::string> changed;
  for (const PrintSettingRange& range : kPrintSettingRanges) {
    int32_t& value = settings.*range.field;
    const int32_t limited = std::clamp(value, range.least, range.most);
    if (limited == value) continue;
    value = limited;
    changed.emplace_back(range.key);
  }
  return changed;
}

std::string LimitedSettingsWarning(const CarpetSettings& settings,
                                   const std::vector<std::string>& keys, bool persian) {
  if (keys.empty()) return {};
  std::string list;
  // Values are read from settings now, so LimitPrintSettings must have run first for the warning
  // to show the limited ones.
  for (const std::string& key : keys)
    for (const PrintSettingRange& range : kPrintSettingRanges)
      if (range.key == key)
        list += (list.empty() ? "" : ", ") + key + " = " + std::to_string(settings.*range.field);
  return FormatText(persian ? kSettingsLimitedMessage : kSettingsLimitedCliMessage, "",
                    list.c_str());
}

int CodedMapColumnsFor(int asked, int pageWidth, int tab) {
  const int least = std::max(kLeastCodedMapColumn,
                             3 * std::max(tab, 0) + kCodedMapNumberRoom + CXDC::kColumnGap);
  // With tab 0 and a least width of 4400, a 21000 page turns six asked columns into four; a page
  // narrower than one column still gets one.
  return std::clamp(std::min(asked, pageWidth / least), 1, CXDC::kMaxColumns);
}

}  // namespace nilgo
