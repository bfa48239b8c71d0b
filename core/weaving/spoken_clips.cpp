/*
 * Turns numbers and walk positions into clip numbers, and clip numbers into file paths.
 * AnnouncementItems builds on SpokenNumber for every row, colour and knot it names, and puts the
 * wait, where there is one, behind the clips.
 */
#include "core/weaving/spoken_clips.h"

#include <cstdio>

namespace nilgo {

std::vector<int> LibraryClipNumbers() {
  std::vector<int> clips;
  for (int n = 1; n <= kClipThousandAnd; ++n) clips.push_back(n);
  for (int n : {kClipRunSeparator, kClipCue, kClipRow, kClipColor, kClipStart}) clips.push_back(n);
  return clips;
}

std::vector<int> SpokenNumber(int n) {
  std::vector<int> clips;
  if (n < 1 || n >= 2000) return clips;
  if (n == 1000) return {kClipThousand};
  if (n > 1000) {
    clips.push_back(kClipThousandAnd);
    n -= 1000;
  }
  // n is now 1 to 999. Whole hundreds use the even clips 100 to 116, and hundreds with a remainder
  // the odd clips 101 to 117: 300 gives 104, while 250 gives 103 and then 50.
  const int q = n / 100;
  const int r = n % 100;
  if (r == 0) {
    clips.push_back(2 * q + 98);
    return clips;
  }
  if (n > 100) clips.push_back(2 * q + 99);
  clips.push_back(r);
  return clips;
}

std::string ClipFileName(int clip) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d.wav", clip);
  return name;
}

std::string ClipPath(const std::string& folder, int clip) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + ClipFileName(clip);
}

std::vector<QueueItem> AnnouncementItems(const WalkPosition& pos, const WeavingTimings& timings) {
  std::vector<QueueItem> items;
  auto number = [&items](int n) {
    for (int clip : SpokenNumber(n)) items.push_back(ClipItem(clip));
  };
  switch (pos.announcement) {
    case Announcement::Run:
      number(pos.runStart);
      if (pos.runEnd != pos.runStart) {
        items.push_back(ClipItem(kClipRunSeparator));
        number(pos.runEnd);
      }
      // With find 1000 and tie 2000, a run from 5 to 8 waits 1000 + 2000 * 4 = 9000 ms; both ends
      // count.
      items.push_back(WaitItem(timings.find + timings.tie * (pos.runEnd - pos.runStart + 1)));
      break;
    case Announcement::Color:
      items.push_back(ClipItem(kClipColor));
      number(pos.color);
      items.push_back(WaitItem(timings.change));
      break;
    case Announcement::Row:
      items.push_back(ClipItem(kClipRow));
      number(pos.row);
      break;
    case Announcement::Nothing:
      break;
  }
  return items;
}

}  // namespace nilgo
