/*
 * Builds a small right-to-left modal form with a file path and a number, and hands both back as
 * typed text. The caller passes in the starting values, runs the dialog and reads Path and PerLine
 * after it is accepted. Nothing is checked or written here: ExportCheckered turns the number text
 * into a usable count and starts the export.
 */
#include "app/device/checkered_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/device/device_texts.h"

namespace nilgo {

CDlgCheckered::CDlgCheckered(const QString& path, int perLine, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckeredDialog"));
  setWindowTitle(QString::fromUtf8(kCheckeredDialogTitle));
  setLayoutDirection(Qt::RightToLeft);
  path_ = new QLineEdit(path, this);
  path_->setObjectName(QStringLiteral("path"));
  // A file path reads left to right even inside the right-to-left dialog.
  path_->setLayoutDirection(Qt::LeftToRight);
  path_->setMinimumWidth(320);
  auto* browse = new QPushButton(QString::fromUtf8(kOutputFileButton), this);
  connect(browse, &QPushButton::clicked, this, [this] {
    // A cancelled chooser returns an empty string, and the path already in the field then stays.
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), path_->text());
    if (!chosen.isEmpty()) path_->setText(chosen);
  });
  perLine_ = new QLineEdit(QString::number(perLine), this);
  perLine_->setObjectName(QStringLiteral("perLine"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8(kKnotsPerLineLabel), perLine_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The dialog keeps its plain English buttons, as the workshops know it.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

QString CDlgCheckered::Path() const { return path_->text(); }
// The raw text, which may be empty or not a number; ExportCheckered passes it through KnotsPerLine
// together with the image width.
QString CDlgCheckered::PerLine() const { return perLine_->text(); }

}  // namespace nilgo
