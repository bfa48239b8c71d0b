#pragma once
// The four tool-option bars of the main window: pen, magic pen (the stamp), fill and
// selection. Each shows the options of one drawing tool and is visible only while its tool is
// the current one. The values go to the shell context, where the tools read them.
#include <QObject>
#include <array>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QToolBar;

namespace nilgo {

class ShellContext;
enum class OptionBar;

class OptionBars : public QObject {
  Q_OBJECT
 public:
  OptionBars(QMainWindow* window, ShellContext* context);

  // Shows the bar of the tool (docked at the top) and hides the other three.
  void ShowBarOf(int tool);
  QToolBar* Bar(OptionBar which) const;
  // The tool bar that is shown, or null.
  QToolBar* VisibleBar() const;

  QComboBox* PenSizeField() const { return penSize_; }
  QComboBox* MagicPenSizeField() const { return magicSize_; }
  QLineEdit* StampWidthField() const { return stampWidth_; }
  QLineEdit* StampHeightField() const { return stampHeight_; }
  QLineEdit* StampScaleField() const { return stampScale_; }
  QLineEdit* FillToleranceField() const { return tolerance_; }
  QAction* RectSelectButton() const { return rectButton_; }
  QAction* FreeSelectButton() const { return freeButton_; }
  QAction* ModeButton(int id) const;

 private:
  void BuildPenBar(QMainWindow* window);
  void BuildMagicPenBar(QMainWindow* window);
  void BuildFillBar(QMainWindow* window);
  void BuildSelectionBar(QMainWindow* window);
  QToolBar* NewBar(QMainWindow* window, const char* title, const char* objectName);
  void PenSizeEdited(const QString& text, bool finished);
  void StampAnchorEdited();

  ShellContext* context_;
  std::array<QToolBar*, 4> bars_{};  // pen, magic pen, fill, selection
  QMainWindow* window_;
  QComboBox* penSize_ = nullptr;
  QComboBox* magicSize_ = nullptr;
  QLineEdit* stampWidth_ = nullptr;
  QLineEdit* stampHeight_ = nullptr;
  QLineEdit* stampScale_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QAction* rectButton_ = nullptr;
  QAction* freeButton_ = nullptr;
  QAction* modeA_ = nullptr;
  QAction* modeB_ = nullptr;
};

}  // namespace nilgo
