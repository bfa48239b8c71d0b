// The settings pages of the checkered map, the colour card and the two reports: what each
// stores, and the values each refuses with a message that names the allowed range.
#include <gtest/gtest.h>

#include <string>

#include "core/print/map_report_settings_pages.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "fake_prompt.h"

namespace nilgo {
namespace {

using testing::FakePrompt;

// One field out of range is enough to refuse the whole page, whichever of the three it is. The
// rows put the bad value in each position in turn and take both ends of the range, 1 and 100, as
// accepted values.
TEST(CheckeredSettingsPage, ThicknessesMustLieInOneToHundred) {
  const struct {
    const char* typed[3];
    bool stored;
  } cases[] = {
      {{"1", "1", "50"}, true},
      {{"100", "2", "1"}, true},
      {{"0", "1", "50"}, false},
      {{"1", "101", "50"}, false},
      {{"1", "1", "-3"}, false},
      {{"1", "1", "abc"}, false},  // reads as 0
  };
  for (const auto& k : cases) {
    CarpetSettings s;
    CDlgSettingShatranji page;
    page.Load(s);
    for (int i = 0; i < 3; ++i) page.thickness[size_t(i)] = k.typed[i];
    // The colour and the size flag are set in the refused rows too. They are valid in themselves,
    // so a page that stored field by field before checking the thicknesses would be caught by the
    // comparison with the earlier settings.
    page.lineColor[1] = 0x123456;
    page.setSizeWithPaper = true;
    FakePrompt prompt;
    CarpetSettings before = s;
    EXPECT_EQ(page.Apply(s, prompt), k.stored) << k.typed[0] << " " << k.typed[1];
    if (k.stored) {
      EXPECT_TRUE(prompt.shown.empty());
      EXPECT_EQ(s.LineThickness2, std::stoi(k.typed[1]));
      EXPECT_EQ(s.ShLineColor2, 0x123456);
      EXPECT_EQ(s.SetSizeWithPaper, 1);
    } else {
      EXPECT_EQ(prompt.shown, std::vector<std::string>{kThicknessInvalidMessage});
      EXPECT_EQ(s.SetSizeWithPaper, before.SetSizeWithPaper);  // nothing stored
      EXPECT_EQ(s.ShLineColor2, before.ShLineColor2);
    }
  }
}

TEST(ReportSettingsPages, ColumnCountsOutsideOneToTenAreRefused) {
  // Both report pages must build their refusal from the same text and the same range, so one
  // expected string serves for the two.
  const std::string refusal = FormatText(kColumnCountInvalidMessage, "", 1, 10);
  for (const char* typed : {"0", "11", "-1", ""}) {
    CarpetSettings s;
    CDlgSettingGozaresh dyeing;
    dyeing.Load(s);
    dyeing.columnCount = typed;
    FakePrompt prompt;
    EXPECT_FALSE(dyeing.Apply(s, prompt)) << typed;
    CDlgSettingCustomerReport brief;
    brief.Load(s);
    brief.columnCount = typed;
    EXPECT_FALSE(brief.Apply(s, prompt)) << typed;
    // The two pages share one prompt, so it must hold exactly two messages, one from each Apply.
    EXPECT_EQ(prompt.shown, std::vector<std::string>(2, refusal));
  }
  CarpetSettings s;
  CDlgSettingGozaresh dyeing;
  dyeing.Load(s);
  dyeing.columnCount = "10";
  dyeing.carpetCount = "3";
  dyeing.skeinLength = {"1000", "300", "0"};
  dyeing.skeinName = {"بلند", "کوتاه", ""};
  dyeing.cmyk = false;
  FakePrompt prompt;
  ASSERT_TRUE(dyeing.Apply(s, prompt));
  EXPECT_EQ(s.ColumnCountInGozaresh, 10);
  EXPECT_EQ(s.CarpetCount, 3);
  EXPECT_EQ(s.Kalaf2, 300);
  EXPECT_EQ(s.Kalaf2Name, u"کوتاه");
  EXPECT_EQ(s.PrintCMYKinGozaresh, 0);
  // The page still holds the valid column count of 10, so only the carpet count can cause this
  // refusal. The stored 3 comes from the Apply above and must survive.
  dyeing.carpetCount = "0";
  EXPECT_FALSE(dyeing.Apply(s, prompt));
  EXPECT_EQ(prompt.shown.back(), kCarpetCountInvalidMessage);
  EXPECT_EQ(s.CarpetCount, 3);
}

TEST(ReportSettingsPages, PaletteAndBriefPagesStoreTheirFields) {
  CarpetSettings s;
  CDlgSettingPalette palette;
  palette.Load(s);
  // Load shows the stored number as plain decimal text, with no unit or grouping.
  EXPECT_EQ(palette.boxWidth, std::to_string(s.PaletteBoxWidth));
  palette.boxWidth = "2500";
  palette.standardColors = false;
  FakePrompt prompt;
  ASSERT_TRUE(palette.Apply(s, prompt));
  EXPECT_EQ(s.PaletteBoxWidth, 2500);
  EXPECT_EQ(s.PrintStandardColors, 0);
  // A box of 0 piles every label on one spot; one wider than 60 mm does not fit an A5 page.
  for (const char* typed : {"0", "499", "6001"}) {
    // 499 and 6001 lie one step outside the range of 500 to 6000. The 2500 stored earlier has to
    // stay after each refusal.
    palette.boxWidth = typed;
    EXPECT_FALSE(palette.Apply(s, prompt)) << typed;
    EXPECT_EQ(prompt.shown.back(), FormatText(kBoxWidthInvalidMessage, "", 500, 6000));
    EXPECT_EQ(s.PaletteBoxWidth, 2500);
  }

  CDlgSettingCustomerReport brief;
  brief.Load(s);
  // The frame text keeps its line feed as typed; it is not turned into a carriage return and line
  // feed on the way to the settings.
  brief.frameText = "سطر یک\nسطر دو";
  brief.weight = false;
  brief.columnCount = "4";
  ASSERT_TRUE(brief.Apply(s, prompt));
  EXPECT_EQ(s.KadrInCustomerReport, u"سطر یک\nسطر دو");
  EXPECT_EQ(s.PrintWeightInCustomerReport, 0);
  EXPECT_EQ(s.ColumnCountInCustomerReport, 4);
}

}  // namespace
}  // namespace nilgo
