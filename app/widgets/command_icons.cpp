/*
 * Turns an integer id into a toolbar icon by running a small drawing routine instead of loading an
 * image. CommandIcon looks the id up in the table held by Pictures and runs the routine it finds
 * four times, once per pixmap size, under a painter scaled so that the routine can work in 32-unit
 * coordinates. The helpers above the table draw motifs that several entries share. Routines set
 * pen and brush on the painter without restoring them, so within a picture the order of calls
 * decides both the colours in force and which shape covers which.
 */
#include "app/widgets/command_icons.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

#include "app/common/command_ids.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

// Every picture is drawn on a 32 × 32 grid and scaled by the painter.
using Draw = std::function<void(QPainter&)>;

const QColor kInk(60, 60, 70);
const QColor kPaper(255, 255, 255);
const QColor kAccent(40, 110, 190);
const QColor kWarm(200, 75, 90);

// The width is in grid units and scales with the picture: the default 2 comes out as 1 pixel on
// the 16-pixel icon and 3 on the 48-pixel one.
QPen Ink(double width = 2) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Outlines a sheet whose top right corner is cut by 7 units, then adds two lines for the folded
// flap. For QRectF(7, 3, 18, 26) the cut runs from (18, 3) to (25, 10) and the flap's inner corner
// is (18, 10). The rectangle must be more than 7 units wide and high, or the cut passes the
// opposite edge. Pen and brush stay set to the sheet's own on return.
void Page(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - 7, r.top());
  path.lineTo(r.right(), r.top() + 7);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  p.setPen(Ink(1.6));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7));
  p.drawLine(QPointF(r.right() - 7, r.top() + 7), QPointF(r.right(), r.top() + 7));
}

// The mark picks what is drawn in the lens: "+", "-" or "1". Another string, such as the empty one
// used for kToolZoom, leaves the lens blank.
void Magnifier(QPainter& p, const QString& mark) {
  p.setPen(Ink(2.4));
  p.setBrush(QColor(230, 240, 250));
  p.drawEllipse(QPointF(13, 13), 9, 9);
  p.drawLine(QPointF(20, 20), QPointF(28, 28));
  p.setPen(Ink(2.2));
  // Plus and minus share the horizontal stroke; the next line adds the vertical one for plus
  // alone.
  if (mark == "+" || mark == "-") p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
  if (mark == "+") p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
  if (mark == "1") {
    QFont f("DejaVu Sans");
    // A pixel size is measured in the painter's scaled units, so the text shrinks and grows with
    // the lens; a point size would bring the device resolution into it. The text box below is the
    // lens's bounding square, 4 to 22 both ways, which centres the text on (13, 13).
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(4, 4, 18, 18), Qt::AlignCenter, QStringLiteral("1:1"));
  }
}

// Strokes an open curve, then fills a triangle at its end. The two branches mirror each other
// about x = 16, so 7 becomes 25 and 19 becomes 13; change a point in one and its partner must
// follow.
void Arrow(QPainter& p, bool clockwise) {
  p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
  // An open path is still filled when a brush is set, so the brush has to be off for the curve and
  // is only turned on for the head.
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  if (clockwise) {
    path.moveTo(7, 22);
    path.cubicTo(7, 8, 24, 6, 25, 16);
    p.drawPath(path);
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(19, 15), QPointF(30, 14), QPointF(25, 23)}));
  } else {
    path.moveTo(25, 22);
    path.cubicTo(25, 8, 8, 6, 7, 16);
    p.drawPath(path);
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(13, 15), QPointF(2, 14), QPointF(7, 23)}));
  }
}

// Draws two stacked sheets, the second 8 units higher. The lower one goes first because the sheets
// overlap between y = 14 and y = 18, where the top one must cover it. Callers that add a sign on
// top have to set their own pen after this call.
void Layers(QPainter& p, QColor top) {
  p.setPen(Ink(1.5));
  p.setBrush(QColor(210, 210, 220));
  p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(16, 26), QPointF(28, 20), QPointF(16, 14)}));
  p.setBrush(top);
  p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(16, 18), QPointF(28, 12), QPointF(16, 6)}));
}

void Carpet(QPainter& p) {
  p.setPen(Ink(1.2));
  // Seven fringe threads at x = 7, 10 and so on to 25, at both ends. They meet the body's edges at
  // y = 6 and y = 26, and the body is painted afterwards so that its outline lies over their inner
  // ends.
  for (int x = 7; x <= 25; x += 3) {
    p.drawLine(QPointF(x, 3), QPointF(x, 6));
    p.drawLine(QPointF(x, 26), QPointF(x, 29));
  }
  p.setBrush(QColor(150, 30, 40));
  p.drawRect(QRectF(5, 6, 22, 20));
  p.setBrush(QColor(230, 200, 120));
  p.drawRect(QRectF(8, 9, 16, 14));
  p.setBrush(QColor(30, 60, 120));
  p.drawPolygon(QPolygonF({QPointF(16, 11), QPointF(21, 16), QPointF(16, 21), QPointF(11, 16)}));
}

// A small carpet outline with a mark drawn over it, for the commands that reshape the design.
void Frame(QPainter& p, QRectF r = QRectF(6, 8, 20, 16)) {
  // The inner field is inset by 3 units a side, so the rectangle must exceed 6 units both ways for
  // a field to remain. The smallest one passed here, 12 by 12, leaves 6 by 6.
  p.setPen(Ink(1.4));
  p.setBrush(QColor(240, 225, 190));
  p.drawRect(r);
  p.setBrush(QColor(158, 31, 43));
  p.drawRect(r.adjusted(3, 3, -3, -3));
}

void CurvedArrow(QPainter& p, bool left) {
  p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, from three o'clock, with positive values
  // running counter-clockwise. The left form starts at 30 degrees and sweeps +250; the right form
  // starts at 180 - 30 = 150 and sweeps -250, which makes it the mirror image. The triangles below
  // are mirrored about x = 16 in the same way.
  p.drawArc(QRectF(7, 7, 18, 18), left ? 30 * 16 : 150 * 16, left ? 250 * 16 : -250 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  if (left)
    p.drawPolygon(QPolygonF({QPointF(21, 2), QPointF(27, 9), QPointF(19, 11)}));
  else
    p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(5, 9), QPointF(13, 11)}));
}

// Returns the id-to-routine table by reference. Command ids, tool ids and the ExtraIcon values
// share one integer key space, so a new id must differ from those already present: with a repeated
// key the later entry replaces the earlier one.
const QHash<int, Draw>& Pictures() {
  // Built on the first call and kept for the rest of the run, so later lookups don't construct the
  // routines again. The lambdas capture nothing and depend only on the painter they are given.
  static const QHash<int, Draw> pictures = {
      {kCmdNew,
       [](QPainter& p) {
         Page(p, QRectF(7, 3, 18, 26));
         p.setPen(QPen(kWarm, 2.4, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(16, 14), QPointF(16, 24));
         p.drawLine(QPointF(11, 19), QPointF(21, 19));
       }},
      {kCmdOpen,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(QColor(240, 200, 90));
         p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(27, 11),
                                  QPointF(27, 26), QPointF(3, 26)}));
         // The front flap comes after the back of the folder and hides its lower part.
         p.setBrush(QColor(250, 220, 120));
         p.drawPolygon(
             QPolygonF({QPointF(3, 26), QPointF(8, 15), QPointF(30, 15), QPointF(27, 26)}));
       }},
      {kCmdSample, Carpet},
      {kCmdSave,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(kAccent);
         p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
         p.setBrush(kPaper);
         p.drawRect(QRectF(9, 4, 14, 9));
         p.setBrush(QColor(220, 220, 225));
         p.drawRect(QRectF(8, 17, 16, 11));
       }},
      {kCmdPrint,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(kPaper);
         p.drawRect(QRectF(9, 3, 14, 10));
         p.setBrush(QColor(190, 190, 200));
         p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
         // The lower sheet is painted over the body, which makes it seem to come out of the front,
         // while the upper sheet was painted before the body and is tucked behind it.
         p.setBrush(kPaper);
         p.drawRect(QRectF(9, 20, 14, 9));
       }},
      {kCmdAcquire,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(QColor(200, 200, 210));
         p.drawRoundedRect(QRectF(3, 14, 26, 12), 2, 2);
         p.setBrush(QColor(150, 210, 240));
         p.drawPolygon(
             QPolygonF({QPointF(5, 14), QPointF(10, 5), QPointF(28, 5), QPointF(27, 14)}));
         p.setPen(QPen(kAccent, 2));
         p.drawLine(QPointF(6, 20), QPointF(26, 20));
       }},
      {kCmdCapture,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(QColor(150, 210, 240));
         p.drawRect(QRectF(3, 5, 26, 18));
         p.drawLine(QPointF(16, 23), QPointF(16, 27));
         p.drawLine(QPointF(10, 28), QPointF(22, 28));
         // The dashed frame needs its own pen, and the brush must be cleared on the next line or
         // the frame would be filled with the screen's blue.
         p.setPen(QPen(kWarm, 2, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(8, 9, 14, 10));
       }},
      {kCmdCopy,
       [](QPainter& p) {
         Page(p, QRectF(4, 3, 16, 20));
         // The second sheet is shifted by (8, 6) and, being opaque, hides the overlapping part of
         // the first.
         Page(p, QRectF(12, 9, 16, 20));
       }},
      {kCmdPaste,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(QColor(190, 150, 100));
         p.drawRoundedRect(QRectF(5, 5, 20, 24), 2, 2);
         p.setBrush(QColor(200, 200, 205));
         p.drawRect(QRectF(10, 3, 10, 5));
         Page(p, QRectF(13, 12, 15, 17));
       }},
      {kCmdUndo, [](QPainter& p) { Arrow(p, false); }},
      {kCmdRedo, [](QPainter& p) { Arrow(p, true); }},
      {kIconDimensions,
       [](QPainter& p) {
         // The frame starts at (9, 9) to leave room above and to the left for the two measuring
         // lines, which run from 9 to 29 exactly like its sides.
         Frame(p, QRectF(9, 9, 20, 20));
         p.setPen(QPen(kAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(9, 4), QPointF(29, 4));
         p.drawLine(QPointF(4, 9), QPointF(4, 29));
         // End ticks reach 2 units to either side of the line: vertical ones here for the top
         // line, horizontal ones in the next loop for the left line.
         for (const QPointF& a : {QPointF(9, 4), QPointF(29, 4)})
           p.drawLine(a + QPointF(0, -2), a + QPointF(0, 2));
         for (const QPointF& a : {QPointF(4, 9), QPointF(4, 29)})
           p.drawLine(a + QPointF(-2, 0), a + QPointF(2, 0));
       }},
      {kIconMirror,
       [](QPainter& p) {
         p.setPen(Ink(1.4));
         p.setBrush(QColor(158, 31, 43));
         // The two triangles are reflections about x = 16: 14 pairs with 18 and 3 with 29. The
         // dashed axis is drawn last in the 4-unit gap between them.
         p.drawPolygon(QPolygonF({QPointF(14, 6), QPointF(14, 26), QPointF(3, 26)}));
         p.setBrush(QColor(240, 225, 190));
         p.drawPolygon(QPolygonF({QPointF(18, 6), QPointF(18, 26), QPointF(29, 26)}));
         p.setPen(QPen(kAccent, 1.6, Qt::DashLine));
         p.drawLine(QPointF(16, 2), QPointF(16, 30));
       }},
      {kIconFlip,
       [](QPainter& p) {
         p.setPen(Ink(1.4));
         p.setBrush(QColor(158, 31, 43));
         // The same scheme turned on its side: here y is reflected about 16, again pairing 14 with
         // 18 and 3 with 29.
         p.drawPolygon(QPolygonF({QPointF(6, 14), QPointF(26, 14), QPointF(26, 3)}));
         p.setBrush(QColor(240, 225, 190));
         p.drawPolygon(QPolygonF({QPointF(6, 18), QPointF(26, 18), QPointF(26, 29)}));
         p.setPen(QPen(kAccent, 1.6, Qt::DashLine));
         p.drawLine(QPointF(2, 16), QPointF(30, 16));
       }},
      {kIconRotateLeft,
       [](QPainter& p) {
         // This frame spans x = 11 to 23 and the one for the opposite turn 9 to 21, a reflection
         // about x = 16 that matches the mirrored arrows.
         Frame(p, QRectF(11, 13, 12, 12));
         CurvedArrow(p, true);
       }},
      {kIconRotateRight,
       [](QPainter& p) {
         Frame(p, QRectF(9, 13, 12, 12));
         CurvedArrow(p, false);
       }},
      {kIconBorder,
       [](QPainter& p) {
         p.setPen(QPen(kAccent, 1.4, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 4, 26, 24));
         // Both rectangles are centred on (16, 16), so the margin between dashed line and frame is
         // 5 units on all four sides.
         Frame(p, QRectF(8, 9, 16, 14));
       }},
      {kIconGrid,
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(240, 225, 190));
         p.drawRect(QRectF(4, 4, 24, 24));
         // Inner lines fall at 10, 16 and 22, dividing the 24-unit square into four by four cells
         // of 6 units.
         for (int i = 1; i < 4; ++i) {
           p.drawLine(QPointF(4 + 6 * i, 4), QPointF(4 + 6 * i, 28));
           p.drawLine(QPointF(4, 4 + 6 * i), QPointF(28, 4 + 6 * i));
         }
       }},
      {kCmdZoomIn, [](QPainter& p) { Magnifier(p, "+"); }},
      {kCmdZoomOut, [](QPainter& p) { Magnifier(p, "-"); }},
      {kCmdZoomNormal, [](QPainter& p) { Magnifier(p, "1"); }},
      {kToolZoom, [](QPainter& p) { Magnifier(p, ""); }},
      {kCmdHistogram,
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         const int heights[] = {6, 12, 20, 24, 16, 9, 4};
         const QColor colors[] = {kWarm, QColor(30, 160, 60), kAccent};
         for (int i = 0; i < 7; ++i) {
           p.setBrush(colors[i % 3]);
           // Since y grows downwards, the top is 28 minus the height, which stands the bars on a
           // common base. Bar 3 gets x = 3 + 3 * 3.8 = 14.4, top 4 and height 24. The step of 3.8
           // against a width of 3.2 leaves a gap of 0.6.
           p.drawRect(QRectF(3 + i * 3.8, 28 - heights[i], 3.2, heights[i]));
         }
         p.setPen(Ink(1.4));
         p.drawLine(QPointF(2, 28.5), QPointF(30, 28.5));
       }},
      {kIconColorCard,
       [](QPainter& p) {
         p.setPen(Ink(1));
         const QColor colors[] = {kWarm,
                                  QColor(240, 200, 90),
                                  QColor(30, 160, 60),
                                  kAccent,
                                  QColor(130, 60, 150),
                                  QColor(90, 50, 30),
                                  QColor(250, 250, 250),
                                  QColor(40, 40, 40),
                                  QColor(240, 140, 60)};
         // The bound must match the number of colours above. The remainder gives the column and
         // the quotient the row: i = 5 lands at x = 3 + 2 * 9 = 21, y = 3 + 1 * 9 = 12. Squares of
         // 8 on a step of 9 leave 1 unit between them.
         for (int i = 0; i < 9; ++i) {
           p.setBrush(colors[i]);
           p.drawRect(QRectF(3 + (i % 3) * 9, 3 + (i / 3) * 9, 8, 8));
         }
       }},
      {kCmdSpectrumBox,
       [](QPainter& p) {
         // The gradient is given in grid coordinates, not relative to the rectangle. The box runs
         // from 3 to 29, so the rows outside 4 to 28 simply take the nearest end colour.
         QLinearGradient g(0, 4, 0, 28);
         g.setColorAt(0, Qt::white);
         g.setColorAt(0.5, Qt::red);
         g.setColorAt(1, Qt::green);
         p.setPen(Ink(1.4));
         p.setBrush(g);
         p.drawRect(QRectF(10, 3, 12, 26));
       }},
      {kCmdActiveColor,
       [](QPainter& p) {
         p.setPen(Ink(1.4));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(12, 12, 16, 16));
         // Painted second so that the coloured square covers the corner where it overlaps the
         // white one.
         p.setBrush(kWarm);
         p.drawRect(QRectF(4, 4, 16, 16));
       }},
      {kCmdLayerManager, [](QPainter& p) { Layers(p, QColor(150, 210, 240)); }},
      {kIconMergeLayer,
       [](QPainter& p) {
         Layers(p, QColor(150, 210, 240));
         // Layers leaves its thin ink pen set, so the arrow's pen has to be chosen after that
         // call.
         p.setPen(QPen(QColor(30, 160, 60), 2.6, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(16, 2), QPointF(16, 14));
         p.drawLine(QPointF(12, 10), QPointF(16, 14));
         p.drawLine(QPointF(20, 10), QPointF(16, 14));
       }},
      {kIconDiscardLayer,
       [](QPainter& p) {
         Layers(p, QColor(150, 210, 240));
         p.setPen(QPen(kWarm, 2.8, Qt::SolidLine, Qt::RoundCap));
         // The cross is centred on (16, 12), the middle of the upper sheet.
         p.drawLine(QPointF(10, 6), QPointF(22, 18));
         p.drawLine(QPointF(22, 6), QPointF(10, 18));
       }},
      {kCmdCarpetSettings,
       [](QPainter& p) {
         p.setPen(Ink(1.5));
         p.setBrush(QColor(170, 170, 185));
         QPainterPath gear;
         // Sixteen points, 22.5 degrees apart, alternate between radius 13.5 and 9.5, which gives
         // eight teeth. Point 0 is at (29.5, 16) and point 1 at about (24.8, 19.6). The first
         // point must use moveTo; with lineTo the outline would begin at the origin.
         for (int i = 0; i < 16; ++i) {
           const double a = i * 3.14159265 / 8, r = (i % 2) ? 9.5 : 13.5;
           const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
           if (i == 0)
             gear.moveTo(pt);
           else
             gear.lineTo(pt);
         }
         gear.closeSubpath();
         p.drawPath(gear);
         // The hub is a paper-coloured disc laid over the gear, not a hole, so it stays opaque on
         // a dark toolbar.
         p.setBrush(kPaper);
         p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
       }},
      {kCmdAbout,
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kAccent);
         p.drawEllipse(QPointF(16, 16), 13, 13);
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
         p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1.5, 1.5);
       }},
      {kCmdHelp,
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(30, 160, 60));
         p.drawEllipse(QPointF(16, 16), 13, 13);
         p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
         QPainterPath q;
         q.moveTo(11.5, 12);
         q.cubicTo(11.5, 6, 20.5, 6, 20.5, 12);
         q.cubicTo(20.5, 15.5, 16, 15.5, 16, 19.5);
         // Without this the green of the disc would remain as the brush for the open curve. The
         // dot below needs the reverse: a white brush and no pen.
         p.setBrush(Qt::NoBrush);
         p.drawPath(q);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(16, 24), 1.8, 1.8);
       }},
      {kToolMove,
       [](QPainter& p) {
         p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(16, 3), QPointF(16, 29));
         p.drawLine(QPointF(3, 16), QPointF(29, 16));
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         // The tips lie at 1 and 31 while the shafts stop at 3 and 29, so the heads cover the
         // rounded ends of the lines.
         p.drawPolygon(QPolygonF({QPointF(16, 1), QPointF(20.5, 7), QPointF(11.5, 7)}));
         p.drawPolygon(QPolygonF({QPointF(16, 31), QPointF(20.5, 25), QPointF(11.5, 25)}));
         p.drawPolygon(QPolygonF({QPointF(1, 16), QPointF(7, 11.5), QPointF(7, 20.5)}));
         p.drawPolygon(QPolygonF({QPointF(31, 16), QPointF(25, 11.5), QPointF(25, 20.5)}));
       }},
      {kToolColorTick,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(kPaper);
         p.drawRect(QRectF(5, 5, 22, 22));
         p.setPen(QPen(kWarm, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(24, 9)}));
       }},
      {kToolPen,
       [](QPainter& p) {
         p.setPen(Ink(1.5));
         p.setBrush(QColor(240, 200, 90));
         p.drawPolygon(
             QPolygonF({QPointF(22, 3), QPointF(29, 10), QPointF(11, 28), QPointF(4, 21)}));
         p.setBrush(QColor(240, 210, 170));
         p.drawPolygon(QPolygonF({QPointF(4, 21), QPointF(11, 28), QPointF(2, 30)}));
         // This band reuses the shaft's upper corners (22, 3) and (29, 10) and is drawn over it;
         // moving the shaft means moving the band and the point with it.
         p.setBrush(kWarm);
         p.drawPolygon(
             QPolygonF({QPointF(22, 3), QPointF(29, 10), QPointF(26, 13), QPointF(19, 6)}));
       }},
      {kToolStampPen,
       [](QPainter& p) {
         p.setPen(Ink(1.5));
         p.setBrush(QColor(130, 80, 50));
         p.drawRoundedRect(QRectF(12, 3, 8, 12), 3, 3);
         p.setBrush(QColor(170, 110, 70));
         p.drawRect(QRectF(6, 15, 20, 6));
         p.setBrush(kWarm);
         p.drawRect(QRectF(4, 24, 24, 4));
       }},
      {kToolColorPicker,
       [](QPainter& p) {
         p.setPen(Ink(1.5));
         p.setBrush(QColor(200, 220, 240));
         p.drawPolygon(QPolygonF(
             {QPointF(18, 10), QPointF(22, 14), QPointF(8, 28), QPointF(4, 28), QPointF(4, 24)}));
         p.setBrush(kInk);
         p.drawRoundedRect(QRectF(19, 3, 9, 9).translated(0, 0), 3, 3);
         // Drawn last, across the joint between tube and bulb, so that it covers the seam.
         p.drawLine(QPointF(16, 9), QPointF(23, 16));
       }},
      {kToolFill,
       [](QPainter& p) {
         p.setPen(Ink(1.6));
         p.setBrush(QColor(210, 210, 220));
         p.drawPolygon(
             QPolygonF({QPointF(5, 14), QPointF(15, 4), QPointF(26, 15), QPointF(16, 25)}));
         p.setPen(Qt::NoPen);
         p.setBrush(kAccent);
         p.drawEllipse(QPointF(27, 25), 3, 3.5);
         // Three of the outline's four corners are reused, so the colour fills the tilted shape up
         // to the line from (5, 14) to (26, 15) and leaves the part above it grey.
         p.drawPolygon(QPolygonF({QPointF(5, 14), QPointF(26, 15), QPointF(16, 25)}));
       }},
      {kToolMoveLayer,
       [](QPainter& p) {
         Layers(p, QColor(150, 210, 240));
         p.setPen(QPen(kWarm, 2.2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(22, 3), QPointF(30, 3));
         p.drawLine(QPointF(26, 0), QPointF(26, 7));
       }},
      {kToolFreeSelect,
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.8, Qt::DashLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         // Three joined curves form the loop and its tail. The path is left open on purpose of
         // shape: closing it would add a line from the tail at (12, 29) back to (8, 22).
         QPainterPath lasso;
         lasso.moveTo(8, 22);
         lasso.cubicTo(0, 14, 8, 4, 18, 5);
         lasso.cubicTo(30, 6, 30, 20, 18, 21);
         lasso.cubicTo(13, 21, 10, 24, 12, 29);
         p.drawPath(lasso);
       }},
      {kToolRectSelect,
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.8, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(4, 6, 24, 20));
       }},
      {kToolText,
       [](QPainter& p) {
         QFont f("DejaVu Serif");
         f.setPixelSize(26);
         f.setBold(true);
         p.setFont(f);
         p.setPen(kInk);
         p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
       }},
  };
  return pictures;
}

}  // namespace

// Draws the picture afresh on each call, since only the routines are kept, not the finished icons.
// Code that needs the same icon repeatedly does better to hold on to the QIcon.
QIcon CommandIcon(int id) {
  const auto it = Pictures().find(id);
  if (it == Pictures().end()) return {};
  QIcon icon;
  // Rendering separately at the four sizes keeps lines crisp where one of them fits the request;
  // QIcon scales a pixmap only when none does.
  for (int side : {16, 24, 32, 48}) {
    QPixmap pixmap(side, side);
    // A new pixmap has undefined content, so it must be cleared before a picture that leaves parts
    // of the grid unpainted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 32-unit grid onto the pixmap: at side 48 the factor is 1.5 and the grid centre (16,
    // 16) lands on pixel (24, 24). The divisor must be a floating-point number, or 16 / 32 would
    // give 0.
    painter.scale(side / 32.0, side / 32.0);
    it.value()(painter);
    // Painting has to be finished before the pixmap is handed to the icon. The painter is also new
    // for each size, so pen, brush and font settings don't carry over from one to the next.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace nilgo
