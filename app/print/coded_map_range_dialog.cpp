/*
 * Lets the user edit the row and knot range of a coded map. The boxes are filled once from the
 * model, which is built from the document, and typing changes only the boxes. The model receives
 * the numbers in accept(), which then lets it validate them and closes the dialog only on success.
 */
#include "app/print/coded_map_range_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/common/dialog_runner.h"
#include "core/print/print_texts.h"
#include "core/tools/selection_tool.h"
#include "core/util/prompt.h"

namespace nilgo {
namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

QLineEdit* NumberEdit(int value, QWidget* parent) {
  auto* edit = new QLineEdit(QString::number(value), parent);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(90);
  return edit;
}

// A box that holds no whole number reads as 0, which is below every bound and so refused.
int ReadNumber(const QLineEdit* edit) {
  bool ok = false;
  // The conversion also fails for numbers too large for an int: "12a" and "99999999999" both give
  // 0, while " 12 " gives 12.
  const int value = edit->text().trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

CDlgCodingSettingWindow::CDlgCodingSettingWindow(const CDemoDoc& doc, Prompt& prompt, DialogRunner& dialogs,
                                     QWidget* parent)
    : QDialog(parent), model_(doc), prompt_(prompt) {
  setWindowTitle(Text(kRowRangeTitle));
  setLayoutDirection(Qt::RightToLeft);
  fromRow_ = NumberEdit(model_.fromRow, this);
  toRow_ = NumberEdit(model_.toRow, this);
  fromKnot_ = NumberEdit(model_.fromKnot, this);
  toKnot_ = NumberEdit(model_.toKnot, this);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(Text(kRowRangeFromLabel), this), 0, 0);
  grid->addWidget(fromRow_, 0, 1);
  grid->addWidget(new QLabel(Text(kRowRangeToLabel), this), 0, 2);
  grid->addWidget(toRow_, 0, 3);
  grid->addWidget(new QLabel(Text(kFromKnotLabel), this), 1, 0);
  grid->addWidget(fromKnot_, 1, 1);
  grid->addWidget(new QLabel(Text(kRowRangeToLabel), this), 1, 2);
  grid->addWidget(toKnot_, 1, 3);

  information_ = new QPlainTextEdit(QString::fromStdString(model_.InformationText()), this);
  information_->setReadOnly(true);
  information_->setMaximumHeight(90);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // F1 opens the dialog's own help page.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [runner = &dialogs] { runner->Help(QString::fromUtf8(kRangeHelpTopic)); });
  // OK goes through the override below, so it cannot close the dialog without validation.
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCodingSettingWindow::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgCodingSettingWindow::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(information_);
  layout->addWidget(buttons);
}

void CDlgCodingSettingWindow::accept() {
  // All four values are stored before the check because Validate works on the model, not on the
  // boxes. After a refusal the model therefore no longer holds its starting values, and Range() is
  // meant to be read once the dialog has been accepted.
  model_.fromRow = ReadNumber(fromRow_);
  model_.toRow = ReadNumber(toRow_);
  model_.fromKnot = ReadNumber(fromKnot_);
  model_.toKnot = ReadNumber(toKnot_);
  if (!model_.Validate(prompt_)) return;
  // Reached only after validation, so an Accepted result means that the model agreed to the range.
  QDialog::accept();
}

}  // namespace nilgo
