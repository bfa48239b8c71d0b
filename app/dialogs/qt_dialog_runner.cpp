/*
 * Puts up a modal Qt or program dialog for each request and reduces the outcome to a plain value,
 * so callers never handle dialog objects. A cancelled dialog comes back as nullopt or false, and
 * the question box maps its buttons to a PromptAnswer. Dialogs built here live on the stack: their
 * fields are read after exec() returns and before they go out of scope. Help topics raised inside
 * the picture design and clean-up dialogs come back through Help, which passes them to the
 * showHelp_ callback.
 */
#include "app/dialogs/qt_dialog_runner.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>

#include "app/device/checkered_dialog.h"
#include "app/device/package_dialog.h"
#include "app/dialogs/cleanup_dialog.h"
#include "app/dialogs/picture_design_dialog.h"
#include "app/dialogs/select_rows_dialog.h"
#include "app/dialogs/text_dialog.h"

namespace nilgo {

void QtDialogRunner::Message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

// Starts from a Yes/No box, then replaces both buttons for kOkCancel or adds Cancel for
// kYesNoCancel. The affirmative button is the default, so Enter confirms.
PromptAnswer QtDialogRunner::Ask(QWidget* parent, const QString& text, PromptButtons buttons) {
  QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
  QMessageBox::StandardButton first = QMessageBox::Yes;
  if (buttons == PromptButtons::kOkCancel) {
    shown = QMessageBox::Ok | QMessageBox::Cancel;
    first = QMessageBox::Ok;
  } else if (buttons == PromptButtons::kYesNoCancel) {
    shown |= QMessageBox::Cancel;
  }
  const QMessageBox::StandardButton chosen =
      QMessageBox::question(parent, QApplication::applicationDisplayName(), text, shown, first);
  // Yes and OK are one answer to the caller. What is neither these nor No counts as kCancel,
  // including Escape in a box that has a Cancel button.
  if (chosen == QMessageBox::Yes || chosen == QMessageBox::Ok) return PromptAnswer::kYes;
  if (chosen == QMessageBox::No) return PromptAnswer::kNo;
  return PromptAnswer::kCancel;
}

std::optional<TextRecord> QtDialogRunner::TextDialog(QWidget* parent, const TextRecord& initial) {
  return RunTextDialog(parent, initial);
}

std::optional<PictureDesign> QtDialogRunner::PictureDesignDialog(QWidget* parent,
                                                                const DesignImage& picture,
                                                                const PictureDesignSetup& setup) {
  // setup is const, so the help callback goes into a copy and replaces one the caller may have
  // set. The lambda holds this and must not be called after the runner is gone.
  PictureDesignSetup withHelp = setup;
  withHelp.help = [this](const QString& topic) { Help(topic); };
  return RunPictureDesignDialog(parent, picture, withHelp);
}

std::optional<int> QtDialogRunner::CleanUpDialog(QWidget* parent, const DesignImage& design,
                                                 const WeavingRates& rates) {
  return RunCleanUpDialog(parent, design, rates, [this](const QString& topic) { Help(topic); });
}

std::optional<QString> QtDialogRunner::OpenFileName(QWidget* parent, const QString& title,
                                              const QString& filter) {
  const QString chosen = QFileDialog::getOpenFileName(parent, title, QString(), filter);
  // Qt returns a null string when the user cancels, which isEmpty() also catches.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<RowRange> QtDialogRunner::RowRangeDialog(QWidget* parent, int designHeight) {
  CDlgSelectRows dialog(designHeight, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return RowRange{dialog.From(), dialog.To()};
}

bool QtDialogRunner::PrintDialog(QWidget* parent, QPrinter& printer, int pageCount) {
  // The dialog works on the caller's printer, so accepted choices are found there; only the
  // confirmation is returned.
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, pageCount);
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogRunner::PageSetupDialog(QWidget* parent, QPrinter& printer) {
  QPageSetupDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<uint32_t> QtDialogRunner::ColorDialog(QWidget* parent, uint32_t initial) {
  // Colours are packed with red in the lowest byte, then green, then blue. For example 0x0000FF80
  // opens as red 128, green 255, blue 0, and choosing that colour gives 0xFF80 again. Bits 24 to
  // 31 are ignored on the way in and are zero in the result.
  const QColor chosen = QColorDialog::getColor(
      QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)), parent);
  if (!chosen.isValid()) return std::nullopt;
  return uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16;
}

void QtDialogRunner::Help(const QString& topic) {
  // Calling an empty std::function would throw, so a runner built without a callback ignores help
  // requests.
  if (showHelp_) showHelp_(topic);
}

std::optional<QString> QtDialogRunner::SaveFileName(QWidget* parent, const QString& title,
                                                    const QString& proposed,
                                                    const QString& filter) {
  const QString chosen = QFileDialog::getSaveFileName(parent, title, proposed, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> QtDialogRunner::PackageDialog(QWidget* parent, const QString& folder,
                                                     const QString& information) {
  CDlgSaveSecure dialog(folder, information, this, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Folder();
}

std::optional<CheckeredChoice> QtDialogRunner::CheckeredDialog(QWidget* parent,
                                                               const QString& path, int perLine) {
  CDlgCheckered dialog(path, perLine, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Both values are read back from the dialog, not from the arguments, so the user's changes reach
  // the caller.
  return CheckeredChoice{dialog.Path(), dialog.PerLine()};
}

}  // namespace nilgo
