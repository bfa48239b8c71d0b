#pragma once
// Which files of the AutoRecover folder start-up tries to reopen after a run that ended
// abnormally.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/io/design_files.h"

namespace nilgo {

inline constexpr size_t kMaxRecoveryEntries = 10;

// Full paths of the first `limit` designs of folder in name order: regular files whose
// extension names a design type. Companion files, hidden files (the temporary files of a save
// cut short among them), folders and anything else take no place, so leftovers can never hide
// an automatic save. Only names are looked at, so a folder full of leftovers keeps start-up
// quick. Empty when the folder cannot be read.
std::vector<std::string> RecoveryEntries(const std::string& folder,
                                         size_t limit = kMaxRecoveryEntries);

// Where automatic saves that cannot be read are set aside, inside the AutoRecover folder.
inline constexpr char kSetAsideFolder[] = "unreadable";
// Told once for all the automatic saves set aside at a start; %s: their names, one a line,
// then the folder that keeps them.
inline constexpr char kSetAsideMessage[] =
    "این پرونده‌های ذخیره خودکار خوانده نشدند و کنار گذاشته شدند:\n%s\nآنها در این پوشه "
    "نگه داشته می‌شوند: %s";

struct RecoveredDesigns {
  // Each reopened design with the file it was reopened from (for AfterRecover).
  std::vector<std::unique_ptr<CDemoDoc>> docs;
  std::vector<std::string> paths;
  // The files that could not be read, now in the set-aside folder, by their former paths.
  std::vector<std::string> setAside;
};

// Reopens up to limit designs of the AutoRecover folder in name order. A file that cannot be
// read takes no place among them and is not asked about again: it moves, with its companion,
// into the folder's set-aside folder (kept, since it may still hold work). The reader's own
// messages about such a file are not shown; those about a file that opens are, through
// context.prompt.
RecoveredDesigns RecoverDesigns(const std::string& folder, const OpenContext& context,
                                size_t limit = kMaxRecoveryEntries);

// kSetAsideMessage for what RecoverDesigns set aside from folder; "" when nothing was.
std::string SetAsideText(const RecoveredDesigns& recovered, const std::string& folder);

}  // namespace nilgo
