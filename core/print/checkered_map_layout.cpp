#include "core/print/checkered_map_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/imaging/ccolor.h"
#include "core/imaging/design_image.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// Below this many preview pixels per knot the finest lines would grey the whole page.
constexpr double kSmallPreviewScale = 5;
constexpr int kDarkColorSum = 150;

// The colour a knot of index is printed in.
uint32_t FillOf(const DesignImage& image, int index) {
  return image.GetPaletteColorValue(index) & 0xFFFFFF;
}

// Symbols of the 256 indices with their slots, worked out once a page.
struct Symbols {
  std::array<std::string, kPaletteSize> text;
  std::array<int, kPaletteSize> slot{};
  explicit Symbols(const DesignImage& image) {
    for (int i = 0; i < kPaletteSize; ++i) {
      const std::string symbol = CellSymbol(image, i);
      text[size_t(i)] = kRightToLeftEmbedding + symbol;
      slot[size_t(i)] = CellSymbolSlot(symbol);
    }
  }
};

// Where a symbol in the font slot is drawn in a cell: centred on one line, unclipped. Drawn at
// a point rather than in a box, the surface shapes each symbol once for the whole job instead
// of once a cell.
struct SymbolPoint {
  int x, y;
};
SymbolPoint SymbolPointIn(CXDC& c, int slot, const PageRect& cell) {
  return {(cell.left + cell.right) / 2, cell.top + (cell.Height() - c.LineHeight(slot)) / 2};
}

// Draws the symbol of index in a cell, or in a small preview the single dot it stands for.
void DrawSymbol(CXDC& c, const Symbols& symbols, int index, uint32_t fill, const PageRect& cell,
                bool dotOnly, double dotSize) {
  Surface& surface = c.surface();
  const uint32_t color = SymbolColor(fill);
  if (dotOnly) {
    const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    const int half = std::max(1, int(dotSize / 2));
    surface.FillRect({cx - half, cy - half, cx + half, cy + half}, color);
    return;
  }
  const int slot = symbols.slot[size_t(index)];
  const SymbolPoint at = SymbolPointIn(c, slot, cell);
  c.SelectFont(slot);
  surface.SetTextColor(color);
  surface.DrawText(at.x, at.y, symbols.text[size_t(index)], kAlignCenter);
}

}  // namespace

std::string CellSymbol(const DesignImage& image, int index) {
  const std::u16string name = image.ColorName(index);
  if (name.empty()) return std::to_string(index + 1);
  // One character: a pair of surrogates is one character too.
  const bool pair = name.size() > 1 && name[0] >= 0xD800 && name[0] < 0xDC00;
  return Utf16ToUtf8(std::u16string_view(name).substr(0, pair ? 2 : 1));
}

int CellSymbolSlot(std::string_view symbol) {
  int chars = 0;
  for (const char ch : symbol)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++chars;
  return chars <= 1 ? kFontCell1 : chars == 2 ? kFontCell2 : kFontCell3;
}

uint32_t SymbolColor(uint32_t fill) {
  const int sum = ColorR(fill) + ColorG(fill) + ColorB(fill);
  return sum < kDarkColorSum ? kWhite : kBlack;
}

CheckeredBlock CheckeredBlockOf(int width, int height, double knotsPerPage, double rowsPerPage,
                                int page) {
  CheckeredBlock block;
  if (width <= 0 || height <= 0 || knotsPerPage <= 0 || rowsPerPage <= 0) return block;
  block.pagesAcross = std::max(1, int(width / knotsPerPage + 0.99999));
  block.pagesUp = std::max(1, int(height / rowsPerPage + 0.99999));
  const int p = std::max(page, 1) - 1;
  block.x0 = int((p % block.pagesAcross) * knotsPerPage);
  block.y0 = int((p / block.pagesAcross) * rowsPerPage);
  return block;
}

void CheckeredMapLayout::LayOut(CXDC& c, const PageContext& context) {
  const DesignImage& image = context.image;
  const CarpetSettings& s = context.settings;
  const int w = image.GetWidth(), h = image.GetHeight();
  const double d = context.cellSize, rows = context.rowsPerPage, knots = context.knotsPerPage;
  const CheckeredBlock block = CheckeredBlockOf(w, h, knots, rows, context.page);
  // The job's pages are known from the page size alone.
  if (block.Pages() > 1) {
    c.NextPage(block.Pages() - 1);
    c.SetColumns(1, 1);
  }
  if (!image.IsIndexed() || context.page > block.Pages()) return;
  Surface& surface = c.surface();
  const bool small = context.preview && context.previewScale <= kSmallPreviewScale;
  const bool colors = s.ShowColors == 1, numbers = s.ShowNumbers == 1;
  const Symbols symbols(image);
  // Page columns k = 0, 1, … while k < knotsPerPage; the last may be cut by the page edge.
  int cellsAcross = 0;
  while (cellsAcross < knots) ++cellsAcross;

  int rowCount = 0;
  while (rowCount < rows) ++rowCount;
  // The fill of every palette index; white throughout without colours.
  std::array<uint32_t, kPaletteSize> fills;
  for (int i = 0; i < kPaletteSize; ++i) fills[size_t(i)] = colors ? FillOf(image, i) : kWhite;

  // Cells: the block as one picture of a pixel a knot, the page's top row first. The page row
  // n ends at trunc((rowsPerPage − n) × d) and the column k starts at trunc(k × d), each to
  // within a hundredth of a millimetre; the page's edges cut the last column and the top row.
  const int pageRight = int(knots * d), pageBottom = int(rows * d);
  PixelBlock& cells = cells_;
  cells.width = cellsAcross;
  cells.height = rowCount;
  cells.colors.resize(size_t(cellsAcross) * size_t(rowCount));
  for (int n = 0; n < rowCount; ++n) {
    const int y = block.y0 + n;
    const uint8_t* row = y < h ? image.RawRow(y) : nullptr;
    uint32_t* out = &cells.colors[size_t(rowCount - 1 - n) * size_t(cellsAcross)];
    const int inside = row ? std::clamp(w - block.x0, 0, cellsAcross) : 0;
    for (int k = 0; k < inside; ++k) out[k] = fills[row[block.x0 + k]];
    std::fill(out + inside, out + cellsAcross, kWhite);
  }
  surface.DrawPixels({0, pageBottom - int(std::lround(rowCount * d)),
                      int(std::lround(cellsAcross * d)), pageBottom},
                     cells, {0, 0, pageRight, pageBottom});

  // Symbols over the cells, grouped by font slot and colour so that a surface can set each
  // group's glyphs as one run; no two symbols overlap, so their order is not seen.
  std::vector<PlacedSymbol>& placed = placed_;
  placed.clear();
  for (int n = 0; numbers && n < rowCount; ++n) {
    const int y = block.y0 + n;
    if (y >= h) break;
    const uint8_t* row = image.RawRow(y);
    const int a = int((rows - n) * d);
    const int top = int(a - d - 1), bottom = a;
    int previous = -1;  // no symbol yet in this page row
    for (int k = 0; k < knots && block.x0 + k < w; ++k) {
      const int index = row[block.x0 + k];
      if (index == previous) continue;
      previous = index;
      const int left = int(k * d);
      const PageRect cell{left, top, int(left + d + 1), bottom};
      const uint32_t fill = fills[size_t(index)];
      if (small) {
        DrawSymbol(c, symbols, index, fill, cell, true, d / std::max(context.previewScale, 1e-9));
        continue;
      }
      const int slot = symbols.slot[size_t(index)];
      const SymbolPoint at = SymbolPointIn(c, slot, cell);
      placed.push_back({slot, SymbolColor(fill), at.x, at.y, index});
    }
  }
  std::stable_sort(placed.begin(), placed.end(), [](const PlacedSymbol& a, const PlacedSymbol& b) {
    return a.slot != b.slot ? a.slot < b.slot : a.color < b.color;
  });
  for (const PlacedSymbol& p : placed) {
    c.SelectFont(p.slot);
    surface.SetTextColor(p.color);
    surface.DrawText(p.x, p.y, symbols.text[size_t(p.index)], kAlignCenter);
  }
  surface.SetTextColor(kBlack);

  // Grid lines over the cells; the 5 and 10 lines fall after the design's rows and columns
  // numbered 5, 10, 15 … from the bottom-left knot, whatever page they are on.
  auto lines = [&](const Pen& pen, int step) {
    surface.SetPen(pen);
    for (int k = step == 1 ? 0 : step - block.y0 % step; k < rows; k += step) {
      const int y = int((rows - k) * d);
      surface.DrawLine(0, y, pageRight, y);
    }
    for (int k = step == 1 ? 0 : step - block.x0 % step; k < knots; k += step) {
      const int x = int(k * d);
      surface.DrawLine(x, pageBottom, x, 0);
    }
  };
  if (!small) {
    lines(context.gridPens[0], 1);
    lines(context.gridPens[1], 5);
  }
  lines(context.gridPens[2], 10);
  surface.SetPen(context.thinPen);
}

void TraditionalMapLayout::LayOut(CXDC& c, const PageContext& context) {
  const DesignImage& image = context.image;
  const CarpetSettings& s = context.settings;
  const int w = image.GetWidth(), h = image.GetHeight();
  c.SetColumns(1, 1);
  if (h <= 0 || !image.IsIndexed()) return;
  Surface& surface = c.surface();
  const int cell = int(context.cellSize);
  const int gap = 2 * cell;
  const int wrapAt = c.PageWidth() - kRightReserve;
  const bool colors = s.ShowColors == 1, numbers = s.ShowNumbers == 1;
  const std::string rajName = Utf16ToUtf8(s.RajName);
  const Symbols symbols(image);
  // A cell narrower than a hundredth of a millimetre would never reach the page's edge.
  if (cell <= 0) return;

  const bool wholeJob = wholeJobNext_;
  wholeJobNext_ = false;
  bool reachedEnd = true;
  for (int i = 0; i < h; ++i) {
    if (c.OnTarget()) surface.SetTextColor(kBlack);
    c.NewLine(gap);
    // A heading never stands alone at the foot of a page: when its first line of cells would
    // not fit below it, the row starts on the next page.
    if (c.Y() + c.LineHeight(kFontRowHeaders) >= c.Bottom() - CXDC::kLineReserve && !c.AtColumnTop())
      c.NextColumn(1);
    c.SelectFont(kFontRowHeaders);
    c.SetX(kHeadingIndent);
    c.PrintText(FormatText(kRowHeadingFormat, kRightToLeftEmbedding, i + 1));
    c.PrintText(rajName);
    c.NewLine(c.LineHeight(kFontRowHeaders));
    const uint8_t* row = image.RawRow(i);
    int previous = -1;
    for (int j = 0; j < w; ++j) {
      if (c.OnTarget()) {
        const int index = row[j];
        const uint32_t fill = colors ? FillOf(image, index) : kWhite;
        const PageRect box{c.X(), c.Y(), c.X() + cell + 1, c.Y() + cell + 1};
        surface.SetPen(context.gridPens[0]);
        surface.SetBrush(fill);
        surface.DrawRectangle(box);
        if (numbers && index != previous) {
          previous = index;
          DrawSymbol(c, symbols, index, fill, box, false, 0);
        }
      }
      c.SetX(c.X() - c.Left() + cell);
      if (c.X() > wrapAt) c.NewLine(cell);
    }
    // A cancelled job, or nothing after this row can fall on the page being drawn; the pages
    // after it are found as they are asked for.
    if ((context.progress && !context.progress({i + 1, 1, h, c.Page()})) ||
        (c.Page() > context.page && i + 1 < h && !wholeJob)) {
      reachedEnd = false;
      break;
    }
  }
  surface.SetPen(context.thinPen);
  surface.SetBrush(kWhite);
  surface.SetTextColor(kBlack);
  if (reachedEnd) c.EndFlow();
}

}  // namespace nilgo
