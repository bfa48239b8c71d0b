#include "qtprint/print_job.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "core/print/print_engine.h"
#include "qtprint/qpainter_surface.h"

namespace nilgo {

int RenderJobPages(PrintEngine& engine, QPainter& painter, QPagedPaintDevice& device, int first,
                   int last, const std::function<void(int, int)>& progress) {
  QPainterSurface surface(painter, &device);
  engine.Prepare();
  // A new job: pages are counted again on this page, and the first rendering runs the layout
  // to its end, so the loop below sees every page.
  engine.BeginJob();
  first = std::max(first, 1);
  for (int p = first; p <= std::min(last, engine.PageCount()); ++p) {
    engine.RenderPage(surface, p);
    if (progress) progress(p, engine.PageCount());
  }
  engine.EndJob();
  return engine.PageCount();
}

bool WriteJobPdf(PrintEngine& engine, const PdfJob& job, QByteArray& pdf, int* pages) {
  pdf.clear();
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  ApplyPageSetup(writer, job.setup);
  writer.setTitle(job.title);
  writer.setCreator(job.creator);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const int count = RenderJobPages(engine, painter, writer);
  if (pages) *pages = count;
  return painter.end();
}

}  // namespace nilgo
