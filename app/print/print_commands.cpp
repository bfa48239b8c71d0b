/*
 * Turns a print command into a job: the design is checked, a page layout is built for the kind,
 * and a PrintPreviewWindow takes it over, to be shown or sent straight to the print dialog. Checks
 * and the range question come before the window is made, so a refused or cancelled command leaves
 * no window behind. The windows are children of the caller's widget, and closing or refreshing
 * finds them through that tree, not through a list kept here.
 */
#include "app/print/print_commands.h"

#include <QApplication>
#include <QPrinter>
#include <memory>

#include "app/common/dialog_runner.h"
#include "app/print/coded_map_range_dialog.h"
#include "app/print/print_preview_window.h"
#include "core/model/demo_doc.h"
#include "app/dialogs/settings_sheet.h"
#include "core/print/coded_map_layout.h"
#include "core/print/picture_layout.h"
#include "core/print/print_kinds.h"
#include "core/print/print_texts.h"

namespace nilgo {
namespace {

// The window deletes itself when closed, so the returned pointer is good only while the preview
// stays open.
PrintPreviewWindow* OpenPreview(QWidget* parent, const CDemoDoc& doc,
                                const CarpetSettings& settings, DialogRunner& dialogs,
                                std::unique_ptr<PageLayout> layout, const char* title) {
  auto* window = new PrintPreviewWindow(doc, settings, dialogs, std::move(layout), parent);
  window->setWindowTitle(QString::fromStdString(doc.carpetName) + QStringLiteral(" - ") +
                         QString::fromUtf8(title));
  window->show();
  return window;
}

}  // namespace

void ClosePrintPreviews(QWidget* root) {
  if (!root) return;
  // The search goes through all levels below root, so previews parented to a nested view are found
  // too. Closing inside the loop is possible because the list is separate and deletion waits for
  // the event loop.
  for (PrintPreviewWindow* preview : root->findChildren<PrintPreviewWindow*>()) preview->close();
}

void RefreshPrintPreviews(QWidget* root) {
  if (!root) return;
  for (PrintPreviewWindow* preview : root->findChildren<PrintPreviewWindow*>())
    preview->SettingsChanged();
}

bool RunPageSetupDialog(QWidget* parent, DialogRunner& dialogs, PageSetup& setup) {
  // This printer only carries the layout into the dialog and back; setup is written after
  // confirmation alone, so cancelling leaves it as it was.
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(false);
  printer.setPageLayout(setup.Layout());
  const bool confirmed = dialogs.PageSetupDialog(parent, printer);
  if (confirmed) setup = PageSetup::FromLayout(printer.pageLayout());
  return confirmed;
}

PrintPreviewWindow* PrintPicturePreview(QWidget* parent, const CDemoDoc& doc,
                                        const CarpetSettings& settings, DialogRunner& dialogs) {
  return OpenPreview(parent, doc, settings, dialogs, std::make_unique<PictureLayout>(),
                     kPreviewCommandText);
}

PrintPreviewWindow* PrintCodedMapPreview(QWidget* parent, const CDemoDoc& doc,
                                         const CarpetSettings& settings, Prompt& prompt,
                                         DialogRunner& dialogs,
                                         const std::function<bool(CDlgCodingSettingWindow&)>& askRange,
                                         CodedMapRange* chosen) {
  // The order matters: the numbering check can put up a message, so it runs only for a design that
  // can be printed as a map.
  if (!CanPrintMap(&doc) || !doc.CheckColorNumbering(prompt)) return nullptr;
  CDlgCodingSettingWindow dialog(doc, prompt, dialogs, parent);
  const bool confirmed = askRange ? askRange(dialog) : dialog.exec() == QDialog::Accepted;
  if (!confirmed) return nullptr;
  if (chosen) *chosen = dialog.Range();
  // A fresh layout runs its first rendering to the end of the range.
  return OpenPreview(parent, doc, settings, dialogs,
                     std::make_unique<CodedMapLayout>(dialog.Range()), kCodedMapCommandText);
}

PrintPreviewWindow* PrintMapPreview(QWidget* parent, const CDemoDoc& doc,
                                    const CarpetSettings& settings, Prompt& prompt,
                                    DialogRunner& dialogs, int kind) {
  static constexpr const char* kTitles[] = {
      kPreviewCommandText,        kColorCardCommandText,       kPaletteReportCommandText,
      kBriefReportCommandText,    kCheckeredMapCommandText,    kTraditionalMapCommandText,
      kCodedMapCommandText};
  // kTitles is indexed by kind, so its order must follow the kPrint values; this test rejects
  // kinds outside the span before the lookup.
  if (kind < kPrintColorCard || kind > kPrintTraditionalMap) return nullptr;
  if (!CanPrintMap(&doc) || !doc.CheckColorNumbering(prompt)) return nullptr;
  return OpenPreview(parent, doc, settings, dialogs, MakeLayout(kind, doc, {}), kTitles[kind]);
}

int SettingsPageOfKind(int kind) {
  switch (kind) {
    case kPrintColorCard: return kSettingsPagePalette;
    case kPrintPaletteReport: return kSettingsPageDyeingReport;
    case kPrintBriefReport: return kSettingsPageCustomerReport;
    case kPrintCheckeredMap:
    case kPrintTraditionalMap: return kSettingsPageCheckeredMap;
    case kPrintCodedMap: return kSettingsPageCodedMap;
    // Any unlisted value ends here too, so a caller has to test for -1 before using the result as
    // a page.
    default: return -1;
  }
}

bool PrintDirectly(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                   Prompt& prompt, DialogRunner& dialogs, int kind, const CodedMapRange& range) {
  if (!CanPrintPicture(&doc)) return false;
  // The map checks apply only to kinds that need the colour card; the plain picture test above
  // applies to every kind.
  if (KindNeedsColorCard(kind) && (!CanPrintMap(&doc) || !doc.CheckColorNumbering(prompt)))
    return false;
  std::unique_ptr<PageLayout> layout = MakeLayout(kind, doc, range);
  // The preview's job, never shown: its print step asks for the printer and renders the pages.
  auto* job = new PrintPreviewWindow(doc, settings, dialogs, std::move(layout), parent);
  // Printing ends by closing the window, which then deletes itself, so job needs no delete here
  // and must not be used afterwards.
  return job->PrintThroughDialog();
}

}  // namespace nilgo
