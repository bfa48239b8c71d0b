#pragma once
// The print preview of one job: Qt's preview widget under a tool bar of its own (close, zoom
// out, zoom in, one or two pages, previous, next, print) and a button that saves the job as a
// PDF. Every page it shows, prints or saves is rendered by the core's print engine onto the
// shared QPainter surface, in 0.01 mm, on the program's page set-up: the preview, the print
// and the PDF of a job are laid out on the same page and hold the same pages.
#include <QMainWindow>
#include <QPrinter>
#include <functional>
#include <memory>

#include "core/print/print_engine.h"

class QLabel;
class QPrintPreviewWidget;
class QProgressBar;

namespace nilgo {

class CDemoDoc;
class DialogRunner;
class PageLayout;
struct CarpetSettings;

class PrintPreviewWindow : public QMainWindow {
  Q_OBJECT
 public:
  enum Button { kClose, kZoomOut, kZoomIn, kTwoPages, kPrevious, kNext, kPrint, kSavePdf };

  // doc, settings and dialogs must outlive the window; the job's page count starts at 1. The
  // print dialog is asked through dialogs.
  PrintPreviewWindow(const CDemoDoc& doc, const CarpetSettings& settings, DialogRunner& dialogs,
                     std::unique_ptr<PageLayout> layout, QWidget* parent = nullptr);

  PrintEngine& Engine() { return engine_; }
  QPrintPreviewWidget* Preview() const { return preview_; }
  QAction* ButtonAction(Button button) const { return buttons_[button]; }

  // Runs the job once more onto a PDF at path, on the page set-up; false when it cannot be
  // written (nothing is left at path then).
  bool SaveAsPdf(const QString& path);
  // The settings were confirmed: the job is laid out again and shown anew.
  void SettingsChanged();
  // "صفحه 3 از 12": the page shown and the job's pages.
  QString PageText() const;
  // Closes the preview and prints the job through the print dialog; false when the dialog was
  // cancelled or the printer could not be opened.
  bool PrintThroughDialog();

 private:
  // Qt's preview and print machinery asks for the job's pages on this device.
  bool RenderJob(QPrinter* printer);
  void ShowProgress(const QString& text);
  void ShowPageProgress(int page, int pages);
  // Keeps the windows drawn while a long job is laid out on this thread.
  void KeepDrawn();
  void UpdateButtons();

  const CDemoDoc& doc_;
  DialogRunner& dialogs_;
  QPrinter printer_;
  PrintEngine engine_;
  QPrintPreviewWidget* preview_;
  QAction* buttons_[kSavePdf + 1] = {};
  QLabel* pageLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  qint64 lastProgress_ = 0;
  bool rendering_ = false;
  // The job goes to the printer: every line of a map, whatever the preview's scale.
  bool toPaper_ = false;
};

}  // namespace nilgo
