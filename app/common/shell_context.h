#pragma once
// What the canvas and the tool windows ask of the program's shell: the current drawing tool,
// the active colour, the values of the option bars and the status bar. The main window owns
// the one instance and hands it to the windows it makes; a window given none (a canvas tested
// on its own) does without.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "core/tools/selection_tool.h"
#include "core/tools/stamp.h"
#include "core/util/prompt.h"

namespace nilgo {

class CDemoDoc;

class ShellContext : public QObject {
  Q_OBJECT
 public:
  explicit ShellContext(QObject* parent = nullptr);
  ~ShellContext() override;

  // --- tools ----------------------------------------------------------------------------
  int CurrentTool() const { return currentTool_; }
  int PreviousTool() const { return previousTool_; }
  // The tool switch: the tool becomes current, the option bars follow and views refresh their
  // cursors (ToolChanged). Ids that are not tools are ignored.
  void SelectTool(int tool);

  // --- active colour (colour value, R in the low byte) -----------------------------------
  uint32_t ActiveColor() const { return activeColor_; }
  void SetActiveColor(uint32_t color);

  // --- option bars ------------------------------------------------------------------------
  int PenSize() const { return penSize_; }
  int StampSize() const { return stamp_.stampSize; }
  double StampScale() const { return stamp_.stampScale; }
  int FillTolerance() const { return fillTolerance_; }
  // 33159 or 33234, the pressed button of the selection bar.
  int SelectionMode() const { return selectionMode_; }
  // The stamp's source anchor shown in the magic-pen bar; rewriting it from the stamp state
  // does not count as the user's change (no StampAnchorEdited).
  void ShowStampAnchor(int x, int y);

  // --- the stamp pen: one state for every design -------------------------------------------
  StampState& Stamp() { return stamp_; }

  // --- what the canvas tools need of the program ----------------------------------------------
  // Messages of the tools; silent until the main window gives its message boxes.
  Prompt& Messages() { return prompt_ ? *prompt_ : silent_; }
  void SetMessages(Prompt* prompt) { prompt_ = prompt; }
  // A click of the text tool places the text tool's text at knot (x, y) of doc.
  using TextPlacer = std::function<bool(CDemoDoc& doc, int x, int y)>;
  void SetTextPlacer(TextPlacer placer) { textPlacer_ = std::move(placer); }
  bool PlaceText(CDemoDoc& doc, int x, int y) { return textPlacer_ && textPlacer_(doc, x, y); }
  // The knots the text tool's lettering covers, for the frame that shows where a click puts it.
  void SetTextKnots(int width, int height) { textWidth_ = width, textHeight_ = height; }
  int TextWidth() const { return textWidth_; }
  int TextHeight() const { return textHeight_; }

  // --- status bar -------------------------------------------------------------------------
  // The knot read-out of the current tool for knot (x, y) of doc.
  void ShowKnotReadout(const CDemoDoc& doc, int x, int y);
  // Size, type and the time of the last load or save of doc.
  void ShowDesignStatus(const CDemoDoc& doc, double seconds);
  // Progress of a long operation, "%d %%" in the time pane.
  void ShowProgress(int percent);
  void ShowMessage(const QString& text);

  // --- for the main window ------------------------------------------------------------------
  struct StatusSink {
    std::function<void(const CDemoDoc&, int, int)> readout;
    std::function<void(const CDemoDoc&, double)> designStatus;
    std::function<void(int)> progress;
    std::function<void(const QString&)> message;
  };
  void SetStatusSink(StatusSink sink) { sink_ = std::move(sink); }
  void SetPenSize(int size);
  void SetStampSize(int size);
  void SetStampScalePercent(int percent);
  void SetFillTolerance(int tolerance);
  void SetSelectionMode(int mode);
  void EditStampAnchor(int x, int y);  // the user typed into ":عرض" or ":ارتفاع"
  int StampAnchorX() const { return stamp_.stampSourceAnchor.x; }
  int StampAnchorY() const { return stamp_.stampSourceAnchor.y; }

 signals:
  void ToolChanged(int tool);
  void ActiveColorChanged(uint32_t color);
  void PenSizeChanged(int size);
  void StampSizeChanged(int size);
  void StampScaleChanged(double scale);
  void StampAnchorEdited(int x, int y);
  // For the magic-pen bar: show these values without treating them as an edit.
  void StampAnchorShown(int x, int y);

 private:
  int currentTool_;
  int previousTool_;
  uint32_t activeColor_ = 0xFFFFFFu;
  int penSize_ = 1;
  int stampScalePercent_ = 100;
  int fillTolerance_ = 0;
  int selectionMode_ = kSelectionReplace;
  StampState stamp_;
  Prompt* prompt_ = nullptr;
  SilentPrompt silent_;
  TextPlacer textPlacer_;
  int textWidth_ = 0, textHeight_ = 0;
  StatusSink sink_;
};

}  // namespace nilgo
