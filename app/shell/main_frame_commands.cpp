// Commands of the main window that make designs from outside pictures, switch the window's
// look, open the settings, and closing the window.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/device/device_commands.h"
#include "app/dialogs/settings_sheet.h"
#include "app/edit/clipboard_commands.h"
#include "app/edit/qimage_convert.h"
#include "app/print/print_commands.h"
#include "app/shell/capture_dialog.h"
#include "app/shell/program_services.h"
#include "app/shell/design_window.h"
#include "app/shell/main_frame.h"
#include "app/shell/profile_values.h"
#include "app/shell/scanner.h"
#include "app/common/shell_context.h"
#include "app/shell/status_panes.h"
#include "core/settings/folders.h"
#include "core/tools/knot_readout.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

// Status-bar notes of the scanner commands when there is nothing to scan with.
constexpr char kNoScannerService[] = "سرویس اسکنر روی این سیستم نصب نیست";
constexpr char kNoScannerFound[] = "هیچ اسکنری پیدا نشد";

// Callers pass imageCounter_++ for n, so a counter at 3 titles this picture with 3 and leaves 4
// for the next one, whether that comes from the clipboard, a window or the scanner.
QString Numbered(const char* format, int n) {
  return QString::fromStdString(FormatReadout(format, n));
}

}  // namespace

// With a design open, its own paste action does the work; otherwise the clipboard becomes a new
// design. Triggering a disabled action does nothing, yet the steps after it still run.
void CMainFrame::Paste() {
  if (ActiveDesignWindow() && designActions_) {
    designActions_->PasteAction()->trigger();
    // A pasted picture floats over the design; the user places it with the layer-moving tool.
    if (const CDemoDoc* doc = ActiveDocument(); doc && doc->activeLayer == 1)
      context_->SelectTool(kToolMoveLayer);
    RefreshPanes();
    return;
  }
  NewFromClipboard();
}

// A clipboard without a usable picture does not stop this: UntitledDocument leaves the design
// empty, but it still gets a window and uses up a number.
void CMainFrame::NewFromClipboard() {
  std::unique_ptr<DesignImage> image =
      NewDesignFromMimeData(QApplication::clipboard()->mimeData());
  CDemoDoc& doc =
      AddDesign(UntitledDocument(std::move(image), Numbered(kClipboardImageTitle, imageCounter_++)))
          ->Document();
  ShowDesignStatus(doc, 0);
}

void CMainFrame::NewFromWindow() {
  CaptureDialog dialog(this);
  // Accepting without a choice counts as cancelling. The picture is grabbed only once exec has
  // returned and the dialog has closed.
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  const QImage picture = GrabTarget(*dialog.Chosen(), this);
  // A window wholly off the screen gives nothing, and nothing is made.
  if (picture.isNull()) return;
  CDemoDoc& doc = AddDesign(UntitledDocument(NewDesignFromPicture(picture),
                                             Numbered(kCapturedImageTitle, imageCounter_++)))
                      ->Document();
  ShowDesignStatus(doc, 0);
}

void CMainFrame::SelectScannerSource() {
  if (!Scanner::ServiceBuiltIn()) {
    status_->SetText(StatusPanes::kMessage, QString::fromUtf8(kNoScannerService));
    return;
  }
  // Override cursors stack, so each one set needs its own restore. That comes before the early
  // return and before the question, which would otherwise appear under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList descriptions;
  const QStringList devices = scanner_->Devices(&descriptions);
  QApplication::restoreOverrideCursor();
  if (devices.isEmpty()) {
    status_->SetText(StatusPanes::kMessage, QString::fromUtf8(kNoScannerFound));
    return;
  }
  QStringList items;
  // Description and device name share an index; value(i) gives an empty text if the descriptions
  // run short, so the device is still listed.
  for (int i = 0; i < devices.size(); ++i)
    items << descriptions.value(i) + QStringLiteral(" (") + devices[i] + QLatin1Char(')');
  bool ok = false;
  // getItem returns the chosen text, not its place, so indexOf leads back to the device name. The
  // list is not editable, so the text is one of the items.
  const QString item = QInputDialog::getItem(this, QString::fromUtf8(kSelectSourceText), QString(),
                                             items, 0, false, &ok);
  if (ok) scanner_->SelectDevice(devices.value(items.indexOf(item)));
}

void CMainFrame::AcquireFromScanner() {
  if (!Scanner::ServiceBuiltIn()) {
    status_->SetText(StatusPanes::kMessage, QString::fromUtf8(kNoScannerService));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  const QImage picture = scanner_->Acquire(&error);
  QApplication::restoreOverrideCursor();
  if (picture.isNull()) {
    status_->SetText(StatusPanes::kMessage, QString::fromUtf8(kNoScannerFound) +
                                                QStringLiteral(" (") + error + QLatin1Char(')'));
    return;
  }
  CDemoDoc& doc = AddDesign(UntitledDocument(NewDesignFromPicture(picture),
                                             Numbered(kAcquiredImageTitle, imageCounter_++)))
                      ->Document();
  ShowDesignStatus(doc, 0);
}

void CMainFrame::ToggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    // Taken before showFullScreen, since afterwards windowState would report full screen itself.
    stateBeforeFullScreen_ = windowState();
    showFullScreen();
    if (DesignWindow* w = ActiveDesignWindow()) w->showMaximized();
  } else {
    // A window that was maximized before returns to that and skips showNormal, which would undo
    // it; a plain one gets showNormal as well.
    setWindowState(stateBeforeFullScreen_ & ~Qt::WindowFullScreen);
    if (!(stateBeforeFullScreen_ & Qt::WindowMaximized)) showNormal();
  }
  standardBar_->setVisible(!fullScreen_);
  moreBar_->setVisible(!fullScreen_);
  statusBar()->setVisible(!fullScreen_);
}

void CMainFrame::OpenSettings(int page) {
  if (!ShowSettingsSheet(app_.Dialogs(), this, app_.Settings(), page)) return;
  // Confirmed settings change what every view and every open preview lays out.
  for (DesignWindow* w : DesignWindows()) w->Document().UpdateAllViews(kHintSizeOrZoom);
  RefreshPrintPreviews(this);
}

void CMainFrame::ResetSettings() {
  app_.Settings().ResetToDefaults();
  app_.Messages().Message(std::string(kSettingsResetMessage));
}

void CMainFrame::SaveProfileValues() {
  WriteBarState(saveState());
  const QScreen* screen = this->screen();
  const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  // In full screen the state from before it counts: a window maximized and then made full screen
  // is recorded as maximized.
  const Qt::WindowStates state = fullScreen_ ? stateBeforeFullScreen_ : windowState();
  WriteScreenValues(ScreenValuesAtExit(state & Qt::WindowMaximized, state & Qt::WindowMinimized,
                                       frameGeometry(), screenSize));
  GeneralValues& general = app_.General();
  general.menuStyle = menuStyle_;
  WriteGeneralValues(general);
  std::string error;
  // A failed save is only reported; closing goes on.
  if (!app_.Settings().SaveSettings(SettingsFilePath(), error))
    app_.Messages().Message(kSettingsNotSavedMessage + error);
}

// Asks first and tears down last: any design may refuse to close, and then the helper programs and
// the sender are left alone. Designs closed before the refusal stay closed.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!CloseAllDesigns()) {
    event->ignore();
    return;
  }
  // The only moment settings reach the disk; then the helper programs end with the program.
  SaveProfileValues();
  app_.EndAuxiliaryPrograms();
  if (sender_) sender_->Stop();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Without this acceptance Qt delivers no drop, so data without URLs, such as bare picture data,
  // does not reach dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Counts files, not windows: a file holding three designs adds 1. Web addresses and files that
// fail to open add nothing and do not stop the rest.
int CMainFrame::OpenDropped(const QMimeData* data) {
  int opened = 0;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && !OpenDesign(url.toLocalFile()).isEmpty()) ++opened;
  return opened;
}

void CMainFrame::dropEvent(QDropEvent* event) {
  OpenDropped(event->mimeData());
  event->acceptProposedAction();
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && fullScreen_) {
    ToggleFullScreen();
    UpdateCommands();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace nilgo
