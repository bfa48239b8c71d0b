#pragma once
// A PulseAudio daemon of a test's own: its runtime folder and home inside the test's temporary
// folder, one null sink "test" whose monitor records what was played. This process (and every
// program it starts) is pointed at it through PULSE_SERVER before anything connects, so a test
// never reaches a user's sound server; the daemon is stopped when the object goes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nilgo::testing {

// Runs a program with arguments (no shell) and waits for it; its exit status, -1 when it could
// not be started.
inline int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PrivatePulse {
 public:
  explicit PrivatePulse(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_ / "run");
    std::filesystem::create_directories(folder_ / "home");
    // Every client of this process, and every program it starts, talks to this daemon only.
    setenv("PULSE_SERVER", Server().c_str(), 1);
  }
  ~PrivatePulse() { Stop(); }
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  std::string Socket() const { return (folder_ / "run" / "pulse" / "native").string(); }
  std::string Server() const { return "unix:" + Socket(); }

  // Starts the daemon and waits until it answers; false when it cannot be started.
  bool Start() {
    const std::string run = (folder_ / "run").string(), home = (folder_ / "home").string();
    const int status = RunProgram({"env", "XDG_RUNTIME_DIR=" + run, "HOME=" + home,
                                   "pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1",
                                   "--log-target=file:" + (folder_ / "pulse.log").string(),
                                   "--load=module-null-sink sink_name=test",
                                   "--load=module-native-protocol-unix"});
    if (status != 0) return false;
    for (int i = 0; i < 100; ++i) {
      if (RunProgram({"pactl", "--server=" + Server(), "info"}) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Ends the daemon: SIGKILL stands for a server that dies, SIGTERM for one that is stopped.
  void Stop(int signal = SIGTERM) {
    std::ifstream pidFile(folder_ / "run" / "pulse" / "pid");
    pid_t pid = 0;
    if (!(pidFile >> pid) || pid <= 0) return;
    ::kill(pid, signal);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) {
      waitpid(pid, nullptr, WNOHANG);  // reaped here when this process is its parent
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::error_code ec;
    std::filesystem::remove(folder_ / "run" / "pulse" / "pid", ec);
    std::filesystem::remove(Socket(), ec);
  }

 private:
  std::filesystem::path folder_;
};

// Records the null sink's monitor (mono, 16-bit, at rate) into a raw file until stopped.
class MonitorRecording {
 public:
  MonitorRecording(const std::string& server, const std::string& path, int rate) : path_(path) {
    std::vector<std::string> raw = {"parec", "--server=" + server, "-d", "test.monitor",
                                    "--raw", "--format=s16le", "--channels=1",
                                    "--rate=" + std::to_string(rate), "--latency-msec=10"};
    std::vector<char*> argv;
    for (const std::string& a : raw) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The monitor is connected before anything plays.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  ~MonitorRecording() { Stop(); }
  bool Started() const { return pid_ > 0; }
  // Ends the recording; the samples, mono, in -1..1.
  std::vector<float> Stop() {
    if (pid_ > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(pid_, SIGINT);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    std::vector<float> samples;
    std::ifstream in(path_, std::ios::binary);
    int16_t value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(value / 32768.0f);
    return samples;
  }

 private:
  std::string path_;
  pid_t pid_ = 0;
};

}  // namespace nilgo::testing
