#pragma once
// The texts of the printed pages, the print commands and the coded-map dialogs, exactly as the
// workshops know them (UTF-8).

namespace nilgo {

// Menu commands of the print kinds, by kind.
inline constexpr char kPreviewCommandText[] = "پيش نمايش چاپ";
inline constexpr char kColorCardCommandText[] = "چاپ كارت رنگ";
inline constexpr char kPaletteReportCommandText[] = "چاپ گزارش پالت";
inline constexpr char kBriefReportCommandText[] = "چاپ گزارش مختصر";
inline constexpr char kCheckeredMapCommandText[] = "چاپ نقشه شطرنجي";
inline constexpr char kTraditionalMapCommandText[] = "چاپ نقشه سنتي با عدد";
inline constexpr char kCodedMapCommandText[] = "چاپ نقشه كدبندي شده";
inline constexpr char kColorCardToolTip[] = "چاپ و ذخيره کارت رنگ براي رنگرزي\nکارت رنگ";
inline constexpr char kPaletteReportToolTip[] = "چاپ و ذخيره گزارش رنگها براي رنگرزي\nگزارش پالت";
inline constexpr char kPrintToolTip[] = "چاپ تصوير به حالت معمولي\nچاپ";
inline constexpr char kPrintSetupCommandText[] = ".. تنظيمات چاپ";

// Print preview tool bar, right to left.
inline constexpr char kPreviewCloseText[] = "بستن";
inline constexpr char kPreviewZoomOutText[] = "کوچک";
inline constexpr char kPreviewZoomInText[] = "بزرگ";
inline constexpr char kPreviewTwoPagesText[] = "دو صفحه";
inline constexpr char kPreviewPreviousText[] = "قبلی";
inline constexpr char kPreviewNextText[] = "بعدی";
inline constexpr char kPreviewPrintText[] = "چاپ";

// Footer of every page: U+202B, page number, carpet name, the footer text of the settings.
inline constexpr char kFooterFormat[] = "  %cصفحه %d از  %s - %s";
inline constexpr char kNotACarpetText[] = "This is not a carpet";
inline constexpr char kVersionPrefix[] = "NK ";

// Properties block: labels and value formats (each value starts with U+202B).
inline constexpr char kColorCountLabel[] = "تعداد رنگ";
inline constexpr char kColorCountFormat[] = "%c%d";
inline constexpr char kSectionsLabel[] = "تعداد مقاط";
inline constexpr char kSectionsFormat[] = "%c %d";
inline constexpr char kSizeCmLabel[] = "ابعاد";
inline constexpr char kSizeCmFormat[] = "%c%d * %d ";
inline constexpr char kRowsPer7CmLabel[] = "رجشمار";
inline constexpr char kRowsPer7CmFormat[] = "%c%d ";
inline constexpr char kKnotsLabel[] = "گره";
inline constexpr char kKnotsFormat[] = "%c%d * %d";
inline constexpr char kCarpetCountLabel[] = "تعداد فرش";
inline constexpr char kCarpetCountFormat[] = "%c%d";

// Coded map.
inline constexpr char kCodedMapPageTitle[] = "نقشه کدبندی";
inline constexpr char kRowHeightFormat[] = "%c%5.1lf";
inline constexpr char kRowHeightLabel[] = "ارتفاع";
inline constexpr char kColorLabel[] = "رنگ";
// After the row word at the top of a column that goes on with a row begun before it.
inline constexpr char kRowContinuedLabel[] = "(ادامه)";
inline constexpr char kKnotCountFormat[] = "(%c%dگره)";

// Range dialog.
inline constexpr char kRangeDialogTitle[] = "انتخاب محدوده";
inline constexpr char kFromRowLabel[] = "از رج";
inline constexpr char kToLabel[] = "تا";
inline constexpr char kFromKnotLabel[] = "از گره";
inline constexpr char kRangeBoundsMessage[] = "عدد مناسب بین %d و %d وارد کنید";
inline constexpr char kRangeInfoName[] = "نام فرش به فارسی: ";
inline constexpr char kRangeInfoSizeFormat[] = "ابعاد: %d * %d سانت در رجشمار %d\n";
inline constexpr char kRangeInfoHint[] =
    "برای تنظیم مقادیر فوق از منوی تصویر، ابعاد و مشخصات را انتخاب کنید.";
inline constexpr char kRangeHelpTopic[] = "045.htm";

// Settings page of the coded map.
inline constexpr char kCodedMapSettingsHelpTopic[] = "setting_kodbandi.htm";
inline constexpr char kCodingAdLabel[] = " متن قبل از شروع ";
inline constexpr char kDasteRajLabel[] = "دسته رج";
inline constexpr char kCodingBetweenRowsAdLabel[] = "متن بين دسته رج";
inline constexpr char kRajNameLabel[] = "رج";
inline constexpr char kBetweenKnotsLabel[] = "بين گره ها";
inline constexpr char kBetweenKnots2Label[] = "بين گره هاي پشت سر هم";
inline constexpr char kPrintPropertiesLabel[] = "چاپ مشخصات";
inline constexpr char kFontLabel[] = "فونت - اندازه فونت";
// Under the font: the face the pages are really printed in ("%1" is its name).
inline constexpr char kUsedFaceFormat[] = "فونت چاپ شده: %1";
inline constexpr char kCodingDownAdLabel[] = "متن پايين صفحات";
inline constexpr char kTabSizeLabel[] = "اندازه پرش";
inline constexpr char kKnotCountForColorLabel[] = "تعداد گره براي هر رنگ";
inline constexpr char kColumnCountLabel[] = "تعداد ستونها";
inline constexpr char kSardroodButtonText[] = "اعمال تنظيمات سردرود";
inline constexpr char kDasteRajInvalidMessage[] = "دسته رج نامعتبر است";
inline constexpr char kSardroodRajName[] = "لايه";
inline constexpr char kSardroodBetweenKnots2[] = "---";

// Refusals of the coded-map settings page for values the layout cannot use.
inline constexpr char kColumnCountInvalidMessage[] = "تعداد ستونها باید عددی بین 1 تا 10 باشد";
inline constexpr char kFontSizeInvalidMessage[] = "اندازه فونت باید عددی بزرگتر از صفر باشد";

// Traditional map: the heading of a row, U+202B and its number, then the row word.
inline constexpr char kRowHeadingFormat[] = "%c %d ";

// Colour card and reports.
inline constexpr char kColorLabelNameFormat[] = "%c%s";
inline constexpr char kColorLabelNumberFormat[] = "%c%d";
inline constexpr char kOtherYarnMark[] = "*";
inline constexpr char kReportNumberFormat[] = "%c %d";
inline constexpr char kPaletteKindHeaderFormat[] = "نخ %s %d-%d";
inline constexpr char kBriefKindHeaderFormat[] = "نخ %s";
inline constexpr char kReportColorTitle[] = " رنگ ";
inline constexpr char kReportKnotCountTitle[] = "تعداد گره";
inline constexpr char kReportWeightTitle[] = "وزن";
inline constexpr char kReportTotalLabel[] = "مجموع";
inline constexpr char kWeightUnitLine[] = "واحد وزن: گرم";
inline constexpr char kDyeingPriceFormat[] = "قیمت رنگرزی: %s";
inline constexpr char kYarnPriceFormat[] = "قیمت نخ خامه: %s";
inline constexpr char kSkeinUnitFormat[] = "واحد %s :%c%d";
inline constexpr char kMillimetreWord[] = " ميليمتر";

// Settings page of the checkered and traditional maps.
inline constexpr char kShowNumbersLabel[] = "چاپ اعداد";
inline constexpr char kShowColorsLabel[] = "چاپ رنگها";
inline constexpr char kGridLines1Title[] = "خطوط شطرنجی اصلی";
inline constexpr char kGridLines5Title[] = "خطوط شطرنجی 5 تایی";
inline constexpr char kGridLines10Title[] = "خطوط شطرنجی 10 تایی";
inline constexpr char kLineColorLabel[] = "رنگ:";
inline constexpr char kLineThicknessLabel[] = "ضخامت: ";
inline constexpr char kSetSizeWithPaperLabel[] = "تنظیم ابعاد فرش با کاغذ";
inline constexpr char kThicknessInvalidMessage[] = "ضخامت خطوط شطرنجی میبایست بین 1 تا 100 باشد";

// Settings page of the colour card.
inline constexpr char kPaletteBoxWidthLabel[] = "اندازه جعبه رنگها";
inline constexpr char kPrintStandardColorsLabel[] = "چاپ نمونه استاندارد رنگها";
// A box must have some width to show its colour.
inline constexpr char kBoxWidthInvalidMessage[] = "اندازه جعبه رنگها باید عددی بزرگتر از صفر باشد";

// Settings page of the palette report.
inline constexpr char kCarpetCountFieldLabel[] = "تعداد فرش";
inline constexpr char kPrintKnotCountLabel[] = "گزارش تعداد گره";
inline constexpr char kPrintPriceLabel[] = "قیمت تمام شده";
inline constexpr char kPrintWeightLabel[] = "وزن نخ";
inline constexpr char kPrintCmykLabel[] = "مشخصات اصلی رنگ (CMYK)";
inline constexpr const char* kSkeinLengthLabels[3] = {"طول کلاف 1 (mm)", "طول کلاف 2 (mm)",
                                                      "طول کلاف 3 (mm)"};
inline constexpr const char* kSkeinNameLabels[3] = {"نام کلاف 1", "نام کلاف 2", "نام کلاف 3"};
// Weights and prices are for at least one carpet.
inline constexpr char kCarpetCountInvalidMessage[] = "تعداد فرش باید عددی بزرگتر از صفر باشد";

// Settings page of the brief report.
inline constexpr char kFrameTextLabel[] = "متن کادر";

}  // namespace nilgo
