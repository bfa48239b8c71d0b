#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "core/weaving/spoken_clips.h"

namespace nilgo::cli {

// Plays the reading on the default sound device through the weaving box's player, one
// announcement after another with nothing between them, and returns when the last has been
// heard (0), when Ctrl+C stops it (130), or at once with a message when there is no device or
// it goes away (1).
int PlayReading(const std::vector<std::vector<QueueItem>>& reading, const std::string& clips,
                std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
