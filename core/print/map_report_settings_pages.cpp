/*
 * Moves the settings of four print pages between CarpetSettings and the fields the user edits.
 * Each Load turns stored numbers into text and 0/1 flags into bools, and each Apply parses the
 * typed numbers with LeadingInteger, checks them and then stores the fields. Apply returns false
 * at the first refused value, after the prompt has been told, and its assignments all stand below
 * the checks. A new check therefore belongs above the first assignment, or a refusal would leave
 * the settings partly changed.
 */
#include "core/print/map_report_settings_pages.h"

#include "core/print/coded_map_settings_page.h"
#include "core/print/print_setting_limits.h"
#include "core/print/print_texts.h"
#include "core/util/text.h"

namespace nilgo {
// --- checkered map --------------------------------------------------------------------------

void CDlgSettingShatranji::Load(const CarpetSettings& s) {
  showNumbers = s.ShowNumbers != 0;
  showColors = s.ShowColors != 0;
  lineColor = {uint32_t(s.ShLineColor), uint32_t(s.ShLineColor2), uint32_t(s.ShLineColor3)};
  thickness = {std::to_string(s.LineThickness), std::to_string(s.LineThickness2),
               std::to_string(s.LineThickness3)};
  setSizeWithPaper = s.SetSizeWithPaper != 0;
}

bool CDlgSettingShatranji::Apply(CarpetSettings& s, Prompt& prompt) const {
  // The parsed widths wait here until all three have passed, so a bad third thickness cannot leave
  // the first two stored.
  std::array<int, 3> widths{};
  for (size_t i = 0; i < 3; ++i) {
    widths[i] = LeadingInteger(thickness[i]);
    // Both limits are allowed. An empty box parses as 0 and is refused, while "12.7" is read as 12
    // and accepted.
    if (widths[i] < kThinnest || widths[i] > kThickest) {
      prompt.Message(kThicknessInvalidMessage);
      return false;
    }
  }
  s.ShowNumbers = showNumbers ? 1 : 0;
  s.ShowColors = showColors ? 1 : 0;
  // The mask keeps the three colour bytes and clears the top one, so 0xFF123456 is stored as
  // 0x00123456 and the value stays positive in an int32_t.
  s.ShLineColor = int32_t(lineColor[0] & 0xFFFFFF);
  s.ShLineColor2 = int32_t(lineColor[1] & 0xFFFFFF);
  s.ShLineColor3 = int32_t(lineColor[2] & 0xFFFFFF);
  s.LineThickness = widths[0];
  s.LineThickness2 = widths[1];
  s.LineThickness3 = widths[2];
  s.SetSizeWithPaper = setSizeWithPaper ? 1 : 0;
  return true;
}

// --- colour card ----------------------------------------------------------------------------

void CDlgSettingPalette::Load(const CarpetSettings& s) {
  boxWidth = std::to_string(s.PaletteBoxWidth);
  standardColors = s.PrintStandardColors != 0;
  printProperties = s.PrintPropertiesInPalette != 0;
}

bool CDlgSettingPalette::Apply(CarpetSettings& s, Prompt& prompt) const {
  const int width = LeadingInteger(boxWidth);
  // The member pointer tells the check which setting the number is meant for; the number itself is
  // still only in the local variable.
  if (!CheckPrintRange(width, &CarpetSettings::PaletteBoxWidth, kBoxWidthInvalidMessage, prompt))
    return false;
  s.PaletteBoxWidth = width;
  s.PrintStandardColors = standardColors ? 1 : 0;
  s.PrintPropertiesInPalette = printProperties ? 1 : 0;
  return true;
}

// --- palette report -------------------------------------------------------------------------

void CDlgSettingGozaresh::Load(const CarpetSettings& s) {
  // The numbers become text because their boxes hold what the user types; Apply parses them again.
  carpetCount = std::to_string(s.CarpetCount);
  printProperties = s.PrintPropertiesInGozaresh != 0;
  knotCount = s.PrintKnotCount != 0;
  price = s.PrintPrice != 0;
  weight = s.PrintWeight != 0;
  cmyk = s.PrintCMYKinGozaresh != 0;
  columnCount = std::to_string(s.ColumnCountInGozaresh);
  skeinLength = {std::to_string(s.Kalaf1), std::to_string(s.Kalaf2), std::to_string(s.Kalaf3)};
  skeinName = {Utf16ToUtf8(s.Kalaf1Name), Utf16ToUtf8(s.Kalaf2Name), Utf16ToUtf8(s.Kalaf3Name)};
}

bool CDlgSettingGozaresh::Apply(CarpetSettings& s, Prompt& prompt) const {
  const int carpets = LeadingInteger(carpetCount);
  // Only a lower limit applies here. Text without leading digits parses as 0 and is refused, and a
  // number too large for an int arrives as INT_MAX and passes.
  if (carpets < 1) {
    prompt.Message(kCarpetCountInvalidMessage);
    return false;
  }
  const int columns = LeadingInteger(columnCount);
  if (!CheckPrintRange(columns, &CarpetSettings::ColumnCountInGozaresh,
                       kColumnCountInvalidMessage, prompt))
    return false;
  s.CarpetCount = carpets;
  s.PrintPropertiesInGozaresh = printProperties ? 1 : 0;
  s.PrintKnotCount = knotCount ? 1 : 0;
  s.PrintPrice = price ? 1 : 0;
  s.PrintWeight = weight ? 1 : 0;
  s.PrintCMYKinGozaresh = cmyk ? 1 : 0;
  s.ColumnCountInGozaresh = columns;
  // Skein lengths are stored without a check: an empty box gives 0, which marks the skein as not
  // used, and a negative length means the same.
  s.Kalaf1 = LeadingInteger(skeinLength[0]);
  s.Kalaf2 = LeadingInteger(skeinLength[1]);
  s.Kalaf3 = LeadingInteger(skeinLength[2]);
  s.Kalaf1Name = Utf8ToUtf16(skeinName[0]);
  s.Kalaf2Name = Utf8ToUtf16(skeinName[1]);
  s.Kalaf3Name = Utf8ToUtf16(skeinName[2]);
  return true;
}

// --- brief report ---------------------------------------------------------------------------

void CDlgSettingCustomerReport::Load(const CarpetSettings& s) {
  printProperties = s.PrintPropertiesInCustomerReport != 0;
  weight = s.PrintWeightInCustomerReport != 0;
  columnCount = std::to_string(s.ColumnCountInCustomerReport);
  frameText = Utf16ToUtf8(s.KadrInCustomerReport);
}

bool CDlgSettingCustomerReport::Apply(CarpetSettings& s, Prompt& prompt) const {
  const int columns = LeadingInteger(columnCount);
  // The column count is the only field here that can be refused; the frame text is stored as
  // typed, whatever its length.
  if (!CheckPrintRange(columns, &CarpetSettings::ColumnCountInCustomerReport,
                       kColumnCountInvalidMessage, prompt))
    return false;
  s.PrintPropertiesInCustomerReport = printProperties ? 1 : 0;
  s.PrintWeightInCustomerReport = weight ? 1 : 0;
  s.ColumnCountInCustomerReport = columns;
  s.KadrInCustomerReport = Utf8ToUtf16(frameText);
  return true;
}

}  // namespace nilgo
