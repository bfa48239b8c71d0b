/*
 * Carries out the colour-card commands on a document: it checks whether the command may run, opens
 * an undo step if colours or knots will change, edits the image or card, and then brings the row
 * list and views up to date. A row is a position in ColorCardList, whose value there is a palette
 * index; much of the code translates between the two. Ticks and list selections belong to a layer
 * slot and are indexed by palette index, not by row.
 */
#include "core/colorcard/card_ops.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "core/edit/edit_commands.h"
#include "core/io/design_files.h"
#include "core/settings/private_profile.h"
#include "core/tools/tool_ids.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

// Layer 0 is the background; any other active layer counts as floating.
bool FloatingLayerActive(const CDemoDoc& doc) { return doc.activeLayer != 0; }

// The card commands work on the design's 8-bit raster; without one they have nothing to do.
bool HasIndexedImage(const CDemoDoc& doc) {
  const DesignImage* image = doc.Image();
  return image && image->IsValid() && image->IsIndexed();
}


// Goes through the card from the top but returns the palette index found there, not the row
// position; -1 when no row is selected.
int FirstSelectedRow(const CDemoDoc& doc) {
  const LayerSlot& slot = doc.ActiveSlot();
  for (const int index : doc.ColorCardList())
    if (slot.listSelected[index & 0xFF]) return index;
  return -1;
}

}  // namespace

bool IsIndexedDesign(const CDemoDoc& doc) {
  // HasDesign comes first because the background is dereferenced without a test of its own.
  return doc.HasDesign() && doc.Background()->IsIndexed();
}

bool RenumberColors(CDemoDoc& doc, Prompt& prompt) {
  if (FloatingLayerActive(doc)) {
    prompt.Message(kNotForFloatingLayerMessage);
    return false;
  }
  if (!IsIndexedDesign(doc)) return false;
  doc.RebuildColorCard();
  doc.Slot(0).ClearMarks();

  const DesignImage& old = *doc.Background();
  const std::vector<int>& rows = doc.ColorCardList();
  std::array<int, kPaletteSize> newIndex;
  newIndex.fill(-1);
  std::array<RgbQuad, kPaletteSize> palette;
  palette.fill(QuadFromColor(kDisabledColor));
  // The new state is built in a separate image, so the old raster, palette and names stay readable
  // while indices are reassigned, and the document's image is untouched until the undo step is
  // open.
  DesignImage renumbered;
  renumbered.Copy(old);
  int next = 0;
  for (const int p : rows) {
    // For a card in the order 7, 2, 9 this gives index 7 the new index 0, index 2 becomes 1 and
    // index 9 becomes 2.
    newIndex[p] = next;
    palette[next] = old.RawPalette()[p];
    renumbered.colorNames[next] = old.colorNames[p];
    renumbered.colorMaterials[next] = old.colorMaterials[p];
    ++next;
  }
  // Indices with knots but no row: each keeps a slot of its own after the rows, still empty.
  // The whole raster is looked at, since the knot counts cover only a selection when one exists.
  std::array<bool, kPaletteSize> used{};
  for (int y = 0; y < old.GetHeight(); ++y) {
    const uint8_t* row = old.RawRow(y);
    for (int x = 0; x < old.GetWidth(); ++x) used[row[x]] = true;
  }
  for (int p = 0; p < kPaletteSize; ++p) {
    // No palette colour is set for these, so they keep the disabled colour the palette was filled
    // with. Continuing the example, knots on an unlisted index 4 move to index 3.
    if (newIndex[p] >= 0 || !used[p]) continue;
    newIndex[p] = next;
    renumbered.colorNames[next] = old.colorNames[p];
    renumbered.colorMaterials[next] = old.colorMaterials[p];
    ++next;
  }
  // The image began as a full copy, so names and kinds left at old positions would otherwise turn
  // up on empty slots.
  for (int i = next; i < kPaletteSize; ++i) {
    renumbered.colorNames[i].fill(u'\0');
    renumbered.colorMaterials[i] = 0;
  }
  renumbered.SetRawPalette(palette);
  // Every knot moves, selected or not, so the raw rows are rewritten; the card is rebuilt below.
  std::array<uint8_t, kPaletteSize> map;
  // An index with neither row nor knots maps to itself. No knot carries it, but the table then has
  // a defined value for every byte.
  for (int p = 0; p < kPaletteSize; ++p) map[p] = uint8_t(newIndex[p] < 0 ? p : newIndex[p]);
  for (int y = 0; y < renumbered.GetHeight(); ++y) {
    uint8_t* row = renumbered.RawRow(y);
    // One table lookup per knot replaces the index in a single pass, so a knot already moved to 2
    // cannot be moved again by the rule for the old 2.
    for (int x = 0; x < renumbered.GetWidth(); ++x) row[x] = map[row[x]];
  }

  // Prepared while rows still has its old length, since rows refers to the very list that
  // SetColorCardList replaces. The new order is simply 0, 1, 2 and so on.
  std::vector<int> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  UndoStep step(doc);
  doc.Background()->Copy(renumbered);
  doc.SetColorCardList(std::move(order));
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintAll);
  return true;
}

bool RemoveColorsWithoutKnots(CDemoDoc& doc, Prompt& prompt) {
  if (FloatingLayerActive(doc)) {
    prompt.Message(kNotForFloatingLayerMessage);
    return false;
  }
  if (!HasIndexedImage(doc)) return false;
  DesignImage& image = *doc.Image();
  if (image.SelectionIsValid()) {
    prompt.Message(kCancelSelectionFirstMessage);
    return false;
  }
  UndoStep step(doc);
  // All palette slots are visited, not just the listed rows. The colour is disabled in both the
  // card entry and the raster's palette, because the two are stored separately and must agree.
  for (int i = 0; i < kPaletteSize; ++i) {
    if (image.colorCard[i].knotCount != 0) continue;
    image.colorCard[i].SetC(kDisabledColor);
    image.SetPaletteColorValue(i, kDisabledColor);
  }
  doc.RefreshColorCardList();
  return true;
}

bool WriteTopRowLegend(CDemoDoc& doc, Prompt& prompt) {
  if (FloatingLayerActive(doc)) {
    prompt.Message(kChooseBackgroundFirst);
    return false;
  }
  if (!IsIndexedDesign(doc)) return false;
  UndoStep step(doc);
  DesignImage& image = *doc.Background();
  // Raw rows count from the bottom, so the top row of the design is the last one.
  const int top = image.GetHeight() - 1;
  const std::vector<int>& rows = doc.ColorCardList();
  // With 12 card rows and a width of 8, only the first 8 colours are written; knots to the right
  // of a shorter card keep their colours.
  const int n = std::min(int(rows.size()), image.GetWidth());
  uint8_t* row = image.RawRow(top);
  for (int i = 0; i < n; ++i) row[i] = uint8_t(rows[i]);
  doc.RebuildColorCard();
  // The box includes both corners, hence n - 1; with an empty card it would end left of its start,
  // so no knots are reported.
  if (n > 0) doc.NotifyKnots(KnotBox{0, top, n - 1, top});
  return true;
}

bool ExtractColorsFromDesign(CDemoDoc& doc, const DesignImage* source,
                             const std::string& dataFolder, Prompt& prompt) {
  if (!source || !source->IsValid()) {
    prompt.Message(kNoSuitablePictureMessage);
    return false;
  }
  if (FloatingLayerActive(doc)) {
    prompt.Message(kNotForFloatingLayerMessage);
    return false;
  }
  if (!IsIndexedDesign(doc)) return false;
  UndoStep step(doc);
  CPrivateProfile record((std::filesystem::path(dataFolder) / kColorImportFile).string());
  // Copied, so the loop does not depend on a list inside the document while the document's colours
  // are being changed.
  const std::vector<int32_t> eligible = doc.Slot(0).activeColors;
  for (const int p : eligible) {
    // The first try samples interior knots only. Its count is what gets recorded, even when it is
    // below 1 and the colour is then taken from all knots; palette index 4 is recorded under key
    // 5.
    const int n = doc.SampleCardColor(p, *source, true);
    record.WriteInt(kColorImportSection, Utf8ToUtf16(std::to_string(p + 1)), n);
    if (n < 1) doc.SampleCardColor(p, *source, false);
  }
  doc.RefreshColorCardList();
  return true;
}

bool AddColorsOfDesign(CDemoDoc& doc, const CDemoDoc& other, Prompt& prompt) {
  if (FloatingLayerActive(doc)) {
    prompt.Message(kNotForFloatingLayerMessage);
    return false;
  }
  const DesignImage* theirs = other.Image();
  if (!HasIndexedImage(doc) || !theirs || !theirs->IsValid()) return false;
  if (theirs->IsIndexed()) {
    const std::vector<int>& rows = other.ColorCardList();
    if (rows.empty()) return false;
    int room = 0;
    // Counted before anything is added, because adding fills these slots. With room for 3 and 5
    // rows offered, the additions are made and the message follows; with no room the command stops
    // before opening an undo step.
    for (const CColor& entry : doc.Image()->colorCard) room += entry.IsEnable() ? 0 : 1;
    if (room == 0) {
      prompt.Message(kColorCardFullMessage);
      return false;
    }
    UndoStep step(doc);
    for (const int p : rows) doc.AddColor(theirs->colorCard[p & 0xFF].GetCOLORREF());
    if (int(rows.size()) > room) prompt.Message(kColorCardFullMessage);
    doc.RefreshColorCardList();
    return true;
  }
  const DesignImage& mine = *doc.Image();
  if (theirs->GetWidth() / mine.GetWidth() != theirs->GetHeight() / mine.GetHeight()) {
    prompt.Message(kChooseSuitablePictureMessage);
    return false;
  }
  // Looked up before the undo step is opened, so a missing selection leaves no empty step behind.
  const int target = FirstSelectedRow(doc);
  if (target < 0) return false;
  UndoStep step(doc);
  doc.SampleCardColor(target, *theirs, false);
  doc.RefreshColorCardList();
  return true;
}

bool ToggleTickMask(CDemoDoc& doc) {
  doc.tickMaskShown = !doc.tickMaskShown;
  doc.UpdateAllViews(kHintAll);
  return doc.tickMaskShown;
}

bool ToggleMaskBlink(CDemoDoc& doc) {
  doc.maskBlink = !doc.maskBlink;
  doc.UpdateAllViews(kHintAll);
  return doc.maskBlink;
}

bool ToggleAutoScroll(CDemoDoc& doc) {
  doc.autoScroll = !doc.autoScroll;
  // Only the colour card is told, unlike the two mask flags, which refresh everything.
  doc.UpdateAllViews(kHintColorCard);
  return doc.autoScroll;
}

// Rows from firstVisible to firstVisible + 16 need no scrolling. With row 20 first, row 15 gives
// -13 and row 7 becomes first; row 40 gives 12 and row 32 becomes first. Both times the wanted row
// sits 8 below the first. The ends of the list are not considered: first row 5 and wanted row 2
// give -11.
int AutoScrollLines(int firstVisible, int row) {
  if (row < firstVisible) return -(firstVisible - row + 8);
  if (row > firstVisible + 16) return row - firstVisible - 16 + 8;
  return 0;
}

int CurrentColorRow(const CDemoDoc& doc) {
  const std::vector<int>& rows = doc.ColorCardList();
  // The list holds palette indices in card order, so the row has to be searched for; -1 means the
  // current index has no row.
  const auto it = std::find(rows.begin(), rows.end(), doc.currentColorIndex);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

namespace {

// Applies tick to the old value of each listed colour in the active layer's slot; ticks of indices
// without a row stay as they are. The list is refreshed before the views are told, so they redraw
// with the new eligible colours.
template <typename Fn>
void ChangeTicks(CDemoDoc& doc, Fn tick) {
  LayerSlot& slot = doc.ActiveSlot();
  for (const int index : doc.ColorCardList())
    slot.ticked[index & 0xFF] = tick(slot.ticked[index & 0xFF]);
  // The eligible colours, and with them the current colour, follow the ticks.
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
}

}  // namespace

void TickAllRows(CDemoDoc& doc) {
  ChangeTicks(doc, [](uint8_t) { return uint8_t(1); });
}

void UntickAllRows(CDemoDoc& doc) {
  ChangeTicks(doc, [](uint8_t) { return uint8_t(0); });
}

void InvertTicks(CDemoDoc& doc) {
  // Any non-zero tick counts as set, so the result is always exactly 0 or 1.
  ChangeTicks(doc, [](uint8_t on) { return uint8_t(on ? 0 : 1); });
}

void ToggleRowTick(CDemoDoc& doc, int row) {
  const std::vector<int>& rows = doc.ColorCardList();
  // A click outside the list is ignored without a refresh.
  if (row < 0 || row >= int(rows.size())) return;
  uint8_t& tick = doc.ActiveSlot().ticked[rows[row] & 0xFF];
  tick = tick ? 0 : 1;
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
}

bool ClickSwatch(CDemoDoc& doc, int row, int tool, bool altOrRight, uint32_t& activeColor) {
  const std::vector<int>& rows = doc.ColorCardList();
  const DesignImage* image = doc.Image();
  if (row < 0 || row >= int(rows.size()) || !image) return false;
  // Copied out because rows refers to the document's own list, which the refresh calls below may
  // change.
  const int index = rows[row];
  switch (tool) {
    case kToolColorTick:
      // Sets the tick outright instead of flipping it, so clicking the same swatch again changes
      // nothing.
      doc.ActiveSlot().ticked[index & 0xFF] = altOrRight ? 0 : 1;
      doc.RefreshColorCardList();
      doc.UpdateAllViews(kHintAll);
      return true;
    case kToolPen:
    case kToolFill:
      if (!altOrRight) {
        // activeColor is input on this path, while the picker path below overwrites it and,
        // leaving the design unchanged, opens no undo step.
        UndoStep step(doc);
        doc.SetCardColor(index, activeColor);
        doc.RefreshColorCardList();
        doc.TrackActiveColor(activeColor);
        return true;
      }
      [[fallthrough]];
    case kToolColorPicker:
      activeColor = image->colorCard[index & 0xFF].GetCOLORREF();
      doc.TrackActiveColor(activeColor);
      return true;
    default:
      return false;
  }
}

}  // namespace nilgo
