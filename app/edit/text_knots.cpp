#include "app/edit/text_knots.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/tools/text_placement.h"

namespace nilgo {

namespace {

QColor ToQColor(uint32_t c) { return QColor(ColorR(c), ColorG(c), ColorB(c)); }

int AlignmentFlags(int alignment) {
  // Absolute, because Persian text would otherwise turn left into right.
  switch (alignment) {
    case kTextAlignCenter:
      return Qt::AlignHCenter;
    case kTextAlignRight:
      return Qt::AlignRight | Qt::AlignAbsolute;
    default:
      return Qt::AlignLeft | Qt::AlignAbsolute;
  }
}

// The smallest rectangle holding every pixel that is not fully transparent; null when none.
QRect InkBounds(const QImage& image) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

QFont FontOfRecord(const TextFont& record) {
  QFont font(QString::fromStdString(record.faceName));
  font.setWeight(record.weight <= 0 ? QFont::Normal
                                    : QFont::Weight(std::clamp(record.weight, 1, 1000)));
  font.setItalic(record.italic);
  font.setUnderline(record.underline);
  return font;
}

QImage RenderTextKnots(const TextRecord& record) {
  QString text = QString::fromStdU16String(record.Text());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.isEmpty()) return {};

  QFont font = FontOfRecord(record.font);
  font.setPixelSize(std::max(1, record.font.height));
  font.setStyleStrategy(record.smoothing ? QFont::PreferAntialias : QFont::NoAntialias);
  const int flags = AlignmentFlags(record.alignment) | Qt::AlignTop;
  const QSize textSize =
      QFontMetrics(font)
          .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text)
          .size();
  if (textSize.isEmpty()) return {};

  const double rounding = std::clamp(record.cornerRounding, 0, 50) / 100.0;
  // The rounding is a share of the letters' height, so two lines get the corners of one.
  const double radius =
      record.backgroundOn ? std::min(rounding * font.pixelSize(), textSize.height() / 2.0) : 0;
  const int margin = int(std::lround(radius / 2));
  // Room on every side for letters that reach out of their advance box; cropped afterwards.
  const int spare = textSize.height();
  const QRect box(spare, spare, textSize.width() + 2 * margin, textSize.height());
  QImage canvas(box.width() + 2 * spare, box.height() + 2 * spare,
                QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, record.smoothing);
    painter.setRenderHint(QPainter::TextAntialiasing, record.smoothing);
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    if (record.backgroundOn) {
      QColor back = ToQColor(record.backgroundColor);
      back.setAlphaF(float(1.0 - std::clamp(record.backgroundOpacity, 0.0, 1.0)));
      painter.setPen(Qt::NoPen);
      painter.setBrush(back);
      painter.drawRoundedRect(box, radius, radius);
    }
    painter.setFont(font);
    painter.setPen(ToQColor(record.textColor));
    painter.drawText(box.adjusted(margin, 0, -margin, 0), flags, text);
  }
  const QRect ink = InkBounds(canvas);
  if (ink.isNull()) return {};
  // The box stays whole even where nothing shows in it, so the first line's top sits on the
  // row the user aimed at whichever letters the text has.
  return canvas.copy(ink.united(box)).convertToFormat(QImage::Format_ARGB32);
}

bool PlaceText(CDemoDoc& doc, const TextRecord& record, int x, int y, Prompt& prompt) {
  const QImage drawn = RenderTextKnots(record);
  if (drawn.isNull()) return false;
  const QImage rgba = drawn.convertToFormat(QImage::Format_RGBA8888);
  KnotPicture picture;
  picture.width = rgba.width();
  picture.height = rgba.height();
  picture.rgba.resize(size_t(picture.width) * size_t(picture.height) * 4);
  for (int r = 0; r < picture.height; ++r)
    std::memcpy(picture.rgba.data() + size_t(r) * picture.width * 4, rgba.constScanLine(r),
                size_t(picture.width) * 4);
  return PlaceKnotPicture(doc, picture, x, y, prompt);
}

}  // namespace nilgo
