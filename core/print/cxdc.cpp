/*
 * Moves a cursor through lines, columns and pages, and draws on the surface only while the cursor
 * is on the target page. Text is measured with the selected font, AdvanceX and NewLine move the
 * position, and BreakIfLow passes to the next column or page when a line would start too low.
 * Measuring and moving never depend on the target, which keeps page breaks the same for every page
 * rendered. Fonts must be made before text flows, since line heights come from their slots.
 */
#include "core/print/cxdc.h"

#include <algorithm>
#include <string>

namespace nilgo {

CXDC::CXDC(Surface& surface, int targetPage)
    : CXDC(surface, targetPage, surface.PageWidth(), surface.PageHeight()) {}

CXDC::CXDC(Surface& surface, int targetPage, int pageWidth, int pageHeight)
    : surface_(surface), target_(targetPage), width_(pageWidth), height_(pageHeight) {
  SetColumns(1, 1);
}

void CXDC::MakeFont(int slot, int size, std::string_view face, int weight) {
  FontSlot& f = fonts_[Slot(slot)];
  f.font = PrintFont{std::string(face), size, weight};
  selected_ = Slot(slot);
  surface_.SetFont(f.font);
  const TextExtent o = surface_.MeasureText("O");
  f.charWidth = o.width;
  f.lineHeight = o.height;
}

void CXDC::SelectFont(int slot) {
  selected_ = Slot(slot);
  surface_.SetFont(fonts_[selected_].font);
}

// Integer division as the paper layouts of the workshops have it: column i starts at
// i × W / n, and each column leaves 4 mm before the next.
void CXDC::SetColumns(int page, int n) {
  columns_ = std::clamp(n, 1, kMaxColumns);
  // With a width of 19000, two columns and no margin, the columns run from 0 to 9100 and from 9500
  // to 18600.
  for (int i = 0; i < columns_; ++i) {
    left_[i] = i * width_ / columns_ + margin_;
    right_[i] = left_[i] + width_ / columns_ - kColumnGap;
    bottom_[i] = height_ - margin_ - kColumnBottomReserve;
  }
  page_ = page;
  maxPage_ = std::max(maxPage_, page_);
  column_ = 0;
  y_ = TopOfColumn();
  x_ = Left();
}

bool CXDC::AdvanceX(int w) {
  x_ += w;
  if (x_ < Right()) return false;
  y_ += LineHeight(selected_);
  BreakIfLow();
  x_ = Left();
  return true;
}

void CXDC::NewLine(int dy) {
  y_ += dy;
  BreakIfLow();
  x_ = Left();
}

void CXDC::BreakIfLow() {
  if (y_ < Bottom() - kLineReserve) return;
  // The move comes first, so that the callback draws at the top of the new column.
  NextColumn(1);
  if (onFlowBreak) y_ += onFlowBreak(*this);
}

void CXDC::WrapLine() {
  // Moving exactly to the right edge already counts as a wrap, and max keeps the step from going
  // backwards when x_ is past it.
  AdvanceX(std::max(0, Right() - x_));
  AdvanceX(indent);
}

void CXDC::EndFlow() {
  if (page_ > 1 && page_ == maxPage_ && AtPageTop()) --maxPage_;
}

// Running past the last column moves on one page and to its first column, however large k is.
void CXDC::NextColumn(int k) {
  column_ += k;
  if (column_ >= columns_) {
    ++page_;
    maxPage_ = std::max(maxPage_, page_);
    column_ = 0;
  }
  y_ = TopOfColumn();
  x_ = Left();
}

void CXDC::NextPage(int k) {
  page_ += k;
  maxPage_ = std::max(maxPage_, page_);
  column_ = 0;
  y_ = TopOfColumn();
  x_ = Left();
}

// x and y are taken unchanged, so the columns must be set as they were when the position was
// saved.
void CXDC::MoveTo(const Position& position) {
  page_ = position.page;
  maxPage_ = std::max(maxPage_, page_);
  column_ = std::clamp(position.column, 0, columns_ - 1);
  x_ = position.x;
  y_ = position.y;
}

bool CXDC::WouldBreak(const std::function<void(CXDC&)>& what) const {
  // The copy shares the surface, so fonts it selects there would stay selected without the SetFont
  // below.
  CXDC dry(*this);
  dry.target_ = 0;  // pages count from 1: the copy is never on its target
  dry.onFlowBreak = nullptr;
  what(dry);
  surface_.SetFont(fonts_[selected_].font);
  return dry.page_ != page_ || dry.column_ != column_;
}

void CXDC::SetX(int dx) { x_ = Left() + dx; }

void CXDC::TabTo(int t) {
  if (t <= 0) return;
  // A cursor already on a stop moves to the next: with t = 1200, offsets 1200 and 1300 both go to
  // 2400.
  x_ = Left() + t * ((x_ - Left()) / t + 1);
}

void CXDC::PrintText(std::string_view text) {
  lineStart_ = x_;
  const int w = surface_.MeasureText(text).width;
  if (!AdvanceX(w)) {
    if (OnTarget()) surface_.DrawText(lineStart_, y_, text);
    return;
  }
  // The piece did not fit, and AdvanceX has already moved to a new line. A piece wider than the
  // column is still drawn whole here, and the AdvanceX after it wraps again.
  AdvanceX(indent);
  lineStart_ = x_;
  if (OnTarget()) surface_.DrawText(x_, y_, text);
  AdvanceX(w);
}

void CXDC::PrintHere(std::string_view text) {
  if (OnTarget()) surface_.DrawText(x_, y_, text);
}

void CXDC::DrawLine(int x1, int y1, int x2, int y2) {
  if (OnTarget()) surface_.DrawLine(x1, y1, x2, y2);
}

}  // namespace nilgo
