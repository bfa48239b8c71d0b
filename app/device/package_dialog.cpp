/*
 * Asks for a destination folder and shows a ready-made information text under it. The folder can
 * be typed or picked with the browser button, and both ways end in the same line edit, which
 * Folder reads once the dialog is accepted. F1 is taken by the dialog itself and passed to the
 * help runner it was given.
 */
#include "app/device/package_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/device/device_texts.h"
#include "app/common/dialog_runner.h"
#include "core/device/audio_package.h"
#include "core/util/button_texts.h"

namespace nilgo {

CDlgSaveSecure::CDlgSaveSecure(const QString& folder, const QString& information,
                               DialogRunner* help, QWidget* parent)
    : QDialog(parent), help_(help) {
  setObjectName(QStringLiteral("SaveSecureDialog"));
  setWindowTitle(QString::fromUtf8(kPackageDialogTitle));
  setLayoutDirection(Qt::RightToLeft);
  auto* group = new QGroupBox(QString::fromUtf8(kSaveGroupTitle), this);
  folder_ = new QLineEdit(folder, group);
  folder_->setObjectName(QStringLiteral("folder"));
  folder_->setLayoutDirection(Qt::LeftToRight);
  folder_->setMinimumWidth(320);
  auto* change = new QPushButton(QString::fromUtf8(kChangeFolderText), group);
  change->setObjectName(QStringLiteral("change"));
  connect(change, &QPushButton::clicked, this, &CDlgSaveSecure::ChangeFolder);
  auto* row = new QHBoxLayout(group);
  row->addWidget(folder_, 1);
  row->addWidget(change);
  information_ = new QLabel(information, this);
  information_->setObjectName(QStringLiteral("information"));
  information_->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  // The buttons carry their own texts, so it is the role that ties each to accepted or rejected
  // below.
  buttons->addButton(QString::fromUtf8(kOkButtonText), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8(kCancelButtonText), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(information_);
  layout->addWidget(buttons);
}

// The text as it stands in the field; a typed folder is not checked for existence here.
QString CDlgSaveSecure::Folder() const { return folder_->text(); }

// The browser opens at the folder now in the field. Cancelling gives an empty string, which must
// not wipe out that folder.
void CDlgSaveSecure::ChangeFolder() {
  const QString chosen = QFileDialog::getExistingDirectory(
      this, QString::fromUtf8(kPackageFolderBrowserTitle), folder_->text(),
      QFileDialog::ShowDirsOnly);
  if (!chosen.isEmpty()) folder_->setText(chosen);
}

// ClaimHelpKey sees each event first; when it returns true the base class is not asked and the
// event counts as handled.
bool CDlgSaveSecure::event(QEvent* event) { return ClaimHelpKey(event) || QDialog::event(event); }

void CDlgSaveSecure::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // Without a help runner F1 does nothing, but it is still consumed and does not reach QDialog.
    // Other keys go on to the base class, which closes the dialog on Escape.
    if (help_) help_->Help(QString::fromUtf8(kSaveSecureHelpTopic));
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace nilgo
