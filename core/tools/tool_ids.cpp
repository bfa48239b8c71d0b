/*
 * Looks a tool id up in kTools, sorts tools into option bars and reads a pen size from typed text.
 */
#include "core/tools/tool_ids.h"

#include <cctype>

namespace nilgo {

const ToolTexts* FindTool(int id) {
  for (const ToolTexts& tool : kTools)
    if (tool.id == id) return &tool;
  return nullptr;
}

bool IsTool(int id) { return FindTool(id) != nullptr; }

bool IsSelectionTool(int tool) { return tool == kToolFreeSelect || tool == kToolRectSelect; }

OptionBar OptionBarFor(int tool) {
  switch (tool) {
    case kToolPen:
      return OptionBar::Pen;
    case kToolStampPen:
      return OptionBar::MagicPen;
    case kToolFill:
      return OptionBar::Fill;
    case kToolFreeSelect:
    case kToolRectSelect:
      return OptionBar::Selection;
    default:
      return OptionBar::None;
  }
}

int PenSizeFromText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long value = 0;
  // The cast is needed because isdigit is undefined for a negative char, which non-ASCII text can
  // hold.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value ends at 1000009 at most, which still fits an int.
    if (value > 100000) break;  // a pen wider than any loom; stop before the number overflows
  }
  return value < 1 ? 1 : static_cast<int>(value);
}

}  // namespace nilgo
