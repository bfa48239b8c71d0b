#pragma once
// The one page loop of every print job, whatever the device: the preview, a printer or a PDF.
// A job is laid out afresh on the device's page, so its page count and page breaks are those
// of the page it is printed on, never those of an earlier surface.
#include <QByteArray>
#include <QString>
#include <climits>
#include <functional>

#include "qtprint/page_setup.h"

class QPainter;
class QPagedPaintDevice;

namespace nilgo {

class PrintEngine;

// Lays out the engine's job and draws its pages first..last (as far as the job reaches) onto
// an active painter of the paged device, one sheet each (PrintEngine::PrintPages). pageDone,
// when given, hears each page as it is drawn, with the number of pages known so far, and
// stops the job by returning false. Returns the job's page count.
int RenderJobPages(PrintEngine& engine, QPainter& painter, QPagedPaintDevice& device,
                   int first = 1, int last = INT_MAX,
                   const std::function<bool(int page, int pages)>& pageDone = {});

struct PdfJob {
  PageSetup setup;
  QString title;
  QString creator;
};

// The whole job as a PDF in memory, so a failure leaves no half-written file. pages gets the
// job's page count. False when Qt cannot start the PDF.
bool WriteJobPdf(PrintEngine& engine, const PdfJob& job, QByteArray& pdf, int* pages = nullptr);

}  // namespace nilgo
