#pragma once
// The four tool-option bars of the main window: pen, magic pen (the stamp), fill and
// selection. They share one bar of one height, each shown as a page while its tool is the
// current one (an empty page for tools without options), so the design below never moves
// when the tool changes. The values go to the shell context, where the tools read them.
#include <QObject>
#include <array>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QStackedWidget;
class QToolBar;

namespace nilgo {

class ShellContext;
enum class OptionBar;

class OptionBars : public QObject {
  Q_OBJECT
 public:
  OptionBars(QMainWindow* window, ShellContext* context);

  // Shows the options of the tool; the bar itself stays where it is.
  void ShowBarOf(int tool);
  // The one bar that holds the pages.
  QToolBar* Bar() const { return bar_; }
  QWidget* Page(OptionBar which) const;
  // Which options are shown; OptionBar::None for a tool without options.
  OptionBar Shown() const;

  QComboBox* PenSizeField() const { return penSize_; }
  QComboBox* MagicPenSizeField() const { return magicSize_; }
  QLineEdit* StampWidthField() const { return stampWidth_; }
  QLineEdit* StampHeightField() const { return stampHeight_; }
  QLineEdit* StampScaleField() const { return stampScale_; }
  QLineEdit* FillToleranceField() const { return tolerance_; }
  QAction* RectSelectButton() const { return rectButton_; }
  QAction* FreeSelectButton() const { return freeButton_; }
  // The mode button of kSelectionAdd or kSelectionReplace.
  QAction* ModeButton(int id) const;

 signals:
  // Enter or Escape in a field: typing is over and the keys belong to the design again.
  void TypingDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPenBar();
  void BuildMagicPenBar();
  void BuildFillBar();
  void BuildSelectionBar();
  QWidget* NewPage(OptionBar which, const char* title);
  void WatchTyping(QWidget* field);
  void PenSizeEdited(const QString& text, bool finished);
  void StampAnchorEdited();

  ShellContext* context_;
  QToolBar* bar_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::array<QWidget*, 5> pages_{};  // by OptionBar: none, pen, magic pen, fill, selection
  std::array<QString, 5> titles_;
  QComboBox* penSize_ = nullptr;
  QComboBox* magicSize_ = nullptr;
  QLineEdit* stampWidth_ = nullptr;
  QLineEdit* stampHeight_ = nullptr;
  QLineEdit* stampScale_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QAction* rectButton_ = nullptr;
  QAction* freeButton_ = nullptr;
  QAction* addMode_ = nullptr;
  QAction* replaceMode_ = nullptr;
};

}  // namespace nilgo
