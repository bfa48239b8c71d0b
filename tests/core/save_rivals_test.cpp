// Saves beside another writer and under a signal: the save lock two writers of one design take
// in turn, temporary files of live writers left alone and those of ended ones swept (by every
// writer, not only designs), and Ctrl-C, TERM or HUP removing what a write had under way.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/settings/carpet_settings.h"
#include "core/util/atomic_file.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

namespace fs = std::filesystem;
using testing::FakePrompt;
using testing::TempDir;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

void Touch(const std::string& path) { std::ofstream(path) << "part of a save"; }

// A child process that runs body, then waits until it is ended; its pid.
pid_t Child(const std::function<void()>& body = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (body) body();
    pause();
    _exit(0);
  }
  return pid;
}

void End(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(SaveLock, TwoWritersOfOneFileTakeTurns) {
  TempDir dir;
  const std::string design = dir.File("rug.bmp");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    SaveLock lock;
    std::string error;
    const bool held = lock.Acquire(design, error);
    char c = held ? '1' : '0';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    usleep(400'000);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, '1');
  EXPECT_TRUE(fs::exists(dir.File(".rug.bmp.lock")));
  {
    SaveLock rival;
    std::string error;
    EXPECT_FALSE(rival.Acquire(design, error, 50));
    EXPECT_EQ(error, "Cannot write file " + design +
                         ": another program is saving it; try again when it has finished");
  }
  {
    const auto asked = std::chrono::steady_clock::now();
    SaveLock patient;
    std::string error;
    EXPECT_TRUE(patient.Acquire(design, error, 5000)) << error;
    EXPECT_GT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200));
  }
  waitpid(holder, nullptr, 0);
  // The last writer to let go leaves no lock file.
  EXPECT_TRUE(Names(dir.Path()).empty());
  close(ready[0]);
  close(ready[1]);
}

TEST(SaveLock, ALockFileLeftByAKilledWriterIsTakenAndRemoved) {
  TempDir dir;
  const std::string design = dir.File("rug.bmp");
  const pid_t killed = Child([&] {
    static SaveLock lock;
    std::string error;
    lock.Acquire(design, error);
  });
  for (int i = 0; i < 200 && !fs::exists(dir.File(".rug.bmp.lock")); ++i) usleep(5000);
  End(killed);
  ASSERT_TRUE(fs::exists(dir.File(".rug.bmp.lock")));
  FakePrompt prompt;
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(testing::MakeDesign({"01"}, {0x0000FF, 0xFF0000})));
  ASSERT_TRUE(SaveDesignFile(*doc, design, CarpetSettings(), prompt));
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"rug.bmp", "rug.bmp.ini"}));
}

// Which temporary files are stale: those whose writer has ended, never a live writer's.
TEST(InterruptedWrites, StaleOnlyWhenTheirWriterHasEnded) {
  TempDir dir;
  const pid_t live = Child();
  const std::string own = std::to_string(getpid());
  const struct {
    std::string name;
    bool stale;
  } cases[] = {
      {".rug.bmp.tmp" + std::to_string(EndedProcess()) + "-0", true},
      {".rug.bmp.ini.tmp" + std::to_string(EndedProcess()) + "-4", true},
      {".rug.bmp.tmp" + std::to_string(live) + "-0", false},
      {".rug.bmp.ini.tmp" + std::to_string(live) + "-1", false},
      {".rug.bmp.tmp" + own + "-999", true},  // this process has no such write under way
      {"rug.bmp.ini.new", false},             // an older form, written after this program started
      {"rug.bmp", false},
  };
  for (const auto& c : cases) {
    Touch(dir.File(c.name));
    EXPECT_EQ(InterruptedWriteIsStale(dir.File(c.name)), c.stale) << c.name;
  }
  // A write under way in this process is not stale while it lasts.
  StagedFile staged;
  std::string error;
  ASSERT_TRUE(staged.Stage(dir.File("x.pdf"), std::vector<uint8_t>{1, 2}, error)) << error;
  for (const std::string& name : Names(dir.Path()))
    if (name.starts_with(".x.pdf.tmp")) {
      EXPECT_FALSE(InterruptedWriteIsStale(dir.File(name))) << name;
    }
  End(live);
}

// A save leaves a live writer's staged files alone and sweeps those of ended writers; so does
// every other writer (a PDF, a plan, an export) for its own file.
TEST(InterruptedWrites, EveryWriterSweepsItsEndedWritersFilesAndKeepsLiveOnes) {
  TempDir dir;
  const pid_t live = Child();
  const std::string ended = std::to_string(EndedProcess()), alive = std::to_string(live);
  const std::string names[] = {".rug.bmp.tmp" + ended + "-0", ".rug.bmp.ini.tmp" + ended + "-1",
                               ".rug.bmp.tmp" + alive + "-2", ".rug.bmp.ini.tmp" + alive + "-3",
                               ".map.pdf.tmp" + ended + "-0", ".map.pdf.tmp" + alive + "-1",
                               ".other.pdf.tmp" + ended + "-0", "output.txt.~123-4"};
  for (const std::string& name : names) Touch(dir.File(name));
  // A file of the older form names no writer: it is stale once older than this program.
  fs::last_write_time(dir.File("output.txt.~123-4"), fs::file_time_type::clock::now() - std::chrono::hours(1));
  FakePrompt prompt;
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(testing::MakeDesign({"01"}, {0x0000FF, 0xFF0000})));
  ASSERT_TRUE(SaveDesignFile(*doc, dir.File("rug.bmp"), CarpetSettings(), prompt));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("map.pdf"), std::vector<uint8_t>{'%'}, error)) << error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("output.txt"), std::vector<uint8_t>{'*'}, error)) << error;
  EXPECT_EQ(Names(dir.Path()),
            (std::set<std::string>{"rug.bmp", "rug.bmp.ini", "map.pdf", "output.txt",
                                   ".rug.bmp.tmp" + alive + "-2", ".rug.bmp.ini.tmp" + alive + "-3",
                                   ".map.pdf.tmp" + alive + "-1", ".other.pdf.tmp" + ended + "-0"}));
  End(live);
  ASSERT_TRUE(SaveDesignFile(*doc, dir.File("rug.bmp"), CarpetSettings(), prompt));
  ASSERT_TRUE(WriteFileAtomically(dir.File("map.pdf"), std::vector<uint8_t>{'%'}, error)) << error;
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"rug.bmp", "rug.bmp.ini", "map.pdf", "output.txt",
                                                      ".other.pdf.tmp" + ended + "-0"}));
}

// Ctrl-C, TERM and HUP during a write remove its staged file and the lock it holds, then end
// the process by that signal as before.
TEST(InterruptedWrites, ASignalRemovesTheStagedFileAndTheLock) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("rug.bmp"), std::vector<uint8_t>{7}, error));
    const pid_t writer = fork();
    if (writer == 0) {
      RemoveStagedFilesOnSignals();
      SaveLock lock;
      StagedFile design, stream;
      std::string e;
      if (!lock.Acquire(dir.File("rug.bmp"), e) ||
          !design.Stage(dir.File("rug.bmp"), std::vector<uint8_t>(1 << 20, 1), e) ||
          stream.OpenStream(dir.File("s.wav"), e) < 0)
        _exit(3);
      raise(signal);
      _exit(4);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"rug.bmp"});
    EXPECT_EQ(fs::file_size(dir.File("rug.bmp")), 1u);
  }
}

}  // namespace
}  // namespace nilgo
