// The device outputs of a 4000 × 6000 design beside their physical floor in the same run:
// the plan file beside writing the same number of bytes plainly, the audio-plan package beside
// writing its three files plainly and deflating them with libzip at the same level. The machine
// box's handshake with a controller process, polled every 10 ms as the program does, beside
// its ceiling of 100 steps a second.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_pictures.h"
#include "core/device/audio_package.h"
#include "core/device/plan_file.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/weaving/machine_box.h"

namespace {

using nilgo::DesignImage;
namespace fs = std::filesystem;

const DesignImage& Design() {
  static DesignImage d = nilgo::bench::CarpetLikeDesign(4000, 6000);
  return d;
}

std::unique_ptr<nilgo::CDemoDoc> Doc() {
  auto doc = std::make_unique<nilgo::CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(Design()));
  doc->carpetName = "نقشه";
  doc->carpetNameLatin = "Bench";
  return doc;
}

std::string Scratch(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / "nilgo-device-bench";
  fs::create_directories(folder);
  return (folder / name).string();
}

void WritePlainly(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  nilgo::WriteFileAtomically(path, bytes, error);
}

void BM_PlanFile(benchmark::State& state) {
  const std::string path = Scratch("plan.bmp");
  std::string error;
  Design();  // built once, outside the measured rounds
  for (auto _ : state) nilgo::WritePlanFile(path, Design(), u"نقشه", u"", error);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
}
BENCHMARK(BM_PlanFile)->Unit(benchmark::kMillisecond);

// The floor: the same number of bytes, already built, written the same safe way.
void BM_PlanFileBytesPlainly(benchmark::State& state) {
  const std::vector<uint8_t> bytes = nilgo::BuildPlanFile(Design(), u"نقشه", u"").bytes;
  const std::string path = Scratch("plain.bmp");
  for (auto _ : state) WritePlainly(path, bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PlanFileBytesPlainly)->Unit(benchmark::kMillisecond);

void BM_Package(benchmark::State& state) {
  const auto doc = Doc();
  const std::string folder = Scratch("out"), temp = Scratch("temp");
  fs::create_directories(folder);
  fs::create_directories(temp);
  // Yes to the replace question after the first round.
  class Yes : public nilgo::SilentPrompt {
    bool AskYesNo(const std::string&) override { return true; }
  } yes;
  nilgo::CarpetSettings settings;
  for (auto _ : state) nilgo::BuildAudioPackage(*doc, settings, folder, temp, yes);
}
BENCHMARK(BM_Package)->Unit(benchmark::kMillisecond)->Iterations(4);

// The floor of the package: its three files written plainly, then a libzip archive of the
// same bytes deflated at level 8, written to a file.
void BM_PackagePlainlyAndLibzip(benchmark::State& state) {
  const nilgo::PlanFile plan = nilgo::BuildPlanFile(Design(), u"نقشه", u"");
  std::vector<uint8_t> thumbnail;
  std::string error;
  nilgo::ThumbnailJpeg(Design(), thumbnail, error);
  const std::vector<uint8_t> info = nilgo::InformationFile("PLN0ABCDEFA00", "نقشه", "Bench");
  const std::vector<uint8_t>* files[] = {&plan.bytes, &thumbnail, &info};
  const char* names[] = {"a.bmp", "a_thumb.jpg", "a_info.ini"};
  const std::string zipPath = Scratch("plain.zip");
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) WritePlainly(Scratch(names[i]), *files[i]);
    int zipError = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zipError);
    for (int i = 0; i < 3; ++i) {
      zip_source_t* source = zip_source_buffer(archive, files[i]->data(), files[i]->size(), 0);
      const zip_int64_t index = zip_file_add(archive, names[i], source, 0);
      zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 8);
    }
    zip_close(archive);
  }
}
BENCHMARK(BM_PackagePlainlyAndLibzip)->Unit(benchmark::kMillisecond)->Iterations(4);

// The thumbnail alone: the part of the package the floor above does not pay for.
void BM_Thumbnail(benchmark::State& state) {
  std::vector<uint8_t> jpeg;
  std::string error;
  for (auto _ : state) nilgo::ThumbnailJpeg(Design(), jpeg, error);
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(4);

// A controller process pulses as fast as the handshake allows; the box polls every 10 ms,
// as its timer does. Steps a second against the ceiling of 100: each step costs the box one
// replace of the file and the controller another before the next tick can see a pulse.
void BM_MachineBoxHandshake(benchmark::State& state) {
  const int pulses = int(state.range(0));
  const std::string path = Scratch("tmpdata.ini");
  DesignImage image;
  image.Create(80, 50, 8);
  for (auto _ : state) {
    fs::remove(path);
    const auto start = std::chrono::steady_clock::now();
    const pid_t controller = fork();
    if (controller == 0) {
      // The controller writes as the box does: one replace, not flushed to the disk.
      for (int n = 0; n < pulses; ++n) {
        nilgo::ProfileText file;
        std::string error;
        file.Load(path, error);
        file.WriteInt(nilgo::kExchangeSection, u"pulse", 1);
        const std::vector<uint8_t> bytes = file.Bytes();
        nilgo::ReplaceFileVisibly(path, bytes, error);
        while (nilgo::ReadPulse(path) != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      _exit(0);
    }
    nilgo::MachineBoxState box;
    std::vector<nilgo::WeaverKnot> lines;
    int steps = 0, status = 0;
    // A fixed-rate tick, as the window timer fires: every 10 ms whatever the tick took.
    auto next = std::chrono::steady_clock::now();
    while (waitpid(controller, &status, WNOHANG) != controller) {
      if (nilgo::MachineTick(path, box, image, lines)) ++steps;
      next += std::chrono::milliseconds(nilgo::kMachinePollMs);
      std::this_thread::sleep_until(next);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["steps"] = steps;
    state.counters["steps_per_s"] = steps / seconds;
    state.counters["ceiling_per_s"] = 1000.0 / nilgo::kMachinePollMs;
  }
}
BENCHMARK(BM_MachineBoxHandshake)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
