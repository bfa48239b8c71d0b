#pragma once
// The texts of the audio weaving box, exactly as weavers know them.
namespace nilgo {

inline constexpr char kWeavingCommandText[] = "جعبه بافت صوتي";
inline constexpr char kWeavingMapMenuText[] = "بافت صوتي فرش";
inline constexpr char kWeavingCommandHint[] = "نمايش پنجره بافت صوتي با ابزار بافنده مجازي";
inline constexpr char kWeavingBoxTitle[] = "بافت";
inline constexpr char kWeavingTitlePrefix[] = "Weaving ";
inline constexpr char kVirtualWeaverGroup[] = "بافنده مجازی";
inline constexpr char kBackText[] = "<<";
inline constexpr char kStartText[] = "شروع";
inline constexpr char kStopText[] = "توقف";
inline constexpr char kForwardText[] = ">>";
inline constexpr char kFindTimeLabel[] = "زمان پيدا كردن گره";
inline constexpr char kTieTimeLabel[] = "زمان بافت گره";
inline constexpr char kChangeTimeLabel[] = "زمان تعویض رنگ";
inline constexpr char kDescriptionGroup[] = "توضیحات";
inline constexpr char kDesignNameLabel[] = "نام طرح";
inline constexpr char kWeavingHelpTopic[] = "046.htm";
inline constexpr char kRunFormat[] = "%1..%2";

// The box's own read-outs beside the fields.
inline constexpr char kFrameRunText[] = "نمایش گره‌های در حال بافت روی نقشه";
inline constexpr char kRowsDoneFormat[] = "رج‌های بافته شده: %1 از %2";
inline constexpr char kTimeLeftFormat[] = "زمان باقیمانده: %1 ساعت و %2 دقیقه";
inline constexpr char kDesignFinishedText[] = "بافت این نقشه به پایان رسید.";
inline constexpr char kClipMissingFormat[] = "فایل صدا پیدا نشد: %1";
// The reading goes on without a sound device, at the same pace.
inline constexpr char kNoSoundDeviceText[] = "بدون دستگاه صدا: خواندن بی‌صدا";
inline constexpr char kMillisecondsUnit[] = "میلی‌ثانیه";

}  // namespace nilgo
