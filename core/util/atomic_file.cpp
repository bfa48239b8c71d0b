#include "core/util/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/util/large_buffer.h"

namespace nilgo {

namespace {

// Larger files are no design and would only exhaust memory.
constexpr uint64_t kMaxReadBytes = uint64_t(1) << 31;

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes a descriptor on every way out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Release() { fd_ = -1; }
  int Close() {
    int rc = 0;
    if (fd_ >= 0) rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const uint8_t> bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Temporary files under way and lock files held, for the signal handler: fixed slots written
// before the file exists and read without locks, as a handler may read nothing else.
constexpr int kPendingSlots = 64;
struct PendingFile {
  std::atomic<bool> used{false};
  std::atomic<bool> ready{false};
  char path[PATH_MAX];
};
PendingFile pendingFiles[kPendingSlots];

int RememberPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    bool expected = false;
    if (!pendingFiles[i].used.compare_exchange_strong(expected, true)) continue;
    std::memcpy(pendingFiles[i].path, path.c_str(), path.size() + 1);
    pendingFiles[i].ready.store(true);
    return i;
  }
  return -1;
}

void ForgetPending(int& slot) {
  if (slot < 0) return;
  pendingFiles[slot].ready.store(false);
  pendingFiles[slot].used.store(false);
  slot = -1;
}

// Compared by file name alone: a temporary name holds this process's number and a counter of
// its own, so the name is unique whichever way its folder was written.
bool IsPending(const std::string& path) {
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  for (PendingFile& file : pendingFiles) {
    if (!file.ready.load()) continue;
    const std::string_view pending(file.path);
    if (pending.substr(pending.rfind('/') + 1) == name) return true;
  }
  return false;
}

extern "C" void RemovePendingAndRaise(int signal) {
  for (PendingFile& file : pendingFiles)
    if (file.ready.load()) ::unlink(file.path);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The rename is only durable once the folder's entry is on disk too; failures here cannot
// undo the write, so they are not reported.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  ForgetPending(pending_);
}

int StagedFile::OpenStream(const std::string& pathText, std::string& error) {
  namespace fs = std::filesystem;
  Discard();
  if (pathText.empty()) {
    error = "Cannot write file: no file name";
    return -1;
  }
  // The path itself, never the file a symbolic link there names: the rename replaces the link.
  const fs::path target(pathText);
  const fs::path folder = target.parent_path();
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") {
    error = "Cannot write file: " + pathText + " is not a file name";
    return -1;
  }

  struct stat existing {};
  mode_ = -1;
  if (::lstat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode) || (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))) {
      error = "Cannot write file: " + pathText + " is not a regular file";
      return -1;
    }
    if (S_ISREG(existing.st_mode)) mode_ = int(existing.st_mode & 07777);
  }
  RemoveStaleWritesOf(pathText);

  // A hidden name beside the target, so the final rename stays on one file system. O_EXCL
  // with a per-process counter keeps concurrent saves from sharing a temporary file.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const fs::path temp = folder / ("." + name + ".tmp" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter.fetch_add(1)));
    // Remembered before it exists, so a signal between the two cannot leave it behind.
    pending_ = RememberPending(temp.string());
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ >= 0) {
      temp_ = temp.string();
      break;
    }
    const int err = errno;
    ForgetPending(pending_);
    errno = err;
    if (err != EEXIST) break;
  }
  if (fd_ < 0) {
    error = "Cannot write file " + pathText + ": " + ErrnoText(errno);
    return -1;
  }
  target_ = target.string();
  shownPath_ = pathText;
  return fd_;
}

bool StagedFile::FinishStream(std::string& error) {
  if (fd_ < 0 || temp_.empty()) {
    error = "Cannot write file: nothing was written";
    return false;
  }
  if (mode_ >= 0) ::fchmod(fd_, mode_t(mode_));
  int err = 0;
  if (durable_ && ::fsync(fd_) != 0) err = errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err != 0) {
    error = "Cannot write file " + shownPath_ + ": " + ErrnoText(err);
    Discard();
    return false;
  }
  return true;
}

bool StagedFile::Stage(const std::string& pathText, std::span<const uint8_t> bytes,
                       std::string& error) {
  if (OpenStream(pathText, error) < 0) return false;
  int err = 0;
  if (!WriteAll(fd_, bytes, err)) {
    error = "Cannot write file " + pathText + ": " + ErrnoText(err);
    Discard();
    return false;
  }
  return FinishStream(error);
}

bool StagedFile::Commit(std::string& error) {
  if (temp_.empty() || fd_ >= 0) {
    error = "Cannot replace file: nothing was written";
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int renameErr = errno;
    Discard();
    error = "Cannot replace file " + shownPath_ + ": " + ErrnoText(renameErr);
    return false;
  }
  temp_.clear();
  ForgetPending(pending_);
  if (durable_) SyncFolder(std::filesystem::path(target_).parent_path());
  return true;
}

SaveLock::~SaveLock() {
  if (fd_ < 0) return;
  // Removed while still held: a writer waiting on this file finds, once it has the lock, that
  // the name no longer leads to it, and takes the lock afresh.
  ::unlink(lockPath_.c_str());
  ForgetPending(pending_);
  ::close(fd_);
}

bool SaveLock::Acquire(const std::string& path, std::string& error, int waitMs) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  lockPath_ = (target.parent_path() / ("." + target.filename().string() + ".lock")).string();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return true;  // no lock file can be made here; the save says why it fails
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat held {}, named {};
      if (::fstat(fd, &held) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        fd_ = fd;
        pending_ = RememberPending(lockPath_);
        return true;
      }
      ::close(fd);  // the holder before us removed it: take the new one
      continue;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= deadline) {
      error = "Cannot write file " + path + ": another program is saving it; try again when it has finished";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void RemoveStagedFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndRaise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error) {
  StagedFile file;
  return file.Stage(path, bytes, error) && file.Commit(error);
}

bool ReplaceFileVisibly(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error) {
  StagedFile file(false);
  return file.Stage(path, bytes, error) && file.Commit(error);
}

int OpenRegularFile(const std::string& path, std::string& error) {
  // Without O_NONBLOCK the open of a pipe waits for a writer that may never come.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    const int err = errno;
    error = err == ENOENT ? "File not found: " + path
                          : "Cannot open file " + path + ": " + ErrnoText(err);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error = "Cannot read file " + path + ": " + ErrnoText(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Cannot read file " + path + ": not a regular file";
    return -1;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  const int result = fd.get();
  fd.Release();
  return result;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  FileDescriptor fd(OpenRegularFile(path, error));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error = "Cannot read file " + path + ": " + ErrnoText(errno);
    return false;
  }
  if (uint64_t(info.st_size) > kMaxReadBytes) {
    error = "Cannot read file " + path + ": file too large";
    return false;
  }
  ReserveLargeBuffer(bytes, size_t(info.st_size));
  bytes.resize(size_t(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "Cannot read file " + path + ": " + ErrnoText(errno);
      bytes.clear();
      return false;
    }
    if (n == 0) break;  // the file shrank while being read
    done += size_t(n);
  }
  bytes.resize(done);
  return true;
}

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "DIGITS-DIGITS" at the end of name after marker: the name before the marker.
std::optional<std::string> BeforeCounter(std::string_view name, std::string_view marker) {
  const size_t at = name.rfind(marker);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view counter = name.substr(at + marker.size());
  const size_t dash = counter.find('-');
  if (dash == std::string_view::npos || !AllDigits(counter.substr(0, dash)) ||
      !AllDigits(counter.substr(dash + 1)))
    return std::nullopt;
  return std::string(name.substr(0, at));
}

// Taken when the program is loaded, before any file of this run is written.
const std::filesystem::file_time_type kProgramStarted = std::filesystem::file_time_type::clock::now();

}  // namespace

std::optional<std::string> InterruptedWriteTarget(const std::string& fileName) {
  const std::string_view name(fileName);
  if (name.size() > 1 && name[0] == '.') {
    if (auto target = BeforeCounter(name.substr(1), ".tmp")) return target;
  }
  if (auto target = BeforeCounter(name, ".~")) return target;
  constexpr std::string_view kScratch = ".ini.new";
  if (name.size() > kScratch.size() && name.ends_with(kScratch))
    return std::string(name.substr(0, name.size() - 4));
  return std::nullopt;
}

bool InterruptedWriteIsStale(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(path).filename().string();
  if (!InterruptedWriteTarget(name)) return false;
  // ".NAME.tmpPID-N": its writer is known by its process number.
  const size_t marker = name.rfind(".tmp");
  if (name.size() > 1 && name[0] == '.' && marker != std::string::npos) {
    const std::string counter = name.substr(marker + 4);
    const std::string pidText = counter.substr(0, counter.find('-'));
    if (AllDigits(pidText) && pidText.size() < 10) {
      const pid_t pid = pid_t(std::stol(pidText));
      if (pid == ::getpid()) return !IsPending(path);
      if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) return false;
      return true;
    }
  }
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  return !ec && written < kProgramStarted;
}

void RemoveStaleWritesOf(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string name = target.filename().string();
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::vector<fs::path> stale;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Only this file's own temporary names: ".NAME.tmp…", "NAME.~…" and "NAME.new".
    if (!entry.starts_with("." + name + ".tmp") && !entry.starts_with(name + ".~") &&
        entry != name + ".new")
      continue;
    const std::optional<std::string> of = InterruptedWriteTarget(entry);
    if (of && *of == name && InterruptedWriteIsStale(it->path().string()))
      stale.push_back(it->path());
  }
  for (const fs::path& file : stale) fs::remove(file, ec);
}

}  // namespace nilgo
