#pragma once
// The drawing tools: their command ids (the current tool is one of them), the texts that name
// them, and which option bar of the main window belongs to each. The program keeps the current
// tool; the canvas asks it which tool a mouse move is for.
#include <array>
#include <string_view>

namespace nilgo {

enum ToolId : int {
  kToolMove = 32869,
  kToolMoveLayer = 33209,
  kToolZoom = 32874,
  kToolFreeSelect = 32871,
  kToolRectSelect = 32916,
  kToolColorTick = 32917,
  kToolColorPicker = 33096,
  kToolPen = 33064,
  kToolFill = 32996,
  kToolStampPen = 33137,
  kToolText = 32886,
};

// The tool in use when the program starts.
inline constexpr int kInitialTool = kToolMove;

// The option bars of the main window; a tool shows at most one of them.
enum class OptionBar { None, Pen, MagicPen, Fill, Selection };

struct ToolTexts {
  int id;
  // The label in the menu shown while no design is open; its key hint is only text.
  const char* appLabel;
  // The label in a design window's menu, with the single key that chooses the tool.
  const char* designLabel;
  // Status-bar prompt, a line feed, then the tool tip.
  const char* hint;
  char key;
};

// Every tool, in the order of the design-tools bar.
inline constexpr std::array<ToolTexts, 11> kTools{{
    {kToolMove, "جابجايي\tV", "جابجايي\tH", "جابجايي تصوير\nجابجايي (H)                                 ", 'H'},
    {kToolColorTick, "ماسك رنگ\tS", "تیک رنگ\tK", "زدن تیک رنگ از تصوير یا برداشتن تیک آن\nتیک رنگ (K)", 'K'},
    {kToolPen, "قلاب رنگ\tP", "قلم معمولی\tB", "براي گذاشتن  رنگ فعال یا نزدیکترین رنگ به آن در تصویر  \n گذاشتن رنگ (B)", 'B'},
    {kToolStampPen, "قلم جادويي\tW", "قلم استمپ\tS", "انتقال تصوير از يک نقطه به نقطه ديگر با محدوديت رنگهاي تیک خورده \n قلم استمپ (S)", 'S'},
    {kToolColorPicker, "برداشتن رنگ", "برداشتن رنگ\tI", "برداشتن رنگ  از جاهاي مختلف برنامه و تغيير رنگ فعال\n (I)برداشتن رنگ  ", 'I'},
    {kToolFill, "رنگ پاش\tG", "رنگ پاش\tG", "ريختن رنگ در محدوده مورد نظر\nريختن رنگ (G)", 'G'},
    {kToolMoveLayer, "جابجايي لايه", "جابجایی لایه\tV", "جابجايي تصوير در حالت بزرگنمايي\nجابجايي تصوير (V)", 'V'},
    {kToolFreeSelect, "انتخاب محدوده\tL", "انتخاب آزاد\tL", "انتخاب محدوده خاصي از تصوير به صورت آزاد\nانتخاب آزاد (L)", 'L'},
    {kToolRectSelect, "انتخاب محدوده مستطيلي\tM", "انتخاب مستطيلی                 \tM", "انتخاب محدوده خاصي از تصوير به صورت مستطیل استاندارد\nانتخاب مستطيلی (M)", 'M'},
    {kToolZoom, "بزرگنمايي", "بزرگنمايي\tZ", "بزرگ و کوچک کردن نمایش تصویر در نقطه نشانگر \nبزرگنمايي (Z)", 'Z'},
    {kToolText, "متن\tT", "متن\tT", "نوشتن متن روی تصویر\nمتن (T)", 'T'},
}};

// The texts of a tool; null for an id that is not a tool.
const ToolTexts* FindTool(int id);
bool IsTool(int id);
bool IsSelectionTool(int tool);
OptionBar OptionBarFor(int tool);

// The pen bar's size field: the number its text starts with; anything below 1 (a typed 0, a
// minus sign, no digits at all) is 1, and the field then shows the value it stands for.
int PenSizeFromText(std::string_view text);

// The entries of the pen and magic-pen size lists; the magic pen starts at the fifth.
inline constexpr std::array<const char*, 8> kPenSizeEntries{"1", "2", "3", "4", "5", "10", "20", "40"};
inline constexpr int kInitialPenSizeEntry = 0;
inline constexpr int kInitialMagicPenSizeEntry = 4;
inline constexpr int kInitialStampScalePercent = 100;
inline constexpr int kInitialFillTolerance = 0;

}  // namespace nilgo
