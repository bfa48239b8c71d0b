#pragma once
// The coded-map entry window of one design: a paper coded map typed in row by row from the
// numeric keypad. Keypad star starts a row, keypad slash a colour, keypad minus goes to the last
// knot of a run, Enter commits the field it is pressed in. The keypad's keys are taken before
// the fields see them; the main keyboard's star, slash and minus stay ordinary characters.
//
// Every question and warning is asked inside the window: a beep, the text under the fields,
// "(y / esc)" beside it, and a wait in which only Y and Esc count while the main window is
// disabled, so nothing else can change the design meanwhile. Closing the window answers no.
#include <QPointer>
#include <QWidget>
#include <string>

#include "core/codedmap/coded_map_entry.h"
#include "core/model/demo_doc.h"
#include "core/util/prompt.h"

class QEventLoop;
class QLineEdit;
class QPlainTextEdit;

namespace nilgo {

class DialogRunner;

class CDlgInportCode : public QWidget, private Prompt {
  Q_OBJECT
 public:
  // A window of its own (it must stay usable while the main window is disabled), owned by
  // parent, the design's window.
  CDlgInportCode(CDemoDoc& doc, QWidget* parent = nullptr);
  ~CDlgInportCode() override;

  // Who answers the help key.
  void SetDialogs(DialogRunner* dialogs) { dialogs_ = dialogs; }
  // The window disabled while a question waits; the parent's window unless set.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }

  CodedMapEntry& Entry() { return entry_; }
  bool QuestionPending() const { return loop_ != nullptr; }

  QLineEdit* RowField() const { return row_; }
  QLineEdit* PreviousRowField() const { return previousRow_; }
  QLineEdit* ColorField() const { return color_; }
  QLineEdit* PreviousColorField() const { return previousColor_; }
  QLineEdit* KnotFromField() const { return knotFrom_; }
  QLineEdit* KnotToField() const { return knotTo_; }
  QLineEdit* PreviousKnotField() const { return previousKnot_; }
  QPlainTextEdit* QuestionText() const { return question_; }
  QLineEdit* AnswerPrompt() const { return answerPrompt_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The Prompt the core's entry asks through: warnings and questions alike wait for Y or Esc.
  void Message(const std::string& text) override { Ask(text); }
  bool AskOkCancel(const std::string& text) override { return Ask(text); }
  bool AskYesNo(const std::string& text) override { return Ask(text); }
  bool Ask(const std::string& text);
  void Answer(bool yes);

  void BuildLayout();
  // Handles a key before the field; true when it was taken.
  bool TakeKey(QKeyEvent* key);
  void TakeTypedFields();
  void CommitFocusedField();
  void RefreshFields();
  void FocusEmptied(QLineEdit* field);

  CDemoDoc& doc_;
  CodedMapEntry entry_;
  DialogRunner* dialogs_ = nullptr;
  QPointer<QWidget> mainWindow_;
  QEventLoop* loop_ = nullptr;
  bool answer_ = false;
  QLineEdit *row_, *previousRow_, *color_, *previousColor_, *knotFrom_, *knotTo_, *previousKnot_;
  QPlainTextEdit* question_;
  QLineEdit* answerPrompt_;
};

}  // namespace nilgo
