#pragma once
// The whole reading of a range of rows, for a weaver who takes it to the loom as a sound file:
// the announcements that stepping through the rows speaks, and the sound file made of their
// clips with each wait rendered as silence counted from its announcement's start.
#include <string>
#include <vector>

#include "core/weaving/spoken_clips.h"

namespace nilgo {

// The announcements of rows first..last (1-based, first <= last, both within the design):
// each row's heading, then each colour of the row and each of its runs, exactly as stepping
// from the end of row first - 1 speaks them. Each inner list is one announcement's items.
std::vector<std::vector<QueueItem>> ReadingOfRows(const CDemoDoc& doc, int first, int last,
                                                  const WeavingTimings& timings);

// The length of a sound file in whole milliseconds (frames × 1000 / rate, truncated), read from
// its header; -1 when it is missing or not a sound file.
int ClipLengthMs(const std::string& path);

// Writes the reading as one mono sound file: WAV (16-bit) for a ".wav" name, Ogg Vorbis for
// ".ogg". Clips come from clipFolder at the rate of the first clip found; clips at another rate
// are resampled. A missing clip is skipped (its path goes to `missing`, once each) and counts
// as length 0, as the player counts it. The file is written beside outPath and takes its place
// only when whole. False with the reason in error, and no file, when nothing can be written or
// when not one clip of the reading can be read (clipFolder missing, not a folder, or empty of
// them): a reading of silences alone would lead the weaver nowhere.
bool WriteReading(const std::vector<std::vector<QueueItem>>& reading, const std::string& clipFolder,
                  const std::string& outPath, std::vector<std::string>& missing,
                  std::string& error);

}  // namespace nilgo
