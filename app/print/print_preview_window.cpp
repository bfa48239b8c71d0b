#include "app/print/print_preview_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <climits>
#include <span>

#include "app/dialogs/dialog_runner.h"
#include "app/print/print_commands.h"
#include "app/print/print_window_texts.h"
#include "app/shell/shell_texts.h"
#include "core/model/demo_doc.h"
#include "core/print/page_layout.h"
#include "core/print/print_texts.h"
#include "core/util/atomic_file.h"
#include "qtprint/print_job.h"

namespace nilgo {
namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

PrintPreviewWindow::PrintPreviewWindow(const CDemoDoc& doc, const CarpetSettings& settings,
                                       DialogRunner& dialogs, std::unique_ptr<PageLayout> layout,
                                       QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      doc_(doc),
      dialogs_(dialogs),
      printer_(QPrinter::HighResolution),
      engine_(doc, settings) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("PrintPreview"));
  engine_.versionText = kVersionText;
  engine_.progress = [this](const LayoutProgress& at) {
    ShowProgress(Text(kLayoutProgressFormat).arg(at.row).arg(at.lastRow).arg(at.page));
    return true;
  };
  engine_.StartJob(std::move(layout));
  setWindowTitle(QString::fromStdString(doc.carpetName));

  printer_.setFullPage(false);
  ApplyPageSetup(printer_, JobPageSetup());
  preview_ = new QPrintPreviewWidget(&printer_, this);
  preview_->setLayoutDirection(Qt::LeftToRight);
  connect(preview_, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewWindow::RenderJob);
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewWindow::UpdateButtons);
  setCentralWidget(preview_);

  // Right to left: the first button stands at the right end of the bar.
  auto* bar = addToolBar(QStringLiteral("Preview"));
  bar->setObjectName(QStringLiteral("PreviewBar"));
  bar->setMovable(false);
  bar->setLayoutDirection(Qt::RightToLeft);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto add = [&](Button which, const char* text, auto run) {
    QAction* action = bar->addAction(Text(text));
    connect(action, &QAction::triggered, this, run);
    buttons_[which] = action;
  };
  add(kClose, kPreviewCloseText, [this] { close(); });
  add(kZoomOut, kPreviewZoomOutText, [this] { preview_->zoomOut(); });
  add(kZoomIn, kPreviewZoomInText, [this] { preview_->zoomIn(); });
  add(kTwoPages, kPreviewTwoPagesText, [this] {
    const bool two = buttons_[kTwoPages]->isChecked();
    preview_->setViewMode(two ? QPrintPreviewWidget::FacingPagesView
                              : QPrintPreviewWidget::SinglePageView);
  });
  buttons_[kTwoPages]->setCheckable(true);
  add(kPrevious, kPreviewPreviousText, [this] {
    preview_->setCurrentPage(std::max(1, preview_->currentPage() - 1));
    UpdateButtons();
  });
  add(kNext, kPreviewNextText, [this] {
    preview_->setCurrentPage(std::min(preview_->pageCount(), preview_->currentPage() + 1));
    UpdateButtons();
  });
  add(kPrint, kPreviewPrintText, [this] { PrintThroughDialog(); });
  bar->addSeparator();
  add(kSavePdf, kPreviewSavePdfText, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, Text(kPreviewSavePdfTip),
        QString::fromStdString(doc_.carpetName) + QStringLiteral(".pdf"), Text(kPdfFilter));
    if (!path.isEmpty() && !SaveAsPdf(path))
      statusBar()->showMessage(QStringLiteral("%1: %2").arg(path, Text(kPreviewSavePdfTip)));
  });
  buttons_[kSavePdf]->setToolTip(Text(kPreviewSavePdfTip));
  bar->addSeparator();
  pageLabel_ = new QLabel(bar);
  pageLabel_->setObjectName(QStringLiteral("pageLabel"));
  pageLabel_->setContentsMargins(8, 0, 8, 0);
  bar->addWidget(pageLabel_);
  progressBar_ = new QProgressBar(statusBar());
  progressBar_->setMaximumWidth(220);
  progressBar_->setTextVisible(false);
  progressBar_->hide();
  statusBar()->addPermanentWidget(progressBar_);
  UpdateButtons();
  resize(900, 1000);
}

bool PrintPreviewWindow::RenderJob(QPrinter* printer) {
  // The window is kept drawn while a long job is laid out; a preview asked for meanwhile waits
  // until the job is done, since both share the engine.
  if (rendering_) {
    QTimer::singleShot(0, preview_, &QPrintPreviewWidget::updatePreview);
    return false;
  }
  QPainter painter;
  if (!painter.begin(printer)) return false;
  rendering_ = true;
  // A page range chosen in the print dialog is printed as asked; the preview wants every page.
  int first = 1, last = INT_MAX;
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    first = printer->fromPage();
    last = printer->toPage() > 0 ? printer->toPage() : INT_MAX;
  }
  // The preview draws each sheet at its zoom; layouts that size cells for the screen need
  // the width of one sheet in screen pixels.
  const QRectF paper = printer->pageLayout().paintRectPixels(logicalDpiX());
  const int sheetWidth = int(paper.width() * preview_->zoomFactor());
  engine_.previewPageRect = {0, 0, sheetWidth, int(paper.height() * preview_->zoomFactor())};
  engine_.previewing = !toPaper_;
  progressBar_->setValue(0);
  progressBar_->show();
  // The preview's sheets may be rebuilt under it while the windows are kept drawn: it is out of
  // sight until the job is done. (Already laid out once, it does not start again on show.)
  const bool shown = preview_->isVisible();
  if (shown) preview_->hide();
  RenderJobPages(engine_, painter, *printer, first, last,
                 [this](int page, int pages) {
                   ShowPageProgress(page, pages);
                   return true;
                 });
  if (shown) preview_->show();
  progressBar_->hide();
  statusBar()->clearMessage();
  rendering_ = false;
  return painter.end();
}

bool PrintPreviewWindow::SaveAsPdf(const QString& path) {
  PdfJob job;
  job.setup = PageSetup::FromLayout(printer_.pageLayout());
  job.title = windowTitle();
  job.creator = QApplication::applicationDisplayName();
  QByteArray pdf;
  if (rendering_) return false;
  rendering_ = true;
  engine_.previewing = false;
  const bool written = WriteJobPdf(engine_, job, pdf);
  rendering_ = false;
  if (!written) return false;
  std::string error;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pdf.constData());
  return WriteFileAtomically(path.toStdString(), std::span(bytes, size_t(pdf.size())), error);
}

void PrintPreviewWindow::SettingsChanged() {
  engine_.SettingsChanged();
  preview_->updatePreview();
  UpdateButtons();
}

QString PrintPreviewWindow::PageText() const {
  return Text(kPreviewPageFormat)
      .arg(std::max(1, preview_->currentPage()))
      .arg(std::max(1, preview_->pageCount()));
}

bool PrintPreviewWindow::PrintThroughDialog() {
  // The job keeps its pages found so far; the print hooks run again for the printed job.
  const int pages = engine_.PageCount();
  QWidget* owner = parentWidget();
  hide();
  // The dialog shows the preview's paper; a paper changed there is printed on as chosen, laid
  // out afresh, and keeps margins a printer can print.
  toPaper_ = true;
  const bool printed = dialogs_.PrintDialog(owner, printer_, pages) &&
                       ApplyPageSetup(printer_, PageSetup::FromLayout(printer_.pageLayout())) &&
                       RenderJob(&printer_);
  toPaper_ = false;
  close();
  return printed;
}

void PrintPreviewWindow::ShowProgress(const QString& text) {
  statusBar()->showMessage(text);
  KeepDrawn();
}

void PrintPreviewWindow::ShowPageProgress(int page, int pages) {
  progressBar_->setRange(0, pages);
  progressBar_->setValue(page);
  statusBar()->showMessage(Text(kPreviewPageFormat).arg(page).arg(pages));
  KeepDrawn();
}

void PrintPreviewWindow::KeepDrawn() {
  // Long layouts run on this thread: a few times a second the windows are drawn again and
  // their timers run, so nothing looks hung. Input waits until the job is laid out: a click
  // could edit the design or close the preview under the job.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - lastProgress_ < 100) return;
  lastProgress_ = now;
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PrintPreviewWindow::UpdateButtons() {
  const int page = preview_->currentPage();
  buttons_[kPrevious]->setEnabled(page > 1);
  buttons_[kNext]->setEnabled(page < preview_->pageCount());
  if (pageLabel_) pageLabel_->setText(PageText());
}

}  // namespace nilgo
