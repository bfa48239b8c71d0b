#include "qtprint/qpainter_surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/imaging/design_image.h"
#include "qtprint/page_setup.h"
#include "qtprint/print_fonts.h"

namespace nilgo {
namespace {

constexpr double kUnitsPerInch = 2540.0;  // 0.01 mm
constexpr double kUnitsPerPoint = kUnitsPerInch / 72.0;

QColor ToQColor(uint32_t color) { return QColor(ColorR(color), ColorG(color), ColorB(color)); }

QRectF ToQRect(const PageRect& r) { return QRectF(r.left, r.top, r.Width(), r.Height()); }

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Whether a text holds right-to-left letters beside anything but right-to-left letters and
// the spaces and marks between them: digits, signs, left-to-right letters. Such a text is
// laid out in pieces whose order and spacing depend on the whole line. The invisible
// direction marks do not count: where they go is not seen.
bool MixesDirections(const QString& text) {
  bool rtl = false, other = false;
  for (const QChar ch : text) {
    if (ch == QChar(0x200E) || ch == QChar(0x200F) || ch == QChar(0x061C)) continue;
    switch (ch.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
        rtl = true;
        break;
      case QChar::DirWS:
      case QChar::DirNSM:
      case QChar::DirBN:
      case QChar::DirRLE:
      case QChar::DirLRE:
      case QChar::DirRLO:
      case QChar::DirLRO:
      case QChar::DirPDF:
      case QChar::DirRLI:
      case QChar::DirLRI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        break;
      default:
        other = true;
        break;
    }
  }
  return rtl && other;
}

std::string FontKey(const PrintFont& font) {
  return font.face + '\x1F' + std::to_string(font.size) + '\x1F' + std::to_string(font.weight);
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter, QPagedPaintDevice* pages)
    : painter_(painter), pages_(pages) {
  const PrintableArea area = AreaOf(pages->pageLayout());
  width_ = area.width;
  height_ = area.height;
  Init();
}

QPainterSurface::QPainterSurface(QPainter& painter, int pageWidth, int pageHeight)
    : painter_(painter), width_(pageWidth), height_(pageHeight) {
  Init();
}

void QPainterSurface::Init() {
  pen_ = QPen(Qt::black, 1);
  const QPaintEngine* engine = painter_.paintEngine();
  glyphsAreCheap_ = engine && (engine->type() == QPaintEngine::Pdf || engine->isExtended());
}

QPainterSurface::~QPainterSurface() {
  if (painter_.isActive()) FlushGlyphs();
}

int QPainterSurface::Dpi() const {
  const QPaintDevice* device = painter_.device();
  return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 1200;
}

void QPainterSurface::ApplyUnits() {
  painter_.resetTransform();
  painter_.scale(Dpi() / kUnitsPerInch, Dpi() / kUnitsPerInch);
  painter_.setLayoutDirection(Qt::LeftToRight);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBackgroundMode(Qt::TransparentMode);
}

void QPainterSurface::BeginPage(int) {
  FlushGlyphs();
  if (started_ && pages_) pages_->newPage();
  started_ = true;
  ApplyUnits();
}

void QPainterSurface::EndPage() { FlushGlyphs(); }

// The glyphs of a shaped text less those that draw nothing and take no room: the direction
// marks and embeddings in front of numbers and symbols come out of shaping as an empty glyph
// sharing the next glyph's place. A map's page carries thousands of them.
std::vector<QPainterSurface::GlyphRun> QPainterSurface::RunsOf(const QTextLayout& layout) {
  std::vector<GlyphRun> out;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    GlyphRun kept;
    const QRawFont font = run.rawFont();
    const auto known = std::find(fonts_.begin(), fonts_.end(), font);
    kept.font = int(known - fonts_.begin());
    if (known == fonts_.end()) fonts_.push_back(font);
    kept.flags = run.flags();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
      const bool sharesNext = i + 1 < positions.size() && positions[i] == positions[i + 1];
      if (sharesNext && font.pathForGlyph(indexes[i]).isEmpty()) continue;
      kept.indexes.append(indexes[i]);
      kept.positions.append(positions[i]);
    }
    if (!kept.indexes.isEmpty()) out.push_back(std::move(kept));
  }
  // Qt hands a line's runs over in an order that changes from one run of the program to the
  // next; in the order of their places on the line, the same job writes the same bytes.
  std::sort(out.begin(), out.end(), [](const GlyphRun& a, const GlyphRun& b) {
    const QPointF pa = a.positions.front(), pb = b.positions.front();
    if (pa.y() != pb.y()) return pa.y() < pb.y();
    if (pa.x() != pb.x()) return pa.x() < pb.x();
    if (a.font != b.font) return a.font < b.font;
    return a.indexes < b.indexes;
  });
  return out;
}

void QPainterSurface::QueueGlyphs(const GlyphRun& run, QPointF at) {
  if (!pending_.indexes.isEmpty() &&
      (pending_.font != run.font || pending_.flags != run.flags || pending_.color != textColor_))
    FlushGlyphs();
  if (pending_.indexes.isEmpty()) {
    pending_.font = run.font;
    pending_.color = textColor_;
    pending_.flags = run.flags;
  }
  pending_.indexes.append(run.indexes);
  for (const QPointF& p : run.positions) pending_.positions.append(p + at);
}

void QPainterSurface::FlushGlyphs() {
  if (pending_.indexes.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(fonts_[size_t(pending_.font)]);
  run.setFlags(pending_.flags);
  run.setGlyphIndexes(pending_.indexes);
  run.setPositions(pending_.positions);
  painter_.setPen(pending_.color);
  painter_.drawGlyphRun(QPointF(0, 0), run);
  pending_.indexes.clear();
  pending_.positions.clear();
}

QFont QPainterSurface::ToQFont(const PrintFont& font) {
  QFont f(ResolvedPrintFace(ToQString(font.face)));
  // A pixel of this font is one layout unit: the painter's scale makes it 0.01 mm on paper
  // on every device, and no device's resolution enters its measures.
  f.setPixelSize(std::max(1, int(std::lround(std::max(1, font.size) / 10.0 * kUnitsPerPoint))));
  f.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

void QPainterSurface::SetFont(const PrintFont& font) {
  if (hasFont_ && font == asked_) return;
  hasFont_ = true;
  asked_ = font;
  font_ = ToQFont(font);
  shapes_ = &byFont_[FontKey(font)];
  painter_.setFont(font_);
}

QPainterSurface::Shaped& QPainterSurface::Lookup(std::string_view text) {
  if (!shapes_) SetFont(PrintFont{});
  if (const auto it = shapes_->find(text); it != shapes_->end()) return it->second;
  const QFontMetricsF metrics(font_);
  Shaped shaped;
  const QString string = ToQString(text);
  shaped.extent = {int(std::lround(metrics.horizontalAdvance(string))),
                   int(std::lround(metrics.height()))};
  shaped.ascent = metrics.ascent();
  shaped.mixesDirections = MixesDirections(string);
  return shapes_->emplace(std::string(text), std::move(shaped)).first->second;
}

TextExtent QPainterSurface::MeasureText(std::string_view text) { return Lookup(text).extent; }

int QPainterSurface::MeasureWrappedHeight(std::string_view text, int width) {
  const QFontMetricsF metrics(font_);
  const QRectF r =
      metrics.boundingRect(QRectF(0, 0, width, 1e9),
                           Qt::AlignAbsolute | Qt::AlignRight | Qt::TextWordWrap, ToQString(text));
  return int(std::ceil(r.height()));
}

void QPainterSurface::DrawText(int x, int y, std::string_view text, unsigned align) {
  Shaped& shaped = Lookup(text);
  double left = x;
  if (align & (kAlignRight | kAlignCenter)) {
    const double w = shaped.extent.width;
    left = (align & kAlignRight) ? x - w : x - w / 2;
  }
  // A PDF, and any device that draws glyphs itself, takes the glyphs as shaped once: shaping
  // every repeat again is most of the time a long map would otherwise take. The preview
  // records a text as strings, one a piece of one direction, and lays each out again on its
  // own, which moves the spaces and signs between Persian words and numbers; it gets the
  // glyphs only of texts that mix the directions, since it keeps glyphs as outlines, many
  // times slower.
  if (!glyphsAreCheap_ && !shaped.mixesDirections) {
    FlushGlyphs();
    painter_.setPen(textColor_);
    painter_.drawText(QPointF(left, y + shaped.ascent), ToQString(text));
    return;
  }
  if (!shaped.shaped) {
    QTextLayout layout(ToQString(text), font_);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    shaped.runs = RunsOf(layout);
    shaped.shaped = true;
  }
  for (const GlyphRun& run : shaped.runs) QueueGlyphs(run, QPointF(left, y));
}

void QPainterSurface::DrawTextBox(const PageRect& box, std::string_view text, unsigned flags) {
  // Laid out here and drawn as glyphs, as QPainter would lay it out in the box (a leading
  // before every line, lines on whole units), so that MeasureWrappedHeight agrees with it and
  // a preview shows the very glyphs a PDF gets.
  QString lines = ToQString(text);
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(lines, font_);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  // Absolute alignment: right means the right edge whatever the text's direction.
  option.setAlignment(Qt::AlignAbsolute | ((flags & kAlignRight)    ? Qt::AlignRight
                                           : (flags & kAlignCenter) ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft));
  option.setWrapMode((flags & kWordWrap) ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  const double leading = QFontMetricsF(font_).leading();
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(box.Width());
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  const double top = (flags & kVCenter) ? box.top + (box.Height() - height) / 2 : box.top;
  for (const GlyphRun& run : RunsOf(layout)) QueueGlyphs(run, QPointF(box.left, top));
}

void QPainterSurface::SetTextColor(uint32_t color) { textColor_ = ToQColor(color); }

void QPainterSurface::SetPen(const Pen& pen) {
  pen_ =
      QPen(ToQColor(pen.color), std::max(1, pen.width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void QPainterSurface::SetBrush(uint32_t color) { brush_ = ToQColor(color); }

void QPainterSurface::DrawLine(int x1, int y1, int x2, int y2) {
  FlushGlyphs();
  painter_.setPen(pen_);
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QPainterSurface::FillRect(const PageRect& box, uint32_t color) {
  FlushGlyphs();
  painter_.fillRect(ToQRect(box), ToQColor(color));
}

void QPainterSurface::DrawRectangle(const PageRect& box) {
  FlushGlyphs();
  painter_.setPen(pen_);
  painter_.setBrush(brush_);
  painter_.drawRect(ToQRect(box));
  painter_.setBrush(Qt::NoBrush);
}

void QPainterSurface::DrawImage(const PageRect& box, const DesignImage& image) {
  FlushGlyphs();
  if (box.Width() <= 0 || box.Height() <= 0 || !image.IsValid()) return;
  painter_.drawImage(ToQRect(box), ToQImage(image));
}

void QPainterSurface::DrawPixels(const PageRect& box, const PixelBlock& pixels,
                                 const PageRect& clip) {
  FlushGlyphs();
  if (box.Width() <= 0 || box.Height() <= 0 || pixels.width <= 0 || pixels.height <= 0 ||
      pixels.colors.size() < size_t(pixels.width) * size_t(pixels.height))
    return;
  QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t c = pixels.At(x, y);
      line[x] = qRgb(ColorR(c), ColorG(c), ColorB(c));
    }
  }
  painter_.save();
  painter_.setClipRect(ToQRect(clip), Qt::IntersectClip);
  // Nearest neighbour on screen and on paper: a PDF marks the image not to be interpolated,
  // and keeps its exact colours rather than a JPEG's.
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.setRenderHint(QPainter::LosslessImageRendering, true);
  painter_.drawImage(ToQRect(box), image);
  painter_.restore();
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
      rgb[3 * x] = bgr[3 * x + 2];
      rgb[3 * x + 1] = bgr[3 * x + 1];
      rgb[3 * x + 2] = bgr[3 * x];
    }
  }
  return out;
}

}  // namespace nilgo
