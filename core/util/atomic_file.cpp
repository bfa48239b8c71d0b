#include "core/util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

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

// Follows a symbolic link so the rename replaces the file it names, not the link itself.
std::filesystem::path ResolveTarget(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : resolved;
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

StagedFile::~StagedFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::Stage(const std::string& pathText, std::span<const uint8_t> bytes,
                       std::string& error) {
  namespace fs = std::filesystem;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  if (pathText.empty()) {
    error = "Cannot write file: no file name";
    return false;
  }
  const fs::path target = ResolveTarget(fs::path(pathText));
  const fs::path folder = target.parent_path();
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") {
    error = "Cannot write file: " + pathText + " is not a file name";
    return false;
  }

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error = "Cannot write file: " + pathText + " is not a regular file";
    return false;
  }

  // A hidden name beside the target, so the final rename stays on one file system. O_EXCL
  // with a per-process counter keeps concurrent saves from sharing a temporary file.
  static std::atomic<unsigned> counter{0};
  fs::path temp;
  FileDescriptor fd;
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    temp = folder / ("." + name + ".tmp" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)));
    fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST) break;
  }
  if (fd.get() < 0) {
    error = "Cannot write file " + pathText + ": " + ErrnoText(errno);
    return false;
  }

  auto fail = [&](const std::string& what, int err) {
    fd.Close();
    ::unlink(temp.c_str());
    error = what + " " + pathText + ": " + ErrnoText(err);
    return false;
  };

  int err = 0;
  if (!WriteAll(fd.get(), bytes, err)) return fail("Cannot write file", err);
  if (exists) ::fchmod(fd.get(), existing.st_mode & 07777);
  if (durable_ && ::fsync(fd.get()) != 0) return fail("Cannot write file", errno);
  if (fd.Close() != 0) return fail("Cannot write file", errno);
  temp_ = temp.string();
  target_ = target.string();
  shownPath_ = pathText;
  return true;
}

bool StagedFile::Commit(std::string& error) {
  if (temp_.empty()) {
    error = "Cannot replace file: nothing was written";
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int renameErr = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    error = "Cannot replace file " + shownPath_ + ": " + ErrnoText(renameErr);
    return false;
  }
  temp_.clear();
  if (durable_) SyncFolder(std::filesystem::path(target_).parent_path());
  return true;
}

std::string ResolvedPath(const std::string& path) {
  return ResolveTarget(std::filesystem::path(path)).string();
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

bool OlderThanThisProgram(const std::string& path) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  return !ec && written < kProgramStarted;
}

}  // namespace nilgo
