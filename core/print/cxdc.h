#pragma once
// The layout cursor of one page rendering. Every layout places its content through it, line by
// line and column by column, as text flows on paper. A job is laid out from its beginning for
// every page it renders, and the cursor advances, wraps and breaks columns and pages the same
// way whichever page is the target; only drawing is limited to the target page. That is what
// makes page 12 the same page whether it is rendered first or twelfth.
#include <array>
#include <functional>
#include <string_view>

#include "core/print/surface.h"

namespace nilgo {

class CXDC {
 public:
  static constexpr int kMaxColumns = 10;
  static constexpr int kFontSlots = 10;
  // Below a column: the footer band of 5 mm and a gap of 4 mm.
  static constexpr int kColumnBottomReserve = 900;
  // A line that starts this close to a column's bottom goes to the next column instead.
  static constexpr int kLineReserve = 419;
  // Space between a column's right edge and the next column.
  static constexpr int kColumnGap = 400;

  // The page size is the surface's printable area.
  CXDC(Surface& surface, int targetPage);
  CXDC(Surface& surface, int targetPage, int pageWidth, int pageHeight);

  // --- fonts ------------------------------------------------------------------------------
  // Creates the slot's font (size in tenths of a point), selects it and measures "O" in it.
  void MakeFont(int slot, int size, std::string_view face = {}, int weight = 400);
  void SelectFont(int slot);
  int SelectedFont() const { return selected_; }
  int CharWidth(int slot) const { return fonts_[Slot(slot)].charWidth; }
  int LineHeight(int slot) const { return fonts_[Slot(slot)].lineHeight; }
  const PrintFont& Font(int slot) const { return fonts_[Slot(slot)].font; }

  // --- flow -------------------------------------------------------------------------------
  // n columns (limited to 1..10) on page; the cursor goes to the top of the first column.
  void SetColumns(int page, int n);
  // Moves right by w; at or past the column's right edge the cursor goes to the start of the
  // next line, a line of the selected font lower. Returns whether it wrapped.
  bool AdvanceX(int w);
  void NewLine(int dy);
  void NextColumn(int k);
  void NextPage(int k);
  // Ends the current line as a piece too wide for its rest would: the next line, after the
  // indent.
  void WrapLine();
  // Nothing has been placed in the current column, or on the current page, since the cursor
  // came to it: a break here would leave an empty column or page behind.
  bool AtColumnTop() const { return y_ == TopOfColumn() && x_ == Left(); }
  bool AtPageTop() const { return column_ == 0 && AtColumnTop(); }
  // The job's content ends here. A page the flow has only just moved to holds nothing and is
  // not counted.
  void EndFlow();
  // Called when the flow of lines runs over the bottom of a column into the next column or
  // page (not on breaks a layout asks for): what it draws heads the new column, and the
  // height it returns is kept free above the next line.
  std::function<int(CXDC&)> onFlowBreak;
  // Whether laying out `what` from here would carry the flow into another column or page. It
  // is laid out on a copy of the cursor that draws nothing; this cursor does not move and its
  // font is selected again afterwards. A heading asks it with its first line below it, so the
  // heading's real height counts, however many lines it wraps to.
  bool WouldBreak(const std::function<void(CXDC&)>& what) const;
  void SetX(int dx);
  // The next tab stop of width t from the column's left edge; t must be positive.
  void TabTo(int t);
  // Prints a piece at the cursor and moves past it; a piece that does not fit the rest of the
  // line moves whole to the next line, after the indent.
  void PrintText(std::string_view text);
  void PrintHere(std::string_view text);
  void DrawLine(int x1, int y1, int x2, int y2);

  // --- state ------------------------------------------------------------------------------
  // Where the cursor is. A layout that saved it at some item can later resume there and
  // arrive at exactly the places a layout from the beginning would.
  struct Position {
    int page = 0;  // 0: not known
    int column = 0;
    int x = 0, y = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  Position GetPosition() const { return {page_, column_, x_, y_}; }
  // Keeps the columns; the page counts as reached.
  void MoveTo(const Position& position);

  // Whether the cursor is on the page being rendered: every drawing checks this.
  bool OnTarget() const { return page_ == target_; }
  Surface& surface() { return surface_; }
  int TargetPage() const { return target_; }
  int PageWidth() const { return width_; }
  int PageHeight() const { return height_; }
  int Page() const { return page_; }
  int MaxPage() const { return maxPage_; }
  int Column() const { return column_; }
  int ColumnCount() const { return columns_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int LineStart() const { return lineStart_; }
  int Left() const { return left_[column_]; }
  int Right() const { return right_[column_]; }
  int Bottom() const { return bottom_[column_]; }
  int Width() const { return Right() - Left(); }
  int Margin() const { return margin_; }

  int indent = 0;
  int firstPageTop = 0;

 private:
  struct FontSlot {
    PrintFont font;
    int charWidth = 0;
    int lineHeight = 0;
  };
  static int Slot(int slot) { return slot < 0 || slot >= kFontSlots ? 0 : slot; }
  int TopOfColumn() const { return page_ == 1 ? firstPageTop : margin_; }
  void BreakIfLow();

  Surface& surface_;
  int target_;
  int width_, height_;
  int margin_ = 0;
  int columns_ = 1;
  std::array<int, kMaxColumns> left_{}, right_{}, bottom_{};
  int page_ = 1;
  int maxPage_ = 1;
  int column_ = 0;
  int x_ = 0, y_ = 0;
  int lineStart_ = 0;
  int selected_ = 0;
  std::array<FontSlot, kFontSlots> fonts_{};
};

}  // namespace nilgo
