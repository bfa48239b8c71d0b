#pragma once
// Whole-file reads and writes for documents and their companion files. A write never leaves a
// half-written file under the real name: the bytes go to a temporary file in the same folder,
// are flushed to the disk, and only then take the place of the old file in one rename. A full
// disk, a missing folder or a crash mid-write therefore leaves the previous file intact.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nilgo {

// Replaces (or creates) the file at path with exactly these bytes. An existing file keeps its
// permission bits; a symbolic link is written through to the file it names. On failure the
// old file is untouched, no temporary file is left behind, and error says why.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error);

// The two halves of that write, for files that must change together (a design and its
// companion): stage every file first, and commit them only when all are written. A staged file
// that is never committed leaves no trace.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Writes the bytes to a temporary file beside path and flushes them to the disk.
  bool Stage(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
  // Puts the staged file in place of the old one in one rename.
  bool Commit(std::string& error);

 private:
  std::string temp_, target_, shownPath_;
};

// Reads a whole regular file. Refuses folders and files too large to hold in memory.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace nilgo
