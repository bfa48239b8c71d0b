#include "canvas/demo_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <vector>

namespace nilgo {

CDemoView::CDemoView(CDemoDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(doc) {
  // The canvas keeps the carpet's own orientation whatever the interface direction is.
  setLayoutDirection(Qt::LeftToRight);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  doc_->AddObserver(this);
  Refit();
}

CDemoView::~CDemoView() { doc_->RemoveObserver(this); }

QSize CDemoView::ContentSize() const {
  const DesignImage* image = doc_->Image();
  if (!image || !image->IsValid()) return {0, 0};
  return {int(std::ceil(image->GetWidth() * doc_->zoom)),
          int(std::ceil(image->GetHeight() * doc_->zoom))};
}

void CDemoView::Refit() {
  const QSize content = ContentSize();
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
  verticalScrollBar()->setPageStep(view.height());
  viewport()->update();
}

void CDemoView::SetZoom(double zoom) {
  doc_->zoom = zoom;
  doc_->UpdateAllViews(kHintSizeOrZoom);
}

void CDemoView::OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) {
  if (change.hint == kHintSizeOrZoom) Refit();
  viewport()->update();
}

void CDemoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Refit();
}

void CDemoView::scrollContentsBy(int, int) { viewport()->update(); }

bool CDemoView::KnotAt(QPoint pos, int* x, int* y) const {
  const DesignImage* image = doc_->Image();
  if (!image || !image->IsValid()) return false;
  const int kx = int(std::floor((pos.x() + horizontalScrollBar()->value()) / doc_->zoom));
  const int fromTop = int(std::floor((pos.y() + verticalScrollBar()->value()) / doc_->zoom));
  const int ky = image->GetHeight() - 1 - fromTop;
  if (!image->Contains(kx, ky)) return false;
  *x = kx;
  *y = ky;
  return true;
}

void CDemoView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const QColor background = palette().color(QPalette::Dark);
  const DesignImage* image = doc_->Image();
  if (!image || !image->IsValid()) {
    painter.fillRect(area, background);
    return;
  }
  const double zoom = doc_->zoom;
  const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
  const int w = image->GetWidth(), h = image->GetHeight();
  QImage frame(area.size(), QImage::Format_RGB32);
  frame.fill(background);
  std::array<QRgb, kPaletteSize> lut{};
  for (int i = 0; i < kPaletteSize; ++i) {
    const RgbQuad q = image->GetPaletteColor(i);
    lut[i] = qRgb(q.red, q.green, q.blue);
  }
  std::vector<int> columns(area.width());
  for (int i = 0; i < area.width(); ++i) columns[i] = int(std::floor((area.left() + i + sx) / zoom));
  for (int j = 0; j < area.height(); ++j) {
    const int fromTop = int(std::floor((area.top() + j + sy) / zoom));
    if (fromTop < 0 || fromTop >= h) continue;
    const uint8_t* row = image->RawRow(h - 1 - fromTop);
    QRgb* out = reinterpret_cast<QRgb*>(frame.scanLine(j));
    for (int i = 0; i < area.width(); ++i) {
      const int kx = columns[i];
      if (kx < 0 || kx >= w) continue;
      if (image->IsIndexed()) {
        out[i] = lut[row[kx]];
      } else {
        const uint8_t* p = row + size_t(kx) * 3;
        out[i] = qRgb(p[2], p[1], p[0]);
      }
    }
  }
  painter.drawImage(area.topLeft(), frame);
}

}  // namespace nilgo
