#include "app/codedmap/coded_map_entry_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include "app/codedmap/coded_map_texts.h"
#include "app/dialogs/dialog_runner.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

// The number a field shows, in ASCII, Persian or Arabic-Indic digits; an empty field counts as 0.
int TypedNumber(const QLineEdit* field) {
  bool ok = false;
  const int value =
      QString::fromStdString(AsciiDigits(field->text().trimmed().toStdString())).toInt(&ok);
  return ok ? value : 0;
}

bool FromKeypad(const QKeyEvent* key) { return key->modifiers() & Qt::KeypadModifier; }

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// Y answers yes on any keyboard layout: the key's letter, or the letter that key gives on a
// Persian keyboard.
bool IsYes(const QKeyEvent* key) {
  return key->key() == Qt::Key_Y || key->text() == QStringLiteral("y") ||
         key->text() == QStringLiteral("Y") || key->text() == QString::fromUtf8("غ");
}

// The keys the window takes before its fields: the keypad's star, slash and minus, Enter, and
// the answer keys.
bool IsEntryKey(const QKeyEvent* key) {
  const int k = key->key();
  return (FromKeypad(key) && (k == Qt::Key_Asterisk || k == Qt::Key_Slash || k == Qt::Key_Minus)) ||
         IsEnter(key) || IsYes(key) || k == Qt::Key_Escape;
}

QLineEdit* NumberField(QWidget* parent, bool editable) {
  auto* field = new QLineEdit(parent);
  field->setAlignment(Qt::AlignCenter);
  field->setMaxLength(9);
  QFont font = field->font();
  font.setPointSize(16);
  font.setBold(true);
  field->setFont(font);
  field->setMinimumWidth(90);
  if (editable) {
    // Whole numbers only, in the digits of either keyboard: the field refuses anything else as
    // it is typed.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QString::fromUtf8("[0-9\u06F0-\u06F9\u0660-\u0669]*")), field));
  } else {
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
  }
  return field;
}

}  // namespace

CDlgInportCode::CDlgInportCode(CDemoDoc& doc, QWidget* parent)
    : QWidget(parent, Qt::Tool), doc_(doc) {
  setObjectName(QStringLiteral("CodedMapEntry"));
  setWindowTitle(QString::fromUtf8(kEntryWindowTitle));
  setLayoutDirection(Qt::RightToLeft);
  BuildLayout();
  for (QLineEdit* field : {row_, color_, knotFrom_, knotTo_}) field->installEventFilter(this);
  RefreshFields();
}

CDlgInportCode::~CDlgInportCode() {
  if (loop_) Answer(false);
}

void CDlgInportCode::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  auto label = [this](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  auto mark = [this](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    QFont font = l->font();
    font.setPointSize(16);
    font.setBold(true);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  row_ = NumberField(this, true);
  previousRow_ = NumberField(this, false);
  color_ = NumberField(this, true);
  previousColor_ = NumberField(this, false);
  knotFrom_ = NumberField(this, true);
  knotTo_ = NumberField(this, true);
  previousKnot_ = NumberField(this, false);
  // Right to left: the labels, then the new value with its mark, then the previous one; the
  // knot row has its run "from - to".
  grid->addWidget(label(kEntryNewColumn), 0, 1, 1, 3);
  grid->addWidget(label(kEntryPreviousColumn), 0, 4);
  grid->addWidget(label(kEntryRowLabel), 1, 0);
  grid->addWidget(mark("*"), 1, 1);
  grid->addWidget(row_, 1, 2, 1, 2);
  grid->addWidget(previousRow_, 1, 4);
  grid->addWidget(label(kEntryColorLabel), 2, 0);
  grid->addWidget(mark("/"), 2, 1);
  grid->addWidget(color_, 2, 2, 1, 2);
  grid->addWidget(previousColor_, 2, 4);
  grid->addWidget(label(kEntryKnotLabel), 3, 0);
  grid->addWidget(knotFrom_, 3, 1, 1, 1);
  grid->addWidget(mark("-"), 3, 2);
  grid->addWidget(knotTo_, 3, 3);
  grid->addWidget(previousKnot_, 3, 4);
  question_ = new QPlainTextEdit(this);
  question_->setReadOnly(true);
  question_->setFocusPolicy(Qt::NoFocus);
  // Persian text reads from the right edge of the line.
  QTextOption option = question_->document()->defaultTextOption();
  option.setTextDirection(Qt::RightToLeft);
  option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  question_->document()->setDefaultTextOption(option);
  question_->setFixedHeight(question_->fontMetrics().lineSpacing() * 3 + 12);
  outer->addWidget(question_);
  answerPrompt_ = new QLineEdit(this);
  answerPrompt_->setReadOnly(true);
  answerPrompt_->setFocusPolicy(Qt::NoFocus);
  answerPrompt_->setAlignment(Qt::AlignCenter);
  answerPrompt_->setMaximumWidth(100);
  outer->addWidget(answerPrompt_, 0, Qt::AlignHCenter);
  setTabOrder(row_, color_);
  setTabOrder(color_, knotFrom_);
  setTabOrder(knotFrom_, knotTo_);
}

void CDlgInportCode::RefreshFields() {
  const auto show = [](QLineEdit* field, int value) { field->setText(QString::number(value)); };
  show(row_, entry_.row);
  show(previousRow_, entry_.previousRow);
  show(color_, entry_.color);
  show(previousColor_, entry_.previousColor);
  show(knotFrom_, entry_.knotFrom);
  show(knotTo_, entry_.knotTo);
  show(previousKnot_, entry_.previousKnot);
}

void CDlgInportCode::FocusEmptied(QLineEdit* field) {
  field->clear();
  field->setFocus(Qt::OtherFocusReason);
}

void CDlgInportCode::TakeTypedFields() {
  entry_.row = TypedNumber(row_);
  entry_.color = TypedNumber(color_);
  entry_.knotFrom = TypedNumber(knotFrom_);
  entry_.knotTo = TypedNumber(knotTo_);
}

void CDlgInportCode::CommitFocusedField() {
  QWidget* focus = focusWidget();
  TakeTypedFields();
  if (focus == row_) {
    entry_.CommitRow(doc_, *this);
  } else if (focus == color_) {
    entry_.CommitColor(doc_, *this);
  } else if (focus == knotFrom_ || focus == knotTo_) {
    entry_.EnterKnots(doc_, *this, EntryRecordPath(doc_));
  }
  RefreshFields();
  FocusEmptied(knotFrom_);
  knotTo_->setText(QStringLiteral("0"));
}

bool CDlgInportCode::TakeKey(QKeyEvent* key) {
  if (loop_) {
    // A question waits: only its two answers count.
    if (IsYes(key)) Answer(true);
    else if (key->key() == Qt::Key_Escape) Answer(false);
    return true;
  }
  const int k = key->key();
  if (FromKeypad(key) && k == Qt::Key_Asterisk) {
    TakeTypedFields();
    entry_.NewRow();
    RefreshFields();
    FocusEmptied(row_);
  } else if (FromKeypad(key) && k == Qt::Key_Slash) {
    TakeTypedFields();
    entry_.NewColor();
    RefreshFields();
    FocusEmptied(color_);
  } else if (FromKeypad(key) && k == Qt::Key_Minus) {
    FocusEmptied(knotTo_);
  } else if (IsEnter(key)) {
    CommitFocusedField();
  } else if (!(IsYes(key) || k == Qt::Key_Escape)) {
    return false;
  }
  return true;
}

bool CDlgInportCode::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The entry's keys belong to the window, never to a shortcut of the main window (its
    // keypad star opens this very window).
    if (IsEntryKey(static_cast<QKeyEvent*>(event)) || loop_) {
      event->accept();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    if (TakeKey(static_cast<QKeyEvent*>(event))) return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool CDlgInportCode::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && loop_) {
    event->accept();
    return true;
  }
  return ClaimHelpKey(event) || QWidget::event(event);
}

void CDlgInportCode::keyPressEvent(QKeyEvent* event) {
  if (!loop_ && event->key() == Qt::Key_F1) {
    if (dialogs_) dialogs_->Help(QString::fromUtf8(kEntryHelpTopic));
    return;
  }
  if (TakeKey(event)) return;
  QWidget::keyPressEvent(event);
}

void CDlgInportCode::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  entry_.Resume(ReadEntryPosition(EntryRecordPath(doc_)));
  RefreshFields();
  knotFrom_->setFocus(Qt::OtherFocusReason);
  knotFrom_->selectAll();
}

void CDlgInportCode::closeEvent(QCloseEvent* event) {
  // The window only hides; its entry state lives as long as the design.
  if (loop_) Answer(false);
  QWidget::closeEvent(event);
}

bool CDlgInportCode::Ask(const std::string& text) {
  if (loop_) return false;  // one question at a time; a second could never be answered
  QApplication::beep();
  QWidget* main = mainWindow_ ? mainWindow_.data() : (parentWidget() ? parentWidget()->window() : nullptr);
  if (main == this) main = nullptr;
  const QPointer<QWidget> focus = focusWidget();
  if (main) main->setEnabled(false);
  // Disabling the main window disables its child windows too, and takes their focus; this one
  // must take the answer.
  setEnabled(true);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  question_->setPlainText(QString::fromStdString(text));
  answerPrompt_->setText(QString::fromUtf8(kEntryAnswerPrompt));
  QEventLoop loop;
  loop_ = &loop;
  answer_ = false;
  loop.exec();
  if (main) main->setEnabled(true);
  question_->clear();
  answerPrompt_->clear();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  return answer_;
}

void CDlgInportCode::Answer(bool yes) {
  if (!loop_) return;
  answer_ = yes;
  QEventLoop* loop = loop_;
  loop_ = nullptr;
  loop->exit(0);
}

}  // namespace nilgo
