#pragma once
// The texts of the device outputs' commands and dialogs, exactly as the workshops know them.
namespace nilgo {

inline constexpr char kThirdGenerationText[] = "قالمرز نسل سوم";
inline constexpr char kCompanionAudioText[] = "ذخیره فایل صوتی همراه";
inline constexpr char kFirstSecondGenerationText[] = "قالمرز نسل اول و دوم";
inline constexpr char kFirstSecondGenerationHint[] =
    "وارد کردن نقشه به دستگاه نقشه خوان صوتي قالمرز براي بافت صوتي نقشه\nپر کردن نقشه خوان صوتي ";
inline constexpr char kRawOutputMenu[] = "خروجي گره ها به صورت خام";
inline constexpr char kCheckeredText[] = "شطرنجی";
inline constexpr char kColorPriorityText[] = "اولویت رنگ (کدبندی)";
inline constexpr char kColorPriorityFileName[] = "output.txt";
inline constexpr char kMachineBoxText[] = "جعبه بافت با ماشين";

// "ثبت فایل صوتی"
inline constexpr char kSaveGroupTitle[] = "محل ذخیره";
inline constexpr char kChangeFolderText[] = "تغییر";
inline constexpr char kSaveSecureHelpTopic[] = "savesecure.htm";

// The checkered-rows dialog keeps its plain title and buttons.
inline constexpr char kCheckeredDialogTitle[] = "Dialog";
inline constexpr char kOutputFileButton[] = "فايل خروجي";
inline constexpr char kKnotsPerLineLabel[] = "تعداد گره در رديف";

// The machine weaving box.
inline constexpr char kMachineBoxTitlePrefix[] = " بافت ";
inline constexpr char kPulseText[] = "پالس";
inline constexpr char kWeaverColumn[] = "بافنده";
inline constexpr char kMachineBoxHelpTopic[] = "047.htm";
// The field check's message for a value outside its range.
inline constexpr char kRangeMessageFormat[] = "لطفا عددی بین %1 و %2 وارد کنید.";

}  // namespace nilgo
