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
// permission bits. A symbolic link at path is replaced by the file itself, never written
// through: a folder unpacked from an archive cannot make a save reach a file outside it. On
// failure the old file is untouched, no temporary file is left behind, and error says why.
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
  // The same for a writer that streams: the descriptor of a new temporary file beside path
  // (-1 with error), to be written and then handed back through FinishStream, never closed by
  // the caller.
  int OpenStream(const std::string& path, std::string& error);
  bool FinishStream(std::string& error);
  // Puts the staged file in place of the old one in one rename.
  bool Commit(std::string& error);

 private:
  void Discard();
  std::string temp_, target_, shownPath_;
  int fd_ = -1;
  int pending_ = -1;  // the temporary file's place among those a signal removes
  int mode_ = -1;     // permission bits of the file replaced, when there is one
  bool durable_ = true;
};

// Holds the save lock of one file for its lifetime: an advisory lock on ".NAME.lock" beside
// it, so two programs saving the same design take turns instead of mixing one's design with
// the other's companion. The lock file is removed when the lock is let go.
class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  // Waits up to waitMs for another writer to finish; false with error when it has not. A
  // folder where no lock file can be made is left to the save itself to report.
  bool Acquire(const std::string& path, std::string& error, int waitMs = 3000);

 private:
  std::string lockPath_;
  int fd_ = -1;
  int pending_ = -1;
};

// Ctrl-C, TERM and HUP first remove every temporary file a write of this process has under way
// (and the lock files it holds), then end the process as they would have. Called once at
// start-up by the programs.
void RemoveStagedFilesOnSignals();

// The same one-step replace without waiting for the disk: a reader still finds the old file or
// the new one whole, never a part, but a crash of the system may lose the change. For exchange
// files that only carry a conversation between two running programs, where a flush on every
// message would slow the conversation to the disk's pace.
bool ReplaceFileVisibly(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error);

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

// True when the temporary file at path can no longer be finished by its writer: the process
// named in a ".NAME.tmpPID-N" has ended (or, being this one, has no write under way there), or
// a file of the older forms was last written before this process started.
bool InterruptedWriteIsStale(const std::string& path);

// Removes the stale temporary files beside path that were to replace it (see above).
void RemoveStaleWritesOf(const std::string& path);

}  // namespace nilgo
