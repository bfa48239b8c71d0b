#pragma once
// The texts of the settings sheet.

namespace nilgo {


// Page titles, in the sheet's order.
inline constexpr const char* kSettingsPageTitles[8] = {
    "نقشه صوتی",    "نقشه کدبندی", "نقشه شطرنجی", "پالت رنگرزی",
    "گزارش رنگرزی", "گزارش مختصر", "فرش",         "عمومی",
};
// F1 on a page opens its topic.
inline constexpr char kAudioPlanHelpTopic[] = "setting_audiocarpet.htm";

// Audio plan page.
inline constexpr char kAudioPlanCommentLabel[] = "توضیحات نقشه صوتی:";
inline constexpr char kCompanyKeyLabel[] = "کد شرکت:";

// General page.
inline constexpr char kJpegQualityLabel[] = "کیفیت فایل JPG ( 0 - 100 ) ";
inline constexpr char kAutosavePeriodLabel[] = "زمان ذخیره خودکار پرونده";
inline constexpr const char* kAutosavePeriodTexts[6] = {
    "غير فعال", "5 دقيقه", "10 دقيقه", "15 دقيقه", "30 دقيقه", "1 ساعت",
};

}  // namespace nilgo
