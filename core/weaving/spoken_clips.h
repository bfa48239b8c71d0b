#pragma once
// What the virtual weaver says, as numbered speech clips of the clip library "SND1": the
// composition of spoken numbers and the clips and waits of each announcement.
#include <string>
#include <vector>

#include "core/weaving/weaving_walk.h"

namespace nilgo {

inline constexpr char kClipLibraryName[] = "SND1";
inline constexpr int kClipThousand = 118;        // one thousand standing alone
inline constexpr int kClipThousandAnd = 119;     // one thousand joined to what follows
inline constexpr int kClipRunSeparator = 213;    // between the first and last knot of a run
inline constexpr int kClipCue = 214;             // a wait ran out (manual stepping)
inline constexpr int kClipRow = 228;             // the word for a row
inline constexpr int kClipColor = 229;           // the word for a colour
inline constexpr int kClipStart = 234;           // weaving starts
// Every clip number the weaver can hear, in order; the library holds one file for each.
std::vector<int> LibraryClipNumbers();

// The three timings typed by the weaver, in milliseconds.
struct WeavingTimings {
  int find = 1000;    // to find a knot, once per run
  int tie = 2000;     // to tie a knot, per knot of a run
  int change = 5000;  // to change colour, after a colour is announced
};

// One item of the clip player's queue: a clip to play, or a wait until `value` milliseconds
// have passed since the announcement began.
struct QueueItem {
  enum Kind { Clip, Wait } kind = Clip;
  int value = 0;
  bool operator==(const QueueItem&) const = default;
};
inline QueueItem ClipItem(int clip) { return {QueueItem::Clip, clip}; }
inline QueueItem WaitItem(int ms) { return {QueueItem::Wait, ms}; }

// The clips of a number from 1 to 1999 (1250: 119, 103, 50); nothing for 0, negative numbers
// and 2000 or more, which are not spoken.
std::vector<int> SpokenNumber(int n);

// The file name of a clip: four digits and ".wav" (213 -> "0213.wav").
std::string ClipFileName(int clip);
// folder, a separator when folder has none at its end, and the clip's file name.
std::string ClipPath(const std::string& folder, int clip);

// The queue items that speak the position's announcement.
std::vector<QueueItem> AnnouncementItems(const WalkPosition& pos, const WeavingTimings& timings);

}  // namespace nilgo
