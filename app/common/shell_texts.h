#pragma once
// The texts of the main window and of the application's commands, exactly as users of the
// system know them (UTF-8). Menu labels keep their "&" mnemonics and their tab-separated key
// hints; the hints are only text, the keys themselves are bound separately.
#include "core/colorcard/gradient.h"
#include "core/print/program_version.h"

namespace nilgo {

inline constexpr char kMainTitle[] = "نرم افزار طراحی فرش نیلگو";
inline constexpr char kShortAppName[] = "نیلگو";
inline constexpr char kFileTypeId[] = "پرونده.نیلگو";
inline constexpr char kFileTypeName[] = "پرونده نیلگو";
// Untitled designs are named after the document, with a running number: carpet1, carpet2...
inline constexpr char kUntitledDocumentName[] = "carpet";
inline constexpr const auto& kVersionText = kProgramVersion;
inline constexpr char kCompanyKey[] = "Qalmarz";
inline constexpr char kMakerWebSite[] = "https://www.qalmarz.com/";

// Installation.
inline constexpr char kLogoFile[] = "logo.gif";
inline constexpr char kMissingPartsMessage[] = "تعدادی از اجزای برنامه یافت نشد لطفا دوباره برنامه را نصب کنید";
inline constexpr char kSampleFile[] = "sample.bmp";
inline constexpr char kSampleNameLatin[] = "Sample";
inline constexpr char kIntroTopic[] = "intro.htm";
inline constexpr char kGeneralSettingsTopic[] = "setting_global.htm";

// File dialogs.
inline constexpr char kOpenDialogTitle[] = "باز کردن فایل";
inline constexpr char kSaveDialogTitle[] = "ذخیره فایل";

// Application commands.
inline constexpr char kNewText[] = "&جديد\tCtrl+N";
inline constexpr char kOpenText[] = ".. باز كردن\tCtrl+O";
inline constexpr char kSampleText[] = "فرش نمونه";
inline constexpr char kCloseAllText[] = "بستن همه";
inline constexpr char kDataFolderText[] = "پوشه تنظيمات کلي برنامه";
inline constexpr char kProgramFolderText[] = "پوشه برنامه";
inline constexpr char kHelpText[] = "راهنما\tF1";
inline constexpr char kWebSiteText[] = "سايت شركت قالمرز امروز";
inline constexpr char kAboutText[] = "درباره . .";

// Commands of the main window.
inline constexpr char kCarpetSettingsText[] = "تنظيمات فرش";
inline constexpr char kGeneralSettingsText[] = "عمومی";
inline constexpr char kResetSettingsText[] = "تایید مقادیر پیشفرض";
inline constexpr char kOutOfMemoryMessage[] =
    "حافظه کافی برای این کار نیست. کار انجام نشد و طرح‌های باز دست نخورده ماندند.";
inline constexpr char kSettingsNotSavedMessage[] = "تنظیمات برنامه ذخیره نشد:\n";
inline constexpr char kPasteText[] = "&بازيابي        \tCtrl+V";
inline constexpr char kCaptureText[] = "دريافت از بقيه برنامه ها";
inline constexpr char kSelectSourceText[] = "انتخاب ابزار ورودي";
inline constexpr char kAcquireText[] = "گرفتن تصوير";
inline constexpr char kAcquiredImageTitle[] = "Acquired Image %d";
inline constexpr char kFullScreenText[] = "تمام صفحه";
inline constexpr char kMenuStandardText[] = "استاندارد";
inline constexpr char kMenuModernText[] = "مدرن";
inline constexpr char kStandardBarCommandText[] = "&ابزار استاندارد";
inline constexpr char kStatusBarCommandText[] = "&نوار وضعيت";
inline constexpr char kExitText[] = "خروج";
inline constexpr char kRemoveColorMaskText[] = "برداشتن ماسك رنگ";
inline constexpr char kPrintSettingsText[] = "تنظيمات چاپ نقشه و پالت";
inline constexpr char kClipboardImageTitle[] = "Clipboard Image %d";
inline constexpr char kCaptureDialogTitle[] = "Capture";
inline constexpr char kCapturedImageTitle[] = "Captured Image %d";

// Menus.
inline constexpr char kFileMenu[] = "&پرونده";
inline constexpr char kEditMenu[] = "&ويرايش";
inline constexpr char kViewMenu[] = "&نمايش";
inline constexpr char kToolsMenu[] = "ابزار";
inline constexpr char kMenuStyleMenu[] = "شكل منو";
inline constexpr char kImageMenu[] = "تصوير";
inline constexpr char kSettingsMenu[] = "تنظیمات";
inline constexpr char kHelpMenu[] = "&راهنما";
inline constexpr char kInternetMenu[] = "نیلگو در اينترنت";
inline constexpr char kWindowMenu[] = "&پنجره";
inline constexpr char kCascadeText[] = "آبشاری";
inline constexpr char kTileText[] = "کنار هم";

// Tool bars and option bars.
inline constexpr char kStandardBarTitle[] = " ابزار استاندارد";
inline constexpr char kMoreBarTitle[] = "ابزار بيشتر";
inline constexpr char kDesignBarTitle[] = "ابزار طراحي";
inline constexpr char kPenBarTitle[] = "مشخصات قلم";
inline constexpr char kPenSizeLabel[] = " اندازه قلم";
inline constexpr char kMagicPenSizeLabel[] = ":اندازه قلم";
inline constexpr char kMagicPenWidthLabel[] = ":عرض";
inline constexpr char kMagicPenHeightLabel[] = ":ارتفاع";
inline constexpr char kMagicPenScaleLabel[] = ":مقیاس";
inline constexpr char kFillBarTitle[] = "مشخصات رنگ پاش";
inline constexpr char kFillToleranceLabel[] = " تلرانس رنگپاش";
inline constexpr char kSelectionBarTitle[] = "مشخصات ابزار انتخاب";

// Docking windows and the commands that show them.
inline constexpr char kHistogramTitle[] = "هيستوگرام";
inline constexpr char kLogarithmicText[] = "لگاريتمي";
inline constexpr char kActiveColorText[] = "رنگ فعال";
inline constexpr char kColorBoxTitle[] = "جعبه رنگ";
// kSpectrumBoxTitle: with the gradient it names (colorcard/gradient.h).
inline constexpr char kLayerManagerText[] = "مديريت لايه";
// The weaving boxes' state while they weave, the audio and the machine box alike.
inline constexpr char kWeavingOnText[] = "در حال بافت";
// The layer names and the layer commands' texts: core/edit/edit_commands.h.

// Status bar and logo background.
inline constexpr char kImageSizeStatus[] = "(%dx%dx%d)";
inline constexpr char kLoadTimeStatus[] = "Time (s): %.3f";
inline constexpr char kLogoCaption[] = "نرم افزار طراحی فرش نیلگو نسخه ";
inline constexpr char kLogoCaptionFont[] = "Times New Roman";

// Asked before a design with unsaved changes closes; %1 is the design's title.
inline constexpr char kSaveChangesQuestion[] = "تغییرات «%1» ذخیره شود؟";

}  // namespace nilgo
