/*
 * Keeps a sort key and direction in step with menu choices and header clicks, and reorders the
 * document's list of palette indices by them. The state functions change only the state struct, so
 * SortColorCard has to follow before the rows move. It takes a copy of the list, orders it with
 * CardRowBefore, stores it back and then notifies the views. Dragging edits the same list directly
 * and leaves the sort state as it was.
 */
#include "core/colorcard/card_sort.h"

#include <algorithm>
#include <vector>

namespace nilgo {

void ChooseSortKey(CardSortState& state, CardSortKey key) {
  // Reads the old key, so it has to come before the key is overwritten. Choosing Hue three times
  // from the initial state gives ascending, descending, ascending.
  state.descending = state.key == key && !state.descending;
  state.key = key;
  state.sortedFromMenu = true;
}

bool ClickSortHeader(CardSortState& state, int column) {
  state.sortedFromMenu = false;
  if (column == kCardColumnNumberIndex) {
    state.key = CardSortKey::Number;
    return true;
  }
  if (column == kCardColumnCountIndex) {
    state.descending = state.key == CardSortKey::Usage && !state.descending;
    state.key = CardSortKey::Usage;
    return true;
  }
  return false;
}

void OnTickChanged(CardSortState& state) { state.key = CardSortKey::None; }

bool CardRowBefore(const LayerSlot& slot, CardSortKey key, int a, int b) {
  if (!slot.image) return false;
  const CColor& x = slot.image->colorCard[a & 0xFF];
  const CColor& y = slot.image->colorCard[b & 0xFF];
  switch (key) {
    case CardSortKey::None:
      return false;
    case CardSortKey::Number:
      return a < b;
    case CardSortKey::Usage:
      return x.knotCount < y.knotCount;
    // Unsigned, so a colour missing from the top row (-1) sorts after every column.
    case CardSortKey::TopRow:
      return uint32_t(x.topRowColumn) < uint32_t(y.topRowColumn);
    // Unusable (unticked while others are ticked) first.
    case CardSortKey::Ticked:
      return !slot.IsUsable(a) && slot.IsUsable(b);
    case CardSortKey::Hue:
      return x.H < y.H;
    case CardSortKey::Saturation:
      return x.S < y.S;
    case CardSortKey::Lightness:
      return x.L < y.L;
  }
  return false;
}

void SortColorCard(CDemoDoc& doc, const CardSortState& state) {
  if (state.key == CardSortKey::None) return;
  const LayerSlot& slot = doc.ActiveSlot();
  std::vector<int> rows = doc.ColorCardList();
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    // Swapping the arguments, rather than negating the result, leaves equal rows comparing false,
    // which std::stable_sort requires of its comparison.
    return state.descending ? CardRowBefore(slot, state.key, b, a)
                            : CardRowBefore(slot, state.key, a, b);
  });
  doc.SetColorCardList(std::move(rows));
  doc.UpdateAllViews(kHintColorCard);
}

void SyncPaletteWithCard(CDemoDoc& doc) {
  DesignImage* image = doc.Image();
  if (!image || !image->IsIndexed()) return;
  for (int i = 0; i < kPaletteSize; ++i)
    image->SetPaletteColorValue(i, image->colorCard[i].GetCOLORREF());
}

bool MoveCardRow(CDemoDoc& doc, int from, int to) {
  std::vector<int> rows = doc.ColorCardList();
  const int n = int(rows.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
  const int index = rows[from];
  // After the removal, to can equal the new size, which is still a valid insert position. With
  // rows A B C D, moving 0 to 2 gives B C A D, and moving 2 to 0 gives C A B D.
  rows.erase(rows.begin() + from);
  rows.insert(rows.begin() + to, index);
  doc.SetColorCardList(std::move(rows));
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
  return true;
}

}  // namespace nilgo
