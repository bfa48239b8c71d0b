/*
 * Builds the mouse pointers of the drawing tools in memory. MakeToolCursor picks a case and hands
 * its drawing routine to Drawn, which lends it a prepared painter and turns the finished picture
 * into a cursor with the given hot spot. The move-in-all-directions and plain cross shapes come
 * from Qt instead. RoundCursor bypasses the painter and sets the pixels of a computed shape one by
 * one.
 */
#include "app/canvas/tool_cursors.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "core/tools/round_cursor.h"

namespace nilgo {

namespace {

constexpr int kSide = 32;

// Draws on a transparent 32 × 32 picture with a black outline and white fill, as cursors are.
QCursor Drawn(QPoint hot, const std::function<void(QPainter&)>& draw) {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is converted to a pixmap, so the picture
    // is complete by then.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    draw(p);
  }
  return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

void DrawHand(QPainter& p) {
  // Four fingers and a thumb, each outlined, then the palm over their roots; the hot spot
  // (9, 9) lies in the palm.
  const int tops[4] = {3, 1, 1, 3};
  // Each finger is 3 wide, so the four span x = 4 to 16, exactly the width of the palm below.
  for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(4 + i * 3, tops[i], 3, 10), 1.5, 1.5);
  p.drawRoundedRect(QRectF(0, 7, 4, 7), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(4.5, 9, 11, 2));  // the finger roots vanish into the palm
  p.setPen(QPen(Qt::black, 1));
  // The path stays open at the top: the brush fills it as if closed, but the pen draws no line
  // from (16, 10) back to (4, 10) across the fingers.
  QPainterPath palm;
  palm.moveTo(4, 10);
  palm.lineTo(4, 14);
  palm.quadTo(4, 18, 9, 18);
  palm.quadTo(16, 18, 16, 13);
  palm.lineTo(16, 10);
  p.drawPath(palm);
}

// (x, y) is the top left of the plus; from (19, 4) the plus reaches (25, 10) and the minus lies at
// y = 15.
void DrawPlusMinus(QPainter& p, int x, int y) {
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(x, y + 3, x + 6, y + 3);
  p.drawLine(x + 3, y, x + 3, y + 6);
  p.drawLine(x, y + 11, x + 6, y + 11);
}

}  // namespace

QCursor MakeToolCursor(ToolCursor which) {
  switch (which) {
    case ToolCursor::Hand:
      return Drawn({9, 9}, DrawHand);
    case ToolCursor::PanZoomHand:
      return Drawn({9, 9}, [](QPainter& p) {
        DrawHand(p);
        DrawPlusMinus(p, 19, 4);
      });
    case ToolCursor::Magnifier:
      return Drawn({5, 5}, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(10, 10, 17, 17);
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(QPoint(5, 5), 5, 5);
        p.drawLine(3, 5, 7, 5);
        p.drawLine(5, 3, 5, 7);
      });
    case ToolCursor::TickCrossHair:
      return Drawn({8, 7}, [](QPainter& p) {
        p.drawLine(0, 7, 5, 7);
        p.drawLine(11, 7, 16, 7);
        p.drawLine(8, 0, 8, 4);
        p.drawLine(8, 10, 8, 14);
        p.drawRect(14, 14, 11, 11);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(16, 19, 19, 22);
        p.drawLine(19, 22, 23, 16);
      });
    case ToolCursor::Eyedropper:
      return Drawn({9, 6}, [](QPainter& p) {
        // The tip at the hot spot, the bulb up and to the right.
        QPolygon tube({{9, 6}, {12, 7}, {21, 16}, {18, 19}, {9, 10}});
        p.drawPolygon(tube);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(22, 20), 4, 4);
      });
    case ToolCursor::SizeAll:
      return QCursor(Qt::SizeAllCursor);
    case ToolCursor::CrossHair:
      break;
  }
  return QCursor(Qt::CrossCursor);
}

QCursor RoundCursor(int a) {
  const RoundCursorShape shape = nilgo::MakeRoundCursor(a);
  QImage image(shape.side, shape.side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < shape.side; ++y)
    for (int x = 0; x < shape.side; ++x)
      if (shape.At(x, y)) image.setPixel(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
  // Integer division puts the hot spot on the middle pixel of an odd side: 11 gives 5.
  return QCursor(QPixmap::fromImage(image), shape.side / 2, shape.side / 2);
}

}  // namespace nilgo
