/*
 * Types a paper map into a design row by row, with every check and question settled before a knot
 * changes. The commit steps share the row, colour and knot fields, and NewRow and NewColor move
 * the current values into the previous ones that later entries are compared with. Fields count
 * from 1 while the raster, the palette and the stored record count from 0, so each crossing adds
 * or subtracts 1. A change takes its undo snapshot first, then writes the knots, then gives notice
 * of the changed box.
 */
#include "core/codedmap/coded_map_entry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/io/companion.h"
#include "core/settings/private_profile.h"

namespace nilgo {

namespace {

// Reading and writing must share this exact spelling; with any other, positions already stored
// would read as missing.
constexpr char16_t kSection[] = u"Inport Code";

std::string Format(const char* format, int n) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

// The row's knots on the background layer, or null when the row is not in the design.
const uint8_t* RowKnots(const DesignImage& image, int row) {
  return row >= 1 && row <= image.GetHeight() ? image.RawRow(row - 1) : nullptr;
}

// The test is a plain function pointer, so the lambdas passed in cannot capture anything and the
// colour comes through index. A row outside the design counts as 0.
int CountInRow(const DesignImage& image, int row, bool (*counts)(uint8_t, uint8_t), uint8_t index) {
  const uint8_t* knots = RowKnots(image, row);
  int n = 0;
  for (int x = 0; knots && x < image.GetWidth(); ++x) n += counts(knots[x], index);
  return n;
}

// Turns 1-based inclusive knots into a 0-based inclusive box: row 3, knots 1 to 10 gives 0, 2, 9,
// 2.
KnotBox RowBox(int row, int from, int to) { return KnotBox{from - 1, row - 1, to - 1, row - 1}; }

}  // namespace

std::string EntryRecordPath(const CDemoDoc& doc) {
  if (!doc.path.empty()) return CompanionPath(doc.path);
  std::string title = std::filesystem::path(doc.title).filename().string();
  // A title ending in a slash has an empty last part, and the dot names stand for folders; all of
  // these become untitled.ini.
  if (title.empty() || title == "." || title == "..") title = "untitled";
  return title + ".ini";
}

EntryPosition ReadEntryPosition(const std::string& path) {
  const CPrivateProfile profile(path);
  EntryPosition p;
  p.row = profile.GetInt(kSection, u"RAJ", 0) + 1;
  p.color = profile.GetInt(kSection, u"COLOR", 0) + 1;
  p.knotFrom = profile.GetInt(kSection, u"A1", 0) + 1;
  p.knotTo = profile.GetInt(kSection, u"A2", 0) + 1;
  return p;
}

bool WriteEntryPosition(const std::string& path, const EntryPosition& position, std::string& error) {
  ProfileText text;
  // The existing text is loaded first so the rest of the file survives; if that fails, nothing is
  // saved over it.
  if (!text.Load(path, error)) return false;
  text.WriteInt(kSection, u"RAJ", position.row - 1);
  text.WriteInt(kSection, u"COLOR", position.color - 1);
  text.WriteInt(kSection, u"A1", position.knotFrom - 1);
  text.WriteInt(kSection, u"A2", position.knotTo - 1);
  return text.Save(path, error);
}

void CodedMapEntry::Resume(const EntryPosition& position) {
  row = position.row;
  color = position.color;
  knotFrom = position.knotFrom;
}

// The row field keeps its value while previousRow remembers it for the next CommitRow: after row
// 7, only row 8 passes without the order question.
void CodedMapEntry::NewRow() {
  previousRow = row;
  color = previousColor = knotFrom = knotTo = previousKnot = 0;
}

void CodedMapEntry::NewColor() {
  previousColor = color;
  knotFrom = knotTo = previousKnot = 0;
}

bool CodedMapEntry::CommitRow(CDemoDoc& doc, Prompt& prompt) {
  DesignImage* image = doc.Background();
  if (!image || row < 1) return false;
  if (row > image->GetHeight()) {
    prompt.Message(kRowAboveHeight);
    return false;
  }
  // At the start previousRow is 0, so row 1 passes without a question.
  if (row != previousRow + 1 && !prompt.AskYesNo(kRowNotNext)) return false;
  const int woven = CountInRow(*image, row, [](uint8_t k, uint8_t) { return k != 0; }, 0);
  if (woven > 0 && prompt.AskYesNo(kRowPartlyWoven)) {
    // One undo step, and the design is changed: a mistaken yes can be taken back.
    doc.RecordUndoSnapshot();
    doc.SetModifiedFlag();
    image->SetPixelRun(row - 1, 0, image->GetWidth() - 1, 0);
    doc.NotifyKnots(RowBox(row, 1, image->GetWidth()));
  }
  return true;
}

bool CodedMapEntry::CommitColor(CDemoDoc& doc, Prompt& prompt) {
  DesignImage* image = doc.Background();
  if (!image || color < 1) return false;
  if (color > int(doc.ColorCardList().size())) {
    prompt.Message(kColorAboveCount);
    return false;
  }
  if (color <= previousColor) prompt.Message(kColorBelowPrevious);
  const uint8_t index = uint8_t(color - 1);
  const int uses = CountInRow(*image, row, [](uint8_t k, uint8_t i) { return k == i; }, index);
  // A row outside the design gives no uses, so the row pointer below is taken only for a row that
  // exists.
  if (uses > 0 && prompt.AskYesNo(Format(kColorUsedInRow, uses)) && index != 0) {
    // Clearing colour 1 would write the blank over the blank; only another colour changes
    // knots, as one undo step.
    doc.RecordUndoSnapshot();
    doc.SetModifiedFlag();
    uint8_t* knots = image->RawRow(row - 1);
    // The starting values lie beyond both ends, so the first match sets both. A colour found at x
    // 3 and 7 gives knots 4 to 8 in the notice.
    int left = image->GetWidth(), right = -1;
    for (int x = 0; x < image->GetWidth(); ++x) {
      if (knots[x] != index) continue;
      image->SetPixelIndex(x, row - 1, 0);
      left = std::min(left, x);
      right = x;
    }
    doc.NotifyKnots(RowBox(row, left + 1, right + 1));
  }
  return true;
}

bool CodedMapEntry::EnterKnots(CDemoDoc& doc, Prompt& prompt, const std::string& recordPath) {
  DesignImage* image = doc.Background();
  if (!image || knotFrom < 1) return false;
  if (knotTo < 1) knotTo = knotFrom;
  // The knots go to whatever row and colour the fields show; one outside the design or the
  // card is refused with its warning, so no write lands outside the raster or the card.
  if (row < 1 || row > image->GetHeight()) {
    prompt.Message(kRowAboveHeight);
    return false;
  }
  if (color < 1 || color > int(doc.ColorCardList().size())) {
    prompt.Message(kColorAboveCount);
    return false;
  }
  if (knotFrom > image->GetWidth() || knotTo < knotFrom || knotTo > image->GetWidth()) {
    prompt.Message(kKnotBeyondWidth);
    return false;
  }
  // After knots 5 to 8, a start at 8 or lower is questioned and a start at 9 is not.
  if (knotFrom <= previousKnot && !prompt.AskYesNo(kKnotNotAfterPrevious)) return false;
  const uint8_t index = uint8_t(color - 1);
  const uint8_t* knots = image->RawRow(row - 1);
  // Blank knots and knots already in this colour pass. One question covers the whole run, naming
  // the first other colour met, and a yes ends the search.
  for (int x = knotFrom - 1; x < knotTo; ++x) {
    if (knots[x] == 0 || knots[x] == index) continue;
    if (!prompt.AskYesNo(Format(kKnotOfOtherColor, knots[x] + 1))) return false;
    break;
  }
  // Every refusal lies above this line, so a stopped entry leaves no undo step and does not mark
  // the design as changed.
  doc.RecordUndoSnapshot();
  doc.SetModifiedFlag();
  image->SetPixelRun(row - 1, knotFrom - 1, knotTo - 1, index);
  std::string error;
  // The record only tells where to continue; a folder that cannot take it loses no knots.
  WriteEntryPosition(recordPath, EntryPosition{row, color, knotFrom, knotTo}, error);
  previousKnot = knotTo;
  doc.NotifyKnots(RowBox(row, knotFrom, knotTo));
  return true;
}

}  // namespace nilgo
