#pragma once
// The graph-paper maps a weaver reads knot by knot.
//
// The checkered map tiles the design over pages at the carpet's real knot size (or shrinks it
// to one page): every cell filled with its yarn colour, the colour's symbol at the start of
// every horizontal run, and grid lines at every knot, every 5th and every 10th knot counted
// from the design's bottom-left knot. Page p shows one block of the design, found from p
// alone, so a page is drawn without laying out the pages before it.
//
// The traditional numbered map writes the design row by row from the first row woven upward,
// each row as a strip of cells under its heading, wrapping at the page width like text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/print/page_layout.h"

namespace nilgo {

// The symbol a cell of colour index carries: the first character of the colour's name, or
// the colour number (index + 1) when it has none.
std::string CellSymbol(const DesignImage& image, int index);
// The font slot of a symbol: one character, two, or three and more.
int CellSymbolSlot(std::string_view symbol);
// Symbols on a dark fill (R + G + B below 150) are white, on any other fill black.
uint32_t SymbolColor(uint32_t fill);

// The block of the design on page p (from 1) of a checkered map, and the number of pages.
struct CheckeredBlock {
  int pagesAcross = 0, pagesUp = 0;
  int x0 = 0, y0 = 0;  // the block's first column and first row, 0-based from the bottom
  int Pages() const { return pagesAcross * pagesUp; }
};
CheckeredBlock CheckeredBlockOf(int width, int height, double knotsPerPage, double rowsPerPage,
                                int page);

class CheckeredMapLayout : public PageLayout {
 public:
  int Kind() const override { return kPrintCheckeredMap; }
  void LayOut(CXDC& cursor, const PageContext& context) override;

 private:
  // A symbol to draw: its font slot, colour, place and palette index.
  struct PlacedSymbol {
    int slot;
    uint32_t color;
    int x, y, index;
  };
  // Kept from page to page, so a long job does not allocate them afresh for every page.
  PixelBlock cells_;
  std::vector<PlacedSymbol> placed_;
};

class TraditionalMapLayout : public PageLayout {
 public:
  // Where a row's cells wrap: this far before the page's right edge.
  static constexpr int kRightReserve = 500;
  static constexpr int kHeadingIndent = 500;
  int Kind() const override { return kPrintTraditionalMap; }
  void LayOut(CXDC& cursor, const PageContext& context) override;
  void LayOutWholeJobNext() override { wholeJobNext_ = true; }

 private:
  bool wholeJobNext_ = false;
};

}  // namespace nilgo
