#pragma once
// The texts of the coded-map entry window and its command, exactly as the program shows them.
namespace nilgo {

inline constexpr char kEntryWindowTitle[] = "ورود نقشه کدبندي";
inline constexpr char kEntryCommandText[] = "نقشه کدبندي در برنامه";
inline constexpr char kEntryMenu[] = "ورودي نقشه";
inline constexpr char kEntryPreviousColumn[] = "قبلي";
inline constexpr char kEntryAnswerPrompt[] = "(y / esc)";
inline constexpr char kEntryHelpTopic[] = "049.htm";

}  // namespace nilgo
