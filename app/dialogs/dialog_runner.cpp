/*
 * Puts the program's questions on screen, through Qt's stock dialogs or the program's own, and
 * turns each outcome into a plain value. A cancelled dialog comes back as an empty optional or as
 * false, so callers never see Qt's result codes. The two button questions differ: Ask has an
 * answer of its own for cancelling, and Choose falls back to the last index. The runner keeps no
 * state between calls but the help handler, which Help calls and which the picture and clean-up
 * dialogs reach through a callback to Help.
 */
#include "app/dialogs/dialog_runner.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

#include "app/device/checkered_dialog.h"
#include "app/device/package_dialog.h"
#include "app/dialogs/cleanup_dialog.h"
#include "app/dialogs/picture_design_dialog.h"
#include "app/dialogs/select_rows_dialog.h"
#include "app/dialogs/text_dialog.h"

namespace nilgo {

bool ClaimHelpKey(QEvent* event) {
  // The type is tested first because the cast to QKeyEvent holds for key events alone.
  if (event->type() != QEvent::ShortcutOverride ||
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
    return false;
  // Qt offers a key as ShortcutOverride before it matches shortcuts; accepting it here makes the
  // key arrive as an ordinary key press instead.
  event->accept();
  return true;
}

void QtDialogRunner::Message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

PromptAnswer QtDialogRunner::Ask(QWidget* parent, const QString& text, PromptButtons buttons) {
  // Yes/No is the starting set, and the other two kinds change it. Enter takes the affirmative
  // button in all three.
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
  // OK and Yes both count as kYes. Closing a Yes/No box gives No, its escape button, so kCancel
  // comes from the two kinds that show Cancel.
  if (chosen == QMessageBox::Yes || chosen == QMessageBox::Ok) return PromptAnswer::kYes;
  if (chosen == QMessageBox::No) return PromptAnswer::kNo;
  return PromptAnswer::kCancel;
}

int QtDialogRunner::Choose(QWidget* parent, const QString& text, const QStringList& answers) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                  QMessageBox::NoButton, parent);
  // Kept in the order of answers, because the platform may lay the buttons out differently and the
  // result must index answers.
  QList<QAbstractButton*> buttons;
  for (int i = 0; i < answers.size(); ++i) {
    const bool last = i == answers.size() - 1;
    buttons << box.addButton(answers[i], last ? QMessageBox::RejectRole
                                              : QMessageBox::AcceptRole);
  }
  // With no answers nothing is shown and -1 is returned; front() and back() below need a non-empty
  // list.
  if (buttons.isEmpty()) return -1;
  box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
  box.setEscapeButton(buttons.back());
  box.exec();
  const int chosen = int(buttons.indexOf(box.clickedButton()));
  // A click that matches no listed button counts as the last answer: with three answers the result
  // is 2.
  return chosen < 0 ? int(buttons.size()) - 1 : chosen;
}

std::optional<TextRecord> QtDialogRunner::TextDialog(QWidget* parent, const TextRecord& initial) {
  return RunTextDialog(parent, initial);
}

std::optional<PictureDesign> QtDialogRunner::PictureDesignDialog(QWidget* parent,
                                                                const DesignImage& picture,
                                                                const PictureDesignSetup& setup) {
  // setup is const, so the help callback goes into a copy, replacing one the caller may have set.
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
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<RowRange> QtDialogRunner::RowRangeDialog(QWidget* parent, int designHeight) {
  CDlgSelectRows dialog(designHeight, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return RowRange{dialog.From(), dialog.To()};
}

bool QtDialogRunner::PrintDialog(QWidget* parent, QPrinter& printer, int pageCount) {
  QPrintDialog dialog(&printer, parent);
  // Limits the page range the user can enter to the job's own pages, counted from 1.
  dialog.setMinMax(1, pageCount);
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogRunner::PageSetupDialog(QWidget* parent, QPrinter& printer) {
  QPageSetupDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<uint32_t> QtDialogRunner::ColorDialog(QWidget* parent, uint32_t initial) {
  // Red sits in the lowest byte: 0x00336699 opens as red 0x99, green 0x66, blue 0x33, and the
  // return packs it the same way. The top byte is ignored on the way in and zero on the way out.
  const QColor chosen = QColorDialog::getColor(
      QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)), parent);
  if (!chosen.isValid()) return std::nullopt;
  return uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16;
}

void QtDialogRunner::Help(const QString& topic) {
  // Calling an empty std::function would throw, so without a handler help does nothing.
  if (showHelp_) showHelp_(topic);
}

std::optional<QString> QtDialogRunner::SaveFileName(QWidget* parent, const QString& title,
                                                    const QString& proposed,
                                                    const QString& filter) {
  QFileDialog dialog(parent, title);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // filter is in Qt's form, rows joined by ";;", each with its patterns in brackets at the end.
  const QStringList filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  dialog.setNameFilters(filters);
  // The row of the proposed file's type is chosen (the narrowest row naming its extension),
  // and a name typed without an extension gets that one.
  const QString suffix = QFileInfo(proposed).suffix().toLower();
  if (!suffix.isEmpty()) {
    dialog.setDefaultSuffix(suffix);
    const QString pattern = QStringLiteral("*.") + suffix;
    // -1 means no row has matched yet. For "plan.bmp", a row "(*.bmp *.jpg)" sets 2 and a later
    // "(*.bmp)" replaces it with 1; of two equally narrow rows the earlier stays.
    qsizetype narrowest = -1;
    for (const QString& row : filters) {
      // Taking the text after the last "(" lets a row's description contain brackets itself.
      const QStringList patterns =
          row.section(QLatin1Char('('), -1).remove(QLatin1Char(')')).split(QLatin1Char(' '),
                                                                          Qt::SkipEmptyParts);
      if (patterns.contains(pattern, Qt::CaseInsensitive) &&
          (narrowest < 0 || patterns.size() < narrowest)) {
        narrowest = patterns.size();
        dialog.selectNameFilter(row);
      }
    }
  }
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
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
  return CheckeredChoice{dialog.Path(), dialog.PerLine()};
}

}  // namespace nilgo
