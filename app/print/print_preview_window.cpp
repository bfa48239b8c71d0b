#include "print/print_preview_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <climits>

#include "dialogs/dialog_runner.h"
#include "model/demo_doc.h"
#include "print/page_layout.h"
#include "print/print_commands.h"
#include "print/print_texts.h"
#include "print/print_window_texts.h"
#include "qpainter_surface.h"
#include "shell/shell_texts.h"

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
  engine_.progress = [this](std::string_view text) { ShowProgress(text); };
  engine_.StartJob(std::move(layout));
  setWindowTitle(QString::fromStdString(doc.carpetName));

  printer_.setPageSize(QPageSize(QPageSize::A4));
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
  statusBar();
  resize(900, 1000);
}

bool PrintPreviewWindow::RenderJob(QPrinter* printer) {
  QPainter painter;
  if (!painter.begin(printer)) return false;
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
  RenderPages(painter, printer, first, last);
  return painter.end();
}

void PrintPreviewWindow::RenderPages(QPainter& painter, QPagedPaintDevice* device, int first,
                                     int last) {
  QPainterSurface surface(painter, device);
  engine_.Prepare();
  engine_.BeginJob();
  // The page count grows while pages are laid out; the first layout of a coded map runs to
  // the end, so the loop sees the whole job.
  for (int p = first; p <= std::min(last, engine_.PageCount()); ++p) engine_.RenderPage(surface, p);
  engine_.EndJob();
  statusBar()->clearMessage();
}

bool PrintPreviewWindow::SaveAsPdf(const QString& path) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  writer.setTitle(windowTitle());
  writer.setCreator(QApplication::applicationDisplayName());
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  RenderPages(painter, &writer, 1, INT_MAX);
  return painter.end();
}

bool PrintPreviewWindow::PrintThroughDialog() {
  // The job keeps its pages found so far; the print hooks run again for the printed job.
  const int pages = engine_.PageCount();
  QWidget* owner = parentWidget();
  hide();
  const bool printed = dialogs_.PrintDialog(owner, printer_, pages) && RenderJob(&printer_);
  close();
  return printed;
}

void PrintPreviewWindow::ShowProgress(std::string_view text) {
  statusBar()->showMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
  // Long layouts run on this thread; the status bar is redrawn a few times a second.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - lastProgress_ < 100) return;
  lastProgress_ = now;
  statusBar()->repaint();
}

void PrintPreviewWindow::UpdateButtons() {
  const int page = preview_->currentPage();
  buttons_[kPrevious]->setEnabled(page > 1);
  buttons_[kNext]->setEnabled(page < preview_->pageCount());
}

}  // namespace nilgo
