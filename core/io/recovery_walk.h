#pragma once
// Which entries of the AutoRecover folder start-up tries to reopen after a run that ended
// abnormally.
#include <cstddef>
#include <string>
#include <vector>

namespace nilgo {

inline constexpr size_t kMaxRecoveryEntries = 10;

// Full paths of the first `limit` entries of folder in name order. Every entry counts, not only
// designs: a companion file or a sub-folder takes a place and simply fails to open, so a folder
// full of leftovers can never make start-up slow. Empty when the folder cannot be read.
std::vector<std::string> RecoveryEntries(const std::string& folder,
                                         size_t limit = kMaxRecoveryEntries);

}  // namespace nilgo
