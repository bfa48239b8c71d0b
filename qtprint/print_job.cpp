#include "qtprint/print_job.h"

#include <QBuffer>
#include <QDateTime>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "core/print/print_engine.h"
#include "qtprint/qpainter_surface.h"

namespace nilgo {

int RenderJobPages(PrintEngine& engine, QPainter& painter, QPagedPaintDevice& device, int first,
                   int last, const std::function<bool(int, int)>& pageDone) {
  QPainterSurface surface(painter, &device);
  return engine.PrintPages(surface, first, last, pageDone);
}

namespace {

// The PDF's creation date as the time SOURCE_DATE_EPOCH names, in UTC, when it is set: the
// same job then gives the same bytes. Qt writes the date once, as "D:" and fourteen digits
// and a zone; it is rewritten in place, at the same length, so no offset in the file moves.
void PinCreationDate(QByteArray& pdf) {
  bool ok = false;
  const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
  if (!ok || epoch < 0) return;
  const QByteArray key = "/CreationDate (D:";
  const qsizetype at = pdf.indexOf(key);
  if (at < 0) return;
  const qsizetype digits = at + key.size();
  const QByteArray stamp =
      QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString("yyyyMMddHHmmss").toLatin1();
  if (stamp.size() != 14 || digits + 14 > pdf.size()) return;
  pdf.replace(digits, 14, stamp);
  // A zone of "+hh'mm'" or "-hh'mm'" becomes UTC's, at its length.
  const qsizetype zone = digits + 14;
  if (zone + 7 <= pdf.size() && (pdf[zone] == '+' || pdf[zone] == '-') && pdf[zone + 3] == '\'')
    pdf.replace(zone, 7, "+00'00'");
}

}  // namespace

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
  if (!painter.end()) return false;
  PinCreationDate(pdf);
  return true;
}

}  // namespace nilgo
