#include "print/print_commands.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <memory>

#include "model/demo_doc.h"
#include "print/coded_map_layout.h"
#include "print/coding_range_dialog.h"
#include "print/picture_layout.h"
#include "print/print_preview_window.h"
#include "print/print_texts.h"

namespace nilgo {
namespace {

PageSetup& MutableJobPageSetup() {
  static PageSetup setup;
  return setup;
}

std::function<bool(QPrinter&)>& PageSetupAnswer() {
  static std::function<bool(QPrinter&)> answer;
  return answer;
}

PrintPreviewWindow* OpenPreview(QWidget* parent, const CDemoDoc& doc,
                                const CarpetSettings& settings, std::unique_ptr<PageLayout> layout,
                                const char* title) {
  auto* window = new PrintPreviewWindow(doc, settings, std::move(layout), parent);
  window->setWindowTitle(QString::fromStdString(doc.carpetName) + QStringLiteral(" - ") +
                         QString::fromUtf8(title));
  window->show();
  return window;
}

}  // namespace

const PageSetup& JobPageSetup() { return MutableJobPageSetup(); }

void SetJobPageSetup(const PageSetup& setup) {
  MutableJobPageSetup() = PageSetup::FromLayout(setup.Layout());
}

void ClosePrintPreviews(QWidget* root) {
  if (!root) return;
  for (PrintPreviewWindow* preview : root->findChildren<PrintPreviewWindow*>()) preview->close();
}

void RefreshPrintPreviews(QWidget* root) {
  if (!root) return;
  for (PrintPreviewWindow* preview : root->findChildren<PrintPreviewWindow*>())
    preview->SettingsChanged();
}

void SetPageSetupDialogAnswer(std::function<bool(QPrinter&)> answer) {
  PageSetupAnswer() = std::move(answer);
}

bool RunPageSetupDialog(QWidget* parent, PageSetup& setup) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(false);
  printer.setPageLayout(setup.Layout());
  bool confirmed = false;
  if (PageSetupAnswer()) {
    confirmed = PageSetupAnswer()(printer);
  } else {
    QPageSetupDialog dialog(&printer, parent);
    confirmed = dialog.exec() == QDialog::Accepted;
  }
  if (confirmed) setup = PageSetup::FromLayout(printer.pageLayout());
  return confirmed;
}

PrintPreviewWindow* PrintPicturePreview(QWidget* parent, const CDemoDoc& doc,
                                        const CarpetSettings& settings) {
  return OpenPreview(parent, doc, settings, std::make_unique<PictureLayout>(), kPreviewCommandText);
}

PrintPreviewWindow* PrintCodedMapPreview(QWidget* parent, const CDemoDoc& doc,
                                         const CarpetSettings& settings, Prompt& prompt,
                                         const std::function<bool(CodingRangeDialog&)>& askRange,
                                         CodedMapRange* chosen) {
  if (!CanPrintMap(&doc) || !doc.CheckColorNumbering(prompt)) return nullptr;
  CodingRangeDialog dialog(doc, prompt, parent);
  const bool confirmed = askRange ? askRange(dialog) : dialog.exec() == QDialog::Accepted;
  if (!confirmed) return nullptr;
  if (chosen) *chosen = dialog.Range();
  // A fresh layout runs its first rendering to the end of the range.
  return OpenPreview(parent, doc, settings, std::make_unique<CodedMapLayout>(dialog.Range()),
                     kCodedMapCommandText);
}

bool PrintDirectly(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                   Prompt& prompt, int kind, const CodedMapRange& range) {
  if (!CanPrintPicture(&doc)) return false;
  std::unique_ptr<PageLayout> layout;
  if (kind == kPrintCodedMap) {
    if (!CanPrintMap(&doc) || !doc.CheckColorNumbering(prompt)) return false;
    layout = std::make_unique<CodedMapLayout>(range);
  } else {
    layout = std::make_unique<PictureLayout>();
  }
  // The preview's job, never shown: its print step asks for the printer and renders the pages.
  auto* job = new PrintPreviewWindow(doc, settings, std::move(layout), parent);
  return job->PrintThroughDialog();
}

}  // namespace nilgo
