#pragma once
// The order of the colour-card rows: the sort state of a card window, the rules by which menu
// choices, header clicks and tick changes move it, the stable sort of the rows, and moving one
// row by dragging. The window keeps a CardSortState; the rows live in the document.
#include "core/model/demo_doc.h"

namespace nilgo {

// Column titles of the card list, left to right.
inline constexpr char kCardColumnName[] = "نام رنگ";
inline constexpr char kCardColumnNumber[] = "شماره";
inline constexpr char kCardColumnSwatch[] = "نمونه ";
inline constexpr char kCardColumnCount[] = "تعداد";
inline constexpr char kCardColumnRed[] = "R";
inline constexpr char kCardColumnGreen[] = "G";
inline constexpr char kCardColumnBlue[] = "B";
inline constexpr int kCardColumnNumberIndex = 1;
inline constexpr int kCardColumnCountIndex = 3;

// The sort submenu of the card menu: its title, its heading, then one item per key.
inline constexpr char kSortMenuText[] = "مرتب کردن";
inline constexpr char kSortHeadingText[] = ": بر اساس";
inline constexpr char kSortByTopRowText[] = "چيدمان بالاي تصوير";
inline constexpr char kSortByTickedText[] = "انتخاب";
inline constexpr char kSortByHueText[] = "(H) رنگ";
inline constexpr char kSortBySaturationText[] = "(S) وضوح";
inline constexpr char kSortByLightnessText[] = "(L) روشني";

enum class CardSortKey { None, Number, Usage, TopRow, Ticked, Hue, Saturation, Lightness };

struct CardSortState {
  CardSortKey key = CardSortKey::None;
  bool descending = false;
  // Only a key chosen from the menu carries the menu's check mark.
  bool sortedFromMenu = false;
  friend bool operator==(const CardSortState&, const CardSortState&) = default;
};

// A menu choice: choosing the current key again while ascending turns the order round, so
// repeated choices alternate; any other choice sorts ascending.
void ChooseSortKey(CardSortState& state, CardSortKey key);
// A click on a column header. "Number" sorts by code in the current direction; "Count" sorts by
// knot count and alternates like a menu choice; other columns leave the order alone. Every
// header click takes the check mark off the menu. True when the rows must be sorted again.
bool ClickSortHeader(CardSortState& state, int column);
// A tick decides the "ticked" order, so after a tick changes no key describes the rows.
void OnTickChanged(CardSortState& state);

// Whether row a comes before row b under key (ascending); equal rows compare false both ways.
bool CardRowBefore(const LayerSlot& slot, CardSortKey key, int a, int b);
// Sorts the document's rows stably by the state's key (reversed comparisons when descending),
// so equal entries keep their order in both directions. Nothing happens without a key. The
// current colour index does not depend on the order; the window brings its new row into view
// (CurrentColorRow, AutoScrollLines).
void SortColorCard(CDemoDoc& doc, const CardSortState& state);

// Before a row drag every palette entry is rewritten from its card colour, so the views draw
// exactly the colours the card shows.
void SyncPaletteWithCard(CDemoDoc& doc);
// A dropped row: removed at from and inserted at the index of the target row, so it lands
// before the target when moved up and after it when moved down. Out-of-range indices do
// nothing; returns whether the order changed.
bool MoveCardRow(CDemoDoc& doc, int from, int to);

}  // namespace nilgo
