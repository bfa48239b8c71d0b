/*
 * Asks for two row numbers in free text fields and closes on confirm or cancel without checking
 * them. From() and To() parse the fields at the moment they are called, so they are meant to be
 * read after exec() has been accepted.
 */
#include "app/dialogs/select_rows_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/imaging/density_units.h"
#include "core/tools/selection_tool.h"
#include "core/util/button_texts.h"

namespace nilgo {

namespace {

constexpr char kOkText[] = "تاييد";

QString U(const char* text) { return QString::fromUtf8(text); }

// Read as the dimensions boxes read typed numbers, then truncated.
int Truncated(const QLineEdit* field) {
  const double value = ReadNumber(field->text().toStdString());
  // The limit keeps the value inside a 32-bit int, since converting a double outside it is
  // undefined. 12.7 gives 12, -3.9 gives -3, and 3e9 or NaN gives 0.
  return std::isfinite(value) && std::abs(value) < 2e9 ? int(std::trunc(value)) : 0;
}

}  // namespace

CDlgSelectRows::CDlgSelectRows(int designHeight, QWidget* parent) : QDialog(parent) {
  setWindowTitle(U(kRowRangeTitle));
  setLayoutDirection(Qt::RightToLeft);
  auto* form = new QFormLayout(this);
  // The starting values span the whole design, from row 1 to its height.
  from_ = new QLineEdit(QStringLiteral("1"), this);
  to_ = new QLineEdit(QString::number(designHeight), this);
  form->addRow(U(kRowRangeFromLabel), from_);
  form->addRow(U(kRowRangeToLabel), to_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(U(kOkText), QDialogButtonBox::AcceptRole);
  buttons->addButton(U(kCancelButtonText), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

int CDlgSelectRows::From() const { return Truncated(from_); }
int CDlgSelectRows::To() const { return Truncated(to_); }

}  // namespace nilgo
