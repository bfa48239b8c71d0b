/*
 * Keeps the tool, colour and option-bar values that the windows share, and announces changes by
 * signal. The setters for colour, pen size, stamp size and scale return early on an unchanged
 * value, so a control that writes back what it was just told starts no loop. Status calls go to
 * the callbacks in sink_ and are dropped while a callback is empty.
 */
#include "app/common/shell_context.h"

#include "core/tools/tool_ids.h"

namespace nilgo {

ShellContext::ShellContext(QObject* parent)
    : QObject(parent), currentTool_(kInitialTool), previousTool_(kInitialTool) {}

ShellContext::~ShellContext() = default;

void ShellContext::SelectTool(int tool) {
  if (!IsTool(tool)) return;
  // Choosing the current tool again is not skipped: both fields then hold the same id and
  // ToolChanged is still emitted.
  previousTool_ = currentTool_;
  currentTool_ = tool;
  // The stamp chosen anew starts afresh: its next stroke sets a new target anchor.
  if (tool == kToolStampPen) stamp_.Deactivate();
  emit ToolChanged(tool);
}

void ShellContext::SetActiveColor(uint32_t color) {
  // Masked before the comparison, so 0x010000FF counts as the same colour as 0x0000FF.
  color &= 0xFFFFFFu;
  if (color == activeColor_) return;
  activeColor_ = color;
  emit ActiveColorChanged(color);
}

void ShellContext::ShowStampAnchor(int x, int y) {
  stamp_.stampSourceAnchor = {x, y};
  emit StampAnchorShown(x, y);
}

void ShellContext::ShowKnotReadout(const CDemoDoc& doc, int x, int y) {
  if (sink_.readout) sink_.readout(doc, x, y);
}

void ShellContext::ShowDesignStatus(const CDemoDoc& doc, double seconds) {
  if (sink_.designStatus) sink_.designStatus(doc, seconds);
}

void ShellContext::ShowProgress(int percent) {
  if (sink_.progress) sink_.progress(percent);
}

void ShellContext::ShowMessage(const QString& text) {
  if (sink_.message) sink_.message(text);
}

void ShellContext::SetPenSize(int size) {
  if (size == penSize_) return;
  penSize_ = size;
  emit PenSizeChanged(size);
}

void ShellContext::SetStampSize(int size) {
  if (size == stamp_.stampSize) return;
  stamp_.stampSize = size;
  emit StampSizeChanged(size);
}

void ShellContext::SetStampScalePercent(int percent) {
  if (percent == stampScalePercent_) return;
  stampScalePercent_ = percent;
  // 150 percent is stored as a scale of 1.5; the whole percent is kept for the comparison above.
  stamp_.stampScale = percent / 100.0;
  emit StampScaleChanged(StampScale());
}

void ShellContext::SetFillTolerance(int tolerance) { fillTolerance_ = tolerance; }

void ShellContext::SetSelectionMode(int mode) { selectionMode_ = mode; }

void ShellContext::EditStampAnchor(int x, int y) {
  stamp_.stampSourceAnchor = {x, y};
  emit StampAnchorEdited(x, y);
}

}  // namespace nilgo
