#include "app/shell/logo_mdi.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/common/shell_texts.h"

namespace nilgo {

CLogoMdi::CLogoMdi(QWidget* parent) : QMdiArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CLogoMdi::SetBackgroundPicture(const QImage& picture) {
  picture_ = picture;
  viewport()->update();
}

void CLogoMdi::SetLogo(const QImage& logo) {
  logo_ = logo;
  viewport()->update();
}

QString CLogoMdi::Caption() const {
  return QString::fromUtf8(kVersionText) + QLatin1Char(' ') + QString::fromUtf8(kLogoCaption);
}

void CLogoMdi::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  if (picture_.isNull()) {
    painter.fillRect(area, palette().color(QPalette::Dark));
  } else {
    // Rows of the picture are laid from the bottom edge upward, so a cut row is at the top.
    const int w = picture_.width(), h = picture_.height();
    for (int y = area.bottom() + 1 - h; y > area.top() - h; y -= h)
      for (int x = 0; x < area.width(); x += w) painter.drawImage(x, y, picture_);
  }
  if (!logo_.isNull()) {
    const QSize size =
        logo_.size().scaled(area.size() * 0.6, Qt::KeepAspectRatio).boundedTo(logo_.size());
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, logo_);
  }
  QFont font(QString::fromUtf8(kLogoCaptionFont));
  font.setPixelSize(16);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QString caption = Caption();
  // The caption is a left-to-right line with Persian words in it: the version number stays at
  // the left of the Persian title, which reads on to it from the right.
  const int width = metrics.horizontalAdvance(caption);
  const QRect box(area.right() - width - 12, area.bottom() - metrics.height() - 8, width + 4,
                  metrics.height());
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
  option.setTextDirection(Qt::LeftToRight);
  painter.setPen(Qt::black);
  painter.drawText(box, caption, option);
  painter.setPen(QColor(200, 75, 90));
  painter.drawText(box.translated(std::max(1, metrics.averageCharWidth() / 10), 0), caption,
                   option);
}

void CLogoMdi::mousePressEvent(QMouseEvent* event) {
  QMdiArea::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (lastPress_.isValid() && lastPress_.elapsed() < 1000) {
    lastPress_.invalidate();
    emit OpenRequested();
    return;
  }
  lastPress_.start();
}

void CLogoMdi::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CLogoMdi::resizeEvent(QResizeEvent* event) {
  QMdiArea::resizeEvent(event);
  viewport()->update();
}

}  // namespace nilgo
