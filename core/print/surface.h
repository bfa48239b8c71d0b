#pragma once
// The drawing surface of printed pages: a printer, the print preview or a PDF file. Layouts
// measure and draw through it in hundredths of a millimetre (0.01 mm), with the origin at the
// top-left corner of the printable area and y growing down the page, so every page's geometry
// is the same integer arithmetic on every device. Tests put a recording surface in its place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nilgo {

class DesignImage;

// Edges in 0.01 mm; right and bottom are exclusive, as a device rectangle's are.
struct PageRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

// A font as a page asks for it. The size is in tenths of a point on paper, whatever the
// device's resolution; an empty face means the surface's default face.
struct PrintFont {
  std::string face;
  int size = 80;
  int weight = 400;  // 400 normal, 700 bold
  friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

// Colours are 0x00BBGGRR values, as the settings store them.
struct Pen {
  int width = 1;  // 0.01 mm; 0 is a hairline, one pixel of the device whatever its scale
  uint32_t color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// A block of colours (0x00BBGGRR), width × height of them, row by row from the top.
struct PixelBlock {
  int width = 0, height = 0;
  std::vector<uint32_t> colors;
  uint32_t At(int x, int y) const { return colors[size_t(y) * size_t(width) + size_t(x)]; }
  friend bool operator==(const PixelBlock&, const PixelBlock&) = default;
};

// How text sits in a box. Horizontal: left (0), right or centre; kVCenter centres one line
// vertically; kWordWrap breaks lines at spaces to the box's width (line breaks always break).
enum TextFlag : unsigned {
  kAlignLeft = 0,
  kAlignRight = 1,
  kAlignCenter = 2,
  kVCenter = 4,
  kWordWrap = 8,
};

class Surface {
 public:
  virtual ~Surface() = default;

  // The printable area, in 0.01 mm.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;

  // Every page's drawing lies between these two calls; page counts from 1.
  virtual void BeginPage(int page) = 0;
  virtual void EndPage() = 0;

  virtual void SetFont(const PrintFont& font) = 0;
  // One line of text in the selected font: its advance and its line height.
  virtual TextExtent MeasureText(std::string_view text) = 0;
  // The height the text takes when broken into lines no wider than width.
  virtual int MeasureWrappedHeight(std::string_view text, int width) = 0;

  // One line of text whose top is at y; x is its left edge, its right edge (kAlignRight) or
  // its centre (kAlignCenter).
  virtual void DrawText(int x, int y, std::string_view text, unsigned align = kAlignLeft) = 0;
  virtual void DrawTextBox(const PageRect& box, std::string_view text, unsigned flags) = 0;
  // Text colour for later drawing; black until changed.
  virtual void SetTextColor(uint32_t color) = 0;

  virtual void SetPen(const Pen& pen) = 0;
  virtual void SetBrush(uint32_t color) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // A box filled with one colour, without outline.
  virtual void FillRect(const PageRect& box, uint32_t color) = 0;
  // A box outlined with the pen and filled with the brush.
  virtual void DrawRectangle(const PageRect& box) = 0;
  // The design stretched into the box, top row at the top, through its palette.
  virtual void DrawImage(const PageRect& box, const DesignImage& image) = 0;
  // The block stretched over the box, every pixel a sharp-edged rectangle of its one colour,
  // never smoothed into its neighbours on any device; only the part inside clip is drawn.
  // A map's cells go onto the page as one such block instead of one box a cell.
  virtual void DrawPixels(const PageRect& box, const PixelBlock& pixels,
                          const PageRect& clip) = 0;
};

}  // namespace nilgo
