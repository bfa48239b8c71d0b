#pragma once
// The coded-map entry: a paper coded map typed into a design row by row from the keypad. The
// window only turns keys into these calls; every check, question and knot write is here. A
// question or warning goes through the Prompt seam (warnings as messages, questions as yes/no),
// so the program can ask it inside the entry window and tests can answer it from a script.
//
// During entry colour 1 (palette index 0) is the blank: a knot of index 0 counts as not yet
// entered, and clearing a knot sets it to index 0.
#include <string>

#include "core/model/demo_doc.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kRowAboveHeight[] =
    "رج وارد شده از ارتفاع فرش بزرگتر است";
inline constexpr char kRowNotNext[] =
    "رج بعدي معمولا يکي از رج قبلي بيشتر است . آيا از درستي رج وارد شده مطمئن هستيد؟";
inline constexpr char kRowPartlyWoven[] =
    "قسمتهايي از اين رج قبلا بافته شده است ، آيا مي خواهيد گره هاي استفاده شده پاک شوند؟";
inline constexpr char kColorAboveCount[] =
    "رنگ وارد شده از عدد تعداد رنگ بيشتر است ";
inline constexpr char kColorBelowPrevious[] =
    "رنگ وارد شده از رنگ قبلي کوچکتر است";
inline constexpr char kColorUsedInRow[] =
    "اين رنگ قبلا %d بار در اين رج استفاده شده است آيا مي خواهيد اين رنگ از اين رج پاک شود؟";
inline constexpr char kKnotBeyondWidth[] =
    "گره وارد شده از عرض فرش بيشتر است";
inline constexpr char kKnotNotAfterPrevious[] =
    "گره وارد شده معمولا بايد از شماره گره هاي قبلي بزرگتر باشد از درستي گره وارد شده مطمئن هستيد؟";
inline constexpr char kKnotOfOtherColor[] =
    "اين گره قبلا در رنگ %d وارد شده است ،از درستي گره وارد شده مطمئن هستيد؟";

// The last committed entry, 1-based, as the design's companion file keeps it (0-based) in its
// section "Inport Code": keys "RAJ", "COLOR", "A1" and "A2". Missing keys read as 0, so a design
// never entered reads as row 1, colour 1, knots 1 to 1.
struct EntryPosition {
  int row = 1, color = 1, knotFrom = 1, knotTo = 1;
  friend bool operator==(const EntryPosition&, const EntryPosition&) = default;
};

// The file that keeps the position: the design's companion file, or for a design never saved
// its title followed by ".ini" in the current folder (only the title's last path part, so a
// title can never name a file elsewhere).
std::string EntryRecordPath(const CDemoDoc& doc);
EntryPosition ReadEntryPosition(const std::string& path);
// The four keys in one replace of the file; its other sections and keys stay.
bool WriteEntryPosition(const std::string& path, const EntryPosition& position, std::string& error);

// The entry state of one design, kept while the design is open, whether the window is shown or
// not. The editable fields are row, color, knotFrom and knotTo (0 or empty: the same as
// knotFrom); the previous values are read-only.
class CodedMapEntry {
 public:
  int row = 0, previousRow = 0;
  int color = 0, previousColor = 0;
  int knotFrom = 0, knotTo = 0, previousKnot = 0;

  // The window is shown: continue at the row, colour and first knot of the position record.
  void Resume(const EntryPosition& position);
  // Keypad star: a new row. Colour, knots and the previous colour and knot start again at 0.
  void NewRow();
  // Keypad slash: a new colour of this row. Knots and the previous knot start again at 0.
  void NewColor();

  // Enter in the row field. True when the row passed every check (its knots cleared or kept as
  // the answer said); false when a check stopped it.
  bool CommitRow(CDemoDoc& doc, Prompt& prompt);
  // Enter in the colour field; a colour at or below the previous one is only warned about.
  bool CommitColor(CDemoDoc& doc, Prompt& prompt);
  // Enter in a knot field: knots knotFrom..knotTo of the row take the colour, as one undo step,
  // and the position record is written to recordPath. True when the knots were written.
  bool EnterKnots(CDemoDoc& doc, Prompt& prompt, const std::string& recordPath);
};

}  // namespace nilgo
