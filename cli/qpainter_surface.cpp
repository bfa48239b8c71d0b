/*
 * Draws print pages through a QPainter in units of 0.01 mm, so callers need not know the
 * resolution of the device. BeginPage sets the scale from these units to device pixels, and the
 * drawing methods rely on it, so it has to come before them. Text colour, pen and brush are kept
 * in fields and given to the painter when something is drawn, while the font is set at once.
 */
#include "qpainter_surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/design_image.h"

namespace nilgo {
namespace {

constexpr double kUnitsPerInch = 2540.0;  // 0.01 mm

QColor ToQColor(uint32_t color) { return QColor(ColorR(color), ColorG(color), ColorB(color)); }

QRectF ToQRect(const PageRect& r) { return QRectF(r.left, r.top, r.Width(), r.Height()); }

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// At 1200 dpi, 600 pixels are half an inch and give 600 x 2540 / 1200 = 1270 units.
int Units(double pixels, int dpi) { return int(std::lround(pixels * kUnitsPerInch / dpi)); }

}  // namespace

// For paged devices: the size is the printable area inside the margins. pages is read at once and
// so must not be null, and it has to outlive the surface, as the painter does.
QPainterSurface::QPainterSurface(QPainter& painter, QPagedPaintDevice* pages)
    : painter_(painter), pages_(pages) {
  const QRect paint = pages->pageLayout().paintRectPixels(Dpi());
  width_ = Units(paint.width(), Dpi());
  height_ = Units(paint.height(), Dpi());
  pen_ = QPen(Qt::black, 1);
}

// Here the caller gives the size in page units, as there is no page layout to read it from.
QPainterSurface::QPainterSurface(QPainter& painter, int pageWidth, int pageHeight)
    : painter_(painter), width_(pageWidth), height_(pageHeight) {
  pen_ = QPen(Qt::black, 1);
}

int QPainterSurface::Dpi() const {
  const QPaintDevice* device = painter_.device();
  // The fallback of 1200 also covers a device that reports no resolution, so the divisions by
  // Dpi() do not meet zero.
  return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 1200;
}

void QPainterSurface::ApplyUnits() {
  // Without the reset, the scale of the second page would be multiplied onto that of the first.
  painter_.resetTransform();
  painter_.scale(Dpi() / kUnitsPerInch, Dpi() / kUnitsPerInch);
  painter_.setLayoutDirection(Qt::LeftToRight);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBackgroundMode(Qt::TransparentMode);
}

void QPainterSurface::BeginPage(int) {
  // The painter already stands on the first page, so only later calls ask for a new one.
  if (started_ && pages_) pages_->newPage();
  started_ = true;
  ApplyUnits();
}

void QPainterSurface::EndPage() {}

void QPainterSurface::SetFont(const PrintFont& font) {
  // hasFont_ covers the first call, when asked_ may equal the request although the painter has not
  // been given that font.
  if (hasFont_ && font == asked_) return;
  hasFont_ = true;
  asked_ = font;
  // Sizes are in tenths of a point. At 1200 dpi a size of 120 is 12 points and is set as 12 x 2540
  // / 1200 = 25.4, which the painter's scale brings back to 12.
  QFont f;
  if (!font.face.empty()) f.setFamily(ToQString(font.face));
  // The size is on paper; the painter's scale would enlarge a device-sized font once more.
  f.setPointSizeF(std::max(1, font.size) / 10.0 * kUnitsPerInch / Dpi());
  f.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
  font_ = f;
  painter_.setFont(font_);
}

TextExtent QPainterSurface::MeasureText(std::string_view text) {
  // Extents are remembered by font and text. The divider keeps the parts from running together:
  // weight 40 with text 05 and weight 400 with text 5 would otherwise share a key.
  QString key = ToQString(asked_.face);
  key += QChar(0x1F);
  key += QString::number(asked_.size) + QChar(0x1F) + QString::number(asked_.weight) + QChar(0x1F);
  key += ToQString(text);
  if (const auto it = extents_.constFind(key); it != extents_.constEnd()) return *it;
  const QFontMetricsF metrics(font_, painter_.device());
  const TextExtent extent{int(std::lround(metrics.horizontalAdvance(ToQString(text)))),
                          int(std::lround(metrics.height()))};
  extents_.insert(key, extent);
  return extent;
}

int QPainterSurface::MeasureWrappedHeight(std::string_view text, int width) {
  const QFontMetricsF metrics(font_, painter_.device());
  // The huge height leaves the width as the only limit on wrapping.
  const QRectF r =
      metrics.boundingRect(QRectF(0, 0, width, 1e9),
                           Qt::AlignAbsolute | Qt::AlignRight | Qt::TextWordWrap, ToQString(text));
  return int(std::ceil(r.height()));
}

void QPainterSurface::DrawText(int x, int y, std::string_view text, unsigned align) {
  const QString s = ToQString(text);
  const QFontMetricsF metrics(font_, painter_.device());
  double left = x;
  if (align & (kAlignRight | kAlignCenter)) {
    const double w = metrics.horizontalAdvance(s);
    // With x at 1000 and a text 300 wide, the text starts at 700 for right and 850 for centre.
    // Right wins if both flags are set.
    left = (align & kAlignRight) ? x - w : x - w / 2;
  }
  painter_.setPen(textColor_);
  // Qt takes the point as the baseline, so the ascent is added to make y the top of the text.
  painter_.drawText(QPointF(left, y + metrics.ascent()), s);
}

void QPainterSurface::DrawTextBox(const PageRect& box, std::string_view text, unsigned flags) {
  // Absolute alignment: right means the right edge whatever the text's direction.
  int qt = Qt::AlignAbsolute;
  qt |= (flags & kAlignRight)    ? Qt::AlignRight
        : (flags & kAlignCenter) ? Qt::AlignHCenter
                                 : Qt::AlignLeft;
  qt |= (flags & kVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  if (flags & kWordWrap) qt |= Qt::TextWordWrap;
  painter_.setPen(textColor_);
  painter_.drawText(ToQRect(box), qt, ToQString(text));
}

void QPainterSurface::SetTextColor(uint32_t color) { textColor_ = ToQColor(color); }

void QPainterSurface::SetPen(const Pen& pen) {
  // A width of 0 would be a cosmetic pen in Qt, one device pixel wide whatever the scale, so 1
  // unit is the least.
  pen_ =
      QPen(ToQColor(pen.color), std::max(1, pen.width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void QPainterSurface::SetBrush(uint32_t color) { brush_ = ToQColor(color); }

void QPainterSurface::DrawLine(int x1, int y1, int x2, int y2) {
  painter_.setPen(pen_);
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QPainterSurface::FillRect(const PageRect& box, uint32_t color) {
  painter_.fillRect(ToQRect(box), ToQColor(color));
}

void QPainterSurface::DrawRectangle(const PageRect& box) {
  painter_.setPen(pen_);
  painter_.setBrush(brush_);
  painter_.drawRect(ToQRect(box));
  // The brush is taken off again so that it does not fill shapes drawn later.
  painter_.setBrush(Qt::NoBrush);
}

void QPainterSurface::DrawImage(const PageRect& box, const DesignImage& image) {
  if (box.Width() <= 0 || box.Height() <= 0 || !image.IsValid()) return;
  painter_.drawImage(ToQRect(box), ToQImage(image));
}

QImage QPainterSurface::ToQImage(const DesignImage& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (image.IsIndexed()) {
    QImage out(w, h, QImage::Format_Indexed8);
    QList<QRgb> table(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      table[i] = qRgb(q.red, q.green, q.blue);
    }
    out.setColorTable(table);
    for (int y = 0; y < h; ++y) std::memcpy(out.scanLine(h - 1 - y), image.RawRow(y), size_t(w));
    return out;
  }
  QImage out(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y) {
    const uint8_t* bgr = image.RawRow(y);
    uint8_t* rgb = out.scanLine(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      // The source stores blue first and RGB888 red first, so the outer two bytes change places.
      rgb[3 * x] = bgr[3 * x + 2];
      rgb[3 * x + 1] = bgr[3 * x + 1];
      rgb[3 * x + 2] = bgr[3 * x];
    }
  }
  return out;
}

}  // namespace nilgo
