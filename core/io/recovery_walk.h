#pragma once
// Which files of the AutoRecover folder start-up tries to reopen after a run that ended
// abnormally.
#include <cstddef>
#include <string>
#include <vector>

namespace nilgo {

inline constexpr size_t kMaxRecoveryEntries = 10;

// Full paths of the first `limit` designs of folder in name order: regular files whose
// extension names a design type. Companion files, hidden files (the temporary files of a save
// cut short among them), folders and anything else take no place, so leftovers can never hide
// an automatic save. Only names are looked at, so a folder full of leftovers keeps start-up
// quick. Empty when the folder cannot be read.
std::vector<std::string> RecoveryEntries(const std::string& folder,
                                         size_t limit = kMaxRecoveryEntries);

}  // namespace nilgo
