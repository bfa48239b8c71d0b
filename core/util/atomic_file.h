#pragma once
// Whole-file reads and writes for documents and their companion files. A write never leaves a
// half-written file under the real name: the bytes go to a temporary file in the same folder,
// are flushed to the disk, and only then take the place of the old file in one rename. A full
// disk, a missing folder or a crash mid-write therefore leaves the previous file intact.
#include <cstdint>
#include <optional>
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
  // durable false: the file is not flushed to the disk before it takes the old one's place
  // (see ReplaceFileVisibly).
  explicit StagedFile(bool durable = true) : durable_(durable) {}
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Writes the bytes to a temporary file beside path and flushes them to the disk.
  bool Stage(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
  // Puts the staged file in place of the old one in one rename.
  bool Commit(std::string& error);

 private:
  std::string temp_, target_, shownPath_;
  bool durable_ = true;
};

// The same one-step replace without waiting for the disk: a reader still finds the old file or
// the new one whole, never a part, but a crash of the system may lose the change. For exchange
// files that only carry a conversation between two running programs, where a flush on every
// message would slow the conversation to the disk's pace.
bool ReplaceFileVisibly(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error);

// The file path names: the end of a chain of symbolic links, else path itself. A save writes
// there, so a link keeps pointing at the saved design and files beside it land beside it.
std::string ResolvedPath(const std::string& path);

// Reads a whole regular file. Refuses folders, devices and pipes (without waiting on them) and
// files too large to hold in memory.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Opens path for reading only when it is a regular file, checked on the open descriptor so a
// pipe or a device never blocks the caller; -1 with error otherwise. The caller closes it.
int OpenRegularFile(const std::string& path, std::string& error);

// The temporary files a write leaves when the process dies before its rename: ".NAME.tmpPID-N"
// beside NAME, and the older forms "NAME.ini.new" and "NAME.~TICKS-N". For such a file name
// gives the name of the file it was to replace; nothing for any other name.
std::optional<std::string> InterruptedWriteTarget(const std::string& fileName);

// True when path was last written before this process started, so no write of ours is still
// under way on it.
bool OlderThanThisProgram(const std::string& path);

}  // namespace nilgo
