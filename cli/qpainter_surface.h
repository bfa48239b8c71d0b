#pragma once
// The print surface over a QPainter: a PDF writer, a printer or a preview page. Layout units
// are 0.01 mm with y down the page; the painter is scaled from the device's resolution so that
// one unit is 0.01 mm on paper, and fonts are sized so a point is a point on paper.
//
// Text is laid out left to right, as on the printing devices the workshops' maps come from;
// the right-to-left marks the layouts put in front of numbers and separators, and the
// embeddings in front of Persian texts, make Qt's bidirectional layout order them for a
// Persian reader. Qt shapes the Persian letters.
//
// It depends only on QtGui and the core's Surface, so the desktop program can use it as is.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QString>

#include "print/surface.h"

class QPainter;
class QPagedPaintDevice;

namespace nilgo {

class QPainterSurface : public Surface {
 public:
  // painter must be active. With a paged device, every page after the first starts a new
  // sheet of it; the page size is its paint rectangle. Without one (a preview page), the
  // size is given in 0.01 mm.
  QPainterSurface(QPainter& painter, QPagedPaintDevice* pages);
  QPainterSurface(QPainter& painter, int pageWidth, int pageHeight);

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

  // A design image as Qt draws it: top row first, indexed through its palette.
  static QImage ToQImage(const DesignImage& image);

 private:
  void ApplyUnits();
  int Dpi() const;

  QPainter& painter_;
  QPagedPaintDevice* pages_ = nullptr;
  int width_ = 0, height_ = 0;
  bool started_ = false;
  QFont font_;
  PrintFont asked_;
  bool hasFont_ = false;
  QColor textColor_{Qt::black};
  QPen pen_;
  QColor brush_{Qt::white};
  // Layouts measure the same numbers and words over and over; shaping them once is enough.
  QHash<QString, TextExtent> extents_;
};

}  // namespace nilgo
