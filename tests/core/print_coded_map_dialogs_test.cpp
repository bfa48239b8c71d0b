// The two dialogs of the coded map without windows: the range dialog and the settings page.
#include <gtest/gtest.h>

#include <memory>

#include "core/model/demo_doc.h"
#include "core/print/coded_map_range_dialog.h"
#include "core/print/coded_map_settings_page.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"
#include "fake_prompt.h"

namespace nilgo {
namespace {

using testing::FakePrompt;

// Both dialogs are driven through their public fields, while a FakePrompt collects the messages
// they would show. The range tests build a CDlgCodingSetting over a small design and call
// Validate. The settings page tests go through Load, edit the page's fields and, where storing
// matters, call Apply on the same CarpetSettings. A refusal has to return false, leave one message
// and, for the settings page, change nothing in the settings.
std::unique_ptr<CDemoDoc> Design120By80() {
  auto image = std::make_unique<DesignImage>();
  image->Create(120, 80, 8);
  image->SetPaletteColorValue(0, MakeColor(10, 20, 30));
  image->SetXDPM(657);
  image->SetYDPM(657);
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  doc->carpetName = "گلستان";
  return doc;
}

TEST(CodingSettingDialogTest, OffersTheWholeDesignAndDescribesTheCarpet) {
  auto doc = Design120By80();
  const CDlgCodingSetting dialog(*doc);
  // Rows come first and are bounded by the height, 80; knots follow and are bounded by the width,
  // 120.
  EXPECT_EQ(dialog.Range(), (CodedMapRange{1, 80, 1, 120}));
  // 120 and 80 knots at 657 per metre: 18 × 12 cm, 46 rows in 7 cm.
  EXPECT_EQ(dialog.InformationText(), std::string(kRangeInfoName) + "گلستان\n" +
                                          FormatText(kRangeInfoSizeFormat, "", 18, 12, 46) +
                                          kRangeInfoHint);
  FakePrompt prompt;
  EXPECT_TRUE(dialog.Validate(prompt));
  EXPECT_TRUE(prompt.shown.empty());
}

// Validate takes from row, to row, from knot and to knot in that order and stops at the first bad
// one. The lower bound of a "to" field is the value of its "from" field: 30 to 29 is answered with
// 30 and 80, not 1 and 80.
TEST(CodingSettingDialogTest, TheFirstFieldOutOfBoundsIsToldWithItsBounds) {
  auto doc = Design120By80();
  struct {
    int fromRow, toRow, fromKnot, toKnot;
    int low, high;  // bounds told; 0 when the range is accepted
  } cases[] = {
      {0, 80, 1, 120, 1, 80},    // from row below 1
      {81, 80, 1, 120, 1, 80},   // from row above the height
      {30, 29, 1, 120, 30, 80},  // to row below from row
      {30, 81, 0, 120, 30, 80},  // to row checked before from knot
      {1, 80, 0, 0, 1, 120},     // from knot
      {1, 80, 50, 49, 50, 120},  // to knot below from knot
      {1, 80, 1, 121, 1, 120},   // to knot above the width
      {80, 80, 120, 120, 0, 0},  // one knot of one row
  };
  for (const auto& k : cases) {
    CDlgCodingSetting dialog(*doc);
    dialog.fromRow = k.fromRow;
    dialog.toRow = k.toRow;
    dialog.fromKnot = k.fromKnot;
    dialog.toKnot = k.toKnot;
    FakePrompt prompt;
    const bool ok = dialog.Validate(prompt);
    if (k.high == 0) {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(prompt.shown.empty());
      continue;
    }
    EXPECT_FALSE(ok);
    // An assertion rather than an expectation, because shown[0] is read next and must exist.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0], FormatText(kRangeBoundsMessage, "", k.low, k.high))
        << k.fromRow << "-" << k.toRow << " " << k.fromKnot << "-" << k.toKnot;
  }
}

// The group size and tab are numbers on the page, but font size and column count are text, so Load
// has to format them and Apply has to parse them back: "96" is stored as 96.
TEST(CodedMapSettingsPageTest, LoadsAndStoresEveryField) {
  CarpetSettings settings;
  CDlgSettingKodbandi page;
  page.Load(settings);
  EXPECT_EQ(page.dasteRaj, 20);
  EXPECT_EQ(page.fontSize, "140");
  EXPECT_EQ(page.columnCount, "2");
  EXPECT_EQ(page.rajName, Utf16ToUtf8(settings.RajName));
  // The CR LF pair must survive the conversion from UTF-8 to UTF-16 unchanged.
  page.codingAd = "سطر یک\r\nسطر دو";
  page.tabSize = 800;
  page.printProperties = false;
  page.knotCountForColor = false;
  page.fontFace = "Vazir";
  page.fontSize = "96";
  page.columnCount = "3";
  FakePrompt prompt;
  ASSERT_TRUE(page.Apply(settings, prompt));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(settings.CodingAd, u"سطر یک\r\nسطر دو");
  EXPECT_EQ(settings.TabSize, 800);
  // The page's flags are bool, the stored settings are numbers, so false arrives as 0.
  EXPECT_EQ(settings.PrintPropertiesInKodbandi, 0);
  EXPECT_EQ(settings.KnotCountForColor, 0);
  EXPECT_EQ(settings.FontFace, u"Vazir");
  EXPECT_EQ(settings.FontSize, 96);
  EXPECT_EQ(settings.ColumnCountInKodbandi, 3);
}

TEST(CodedMapSettingsPageTest, SardroodPresetFillsThePageWithoutStoringIt) {
  CarpetSettings settings;
  CDlgSettingKodbandi page;
  page.Load(settings);
  page.ApplySardroodPreset();
  EXPECT_EQ(page.dasteRaj, 100);
  EXPECT_EQ(page.rajName, kSardroodRajName);
  EXPECT_EQ(page.betweenKnots, "");
  EXPECT_EQ(page.betweenKnots2, kSardroodBetweenKnots2);
  EXPECT_EQ(page.tabSize, 1200);
  EXPECT_EQ(page.fontSize, "120");
  EXPECT_EQ(page.columnCount, "2");
  EXPECT_EQ(page.codingAd, Utf16ToUtf8(settings.CodingAd));  // the rest keep their values
  EXPECT_EQ(page.fontFace, "Tahoma");
  // The preset touches only the page; without Apply the settings still equal freshly constructed
  // ones.
  EXPECT_EQ(settings, CarpetSettings());
}

TEST(CodedMapSettingsPageTest, RefusesValuesTheLayoutCannotUse) {
  // The case table holds bare pointers into these strings, so they must stay alive and unchanged
  // until the loop ends.
  const std::string columns = FormatText(kColumnCountInvalidMessage, "", 1, 6);
  const std::string size = FormatText(kFontSizeInvalidMessage, "", 60, 180);
  const std::string tab = FormatText(kTabSizeInvalidMessage, "", 0, 2000);
  struct {
    int dasteRaj;
    const char* columns;
    const char* fontSize;
    int tabSize;
    const char* message;  // null: accepted
  } cases[] = {
      {0, "2", "140", 0, kDasteRajInvalidMessage},
      {201, "2", "140", 0, kDasteRajInvalidMessage},
      {-3, "0", "0", 0, kDasteRajInvalidMessage},  // the group size is checked first
      {1, "0", "140", 0, columns.c_str()},
      {1, "7", "140", 0, columns.c_str()},  // 15.8 mm columns on A4 at ten: no room for a heading
      {1, "two", "140", 0, columns.c_str()},
      {1, "2", "0", 0, size.c_str()},
      {1, "2", "59", 0, size.c_str()},
      {1, "2", "5000", 0, size.c_str()},  // thousands of pages for a small carpet
      {1, "2", "140", -1, tab.c_str()},
      {1, "2", "140", 2001, tab.c_str()},
      {1, "2", "181", 0, size.c_str()},
      {1, "6", "60", 2000, nullptr},
      {200, " 4 columns", "180pt", 0, nullptr},
  };
  // The cases stand on both sides of the limits: group sizes 1 and 200 pass while 0 and 201 fail,
  // font sizes 60 and 180 pass while 59 and 181 fail, tabs 0 and 2000 pass while -1 and 2001 fail.
  for (const auto& k : cases) {
    CarpetSettings settings;
    CDlgSettingKodbandi page;
    page.Load(settings);
    page.dasteRaj = k.dasteRaj;
    page.columnCount = k.columns;
    page.fontSize = k.fontSize;
    page.tabSize = k.tabSize;
    // This name is acceptable in each case but differs from the default, so storing it before a
    // later field is refused would break the comparison with default settings.
    page.rajName = "لایه";
    FakePrompt prompt;
    const bool ok = page.Apply(settings, prompt);
    if (!k.message) {
      EXPECT_TRUE(ok) << k.columns << " " << k.fontSize;
      EXPECT_EQ(settings.DasteRaj, k.dasteRaj);
      // Trailing words are tolerated: " 4 columns" is stored as 4 and "180pt" as 180.
      EXPECT_EQ(settings.ColumnCountInKodbandi, LeadingInteger(k.columns));
      EXPECT_EQ(settings.FontSize, LeadingInteger(k.fontSize));
      continue;
    }
    EXPECT_FALSE(ok);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0], k.message);
    EXPECT_EQ(settings, CarpetSettings()) << "nothing is stored";
  }
  // Leading space is skipped, a minus sign is kept and reading stops at the first other character.
  // Text without a leading number gives 0, which lies below the smallest column count and font
  // size, so "two" is refused like any value out of range.
  EXPECT_EQ(LeadingInteger(" 4 columns"), 4);
  EXPECT_EQ(LeadingInteger("-7"), -7);
  EXPECT_EQ(LeadingInteger("x9"), 0);
}

}  // namespace
}  // namespace nilgo
