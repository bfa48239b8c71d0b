#pragma once
// The print surface over a QPainter: a PDF writer, a printer or a preview page. Layout units
// are 0.01 mm with y down the page; the painter is scaled from the device's resolution so that
// one unit is 0.01 mm on paper.
//
// Fonts are sized in layout units and measured without regard to the device, so a job breaks
// its pages the same way on the preview, a printer of any resolution, a PDF and in nilgo-cli.
// Every face is resolved to an installed one (print_fonts.h).
//
// Text is laid out left to right, as on the printing devices the workshops' maps come from;
// the right-to-left marks the layouts put in front of numbers and separators, and the
// embeddings in front of Persian texts, make Qt's bidirectional layout order them for a
// Persian reader. Qt shapes the Persian letters.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRawFont>
#include <QString>
#include <string>
#include <string_view>
#include <vector>
#include <unordered_map>

#include "core/print/surface.h"

class QPainter;
class QTextLayout;
class QPagedPaintDevice;

namespace nilgo {

class QPainterSurface : public Surface {
 public:
  // painter must be active. With a paged device, every page after the first starts a new
  // sheet of it; the page is its printable area. Without one (a preview page), the size is
  // given in 0.01 mm.
  QPainterSurface(QPainter& painter, QPagedPaintDevice* pages);
  QPainterSurface(QPainter& painter, int pageWidth, int pageHeight);
  ~QPainterSurface() override;

  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  void BeginPage(int page) override;
  void EndPage() override;
  void SetFont(const PrintFont& font) override;
  TextExtent MeasureText(std::string_view text) override;
  int MeasureWrappedHeight(std::string_view text, int width) override;
  void DrawText(int x, int y, std::string_view text, unsigned align) override;
  void DrawTextBox(const PageRect& box, std::string_view text, unsigned flags) override;
  void SetTextColor(uint32_t color) override;
  void SetPen(const Pen& pen) override;
  void SetBrush(uint32_t color) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void FillRect(const PageRect& box, uint32_t color) override;
  void DrawRectangle(const PageRect& box) override;
  void DrawImage(const PageRect& box, const DesignImage& image) override;
  void DrawPixels(const PageRect& box, const PixelBlock& pixels, const PageRect& clip) override;

  // The Qt font a page font prints in: its face resolved, its size in layout units.
  static QFont ToQFont(const PrintFont& font);

 private:
  // A shaped run of glyphs in one font, the font as a number (fonts_) so that runs compare
  // cheaply while they are queued.
  struct GlyphRun {
    int font = -1;
    QGlyphRun::GlyphRunFlags flags;
    QList<quint32> indexes;
    QList<QPointF> positions;
  };
  struct Shaped {
    TextExtent extent;
    double ascent = 0;
    bool mixesDirections = false;
    std::vector<GlyphRun> runs;  // filled on first drawing
    bool shaped = false;
  };
  void Init();
  void ApplyUnits();
  // Glyphs wait here while texts of one font and colour follow each other,
  // and go out as one run before anything else is drawn: the page then carries one text
  // object for a thousand symbols of a map instead of a thousand.
  void QueueGlyphs(const GlyphRun& run, QPointF at);
  // The runs of a laid-out text, less the marks that draw nothing.
  std::vector<GlyphRun> RunsOf(const QTextLayout& layout);
  void FlushGlyphs();
  int Dpi() const;
  Shaped& Lookup(std::string_view text);

  QPainter& painter_;
  QPagedPaintDevice* pages_ = nullptr;
  int width_ = 0, height_ = 0;
  bool started_ = false;
  // Whether the device keeps glyph runs as glyphs (a PDF, a raster image); a preview's
  // recording keeps them as outlines.
  bool glyphsAreCheap_ = false;
  QFont font_;
  PrintFont asked_;
  bool hasFont_ = false;
  QColor textColor_{Qt::black};
  QPen pen_;
  QColor brush_{Qt::white};
  // A coded map repeats the same numbers and words thousands of times: each is measured and
  // shaped once per font.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using ShapeTable = std::unordered_map<std::string, Shaped, TextHash, std::equal_to<>>;
  ShapeTable* shapes_ = nullptr;
  std::unordered_map<std::string, ShapeTable> byFont_;
  std::vector<QRawFont> fonts_;
  struct PendingGlyphs {
    int font = -1;
    QColor color;
    QGlyphRun::GlyphRunFlags flags;
    QList<quint32> indexes;
    QList<QPointF> positions;
  };
  PendingGlyphs pending_;
};

}  // namespace nilgo
