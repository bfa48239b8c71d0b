// Reading the colour-priority text of a 4000 × 6000 design (every knot listed, about 120 MB)
// back into a design, beside `wc` over the same file in the same run: `wc -c` gives the bytes
// the rates are counted in, and `wc -w`, which reads every byte and splits the words, is the
// floor a reader that tokenises the same text can hope to come near. The reader must keep
// above 50 MB/s on one thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "core/codedmap/coded_map_notation.h"
#include "core/codedmap/coded_map_reader.h"
#include "core/util/atomic_file.h"

namespace {

struct Text {
  std::unique_ptr<nilgo::CDemoDoc> doc;
  std::string path;
  std::vector<uint8_t> bytes;
  long long wcBytes = 0;
};

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

const Text& TheText() {
  static Text t = [] {
    Text t;
    t.doc = std::make_unique<nilgo::CDemoDoc>();
    t.doc->SetBackground(std::make_unique<nilgo::DesignImage>(nilgo::bench::CarpetLikeDesign(4000, 6000)));
    t.path = (std::filesystem::temp_directory_path() / "nilgo-coded-map-bench.txt").string();
    std::string error;
    if (!nilgo::WriteColorPriorityFile(*t.doc, t.path, error) || !nilgo::ReadFileBytes(t.path, t.bytes, error))
      std::fprintf(stderr, "cannot write the text: %s\n", error.c_str());
    t.wcBytes = std::stoll("0" + Run("wc -c < '" + t.path + "'"));
    std::fprintf(stderr, "wc -c %s: %lld bytes (read into memory: %zu)\n", t.path.c_str(), t.wcBytes,
                 t.bytes.size());
    return t;
  }();
  return t;
}

void Rate(benchmark::State& state) {
  const double megabytes = double(TheText().wcBytes) / 1e6;
  state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["wc_c_bytes"] = double(TheText().wcBytes);
}

// The parser alone, on the text in memory, into a blank design of the card.
void BM_ReadCodedMapText(benchmark::State& state) {
  const Text& t = TheText();
  const std::string_view text(reinterpret_cast<const char*>(t.bytes.data()), t.bytes.size());
  const nilgo::CardColors onCard = nilgo::CardColorsOf(*t.doc);
  nilgo::DesignImage design;
  design.Create(4000, 6000, 8);
  for (auto _ : state) {
    nilgo::CodedMapError error;
    if (!nilgo::ReadCodedMap(text, design, onCard, error)) state.SkipWithError(error.Describe().c_str());
    benchmark::DoNotOptimize(design.RawRow(0));
  }
  if (design.RawPixels() != t.doc->Background()->RawPixels()) state.SkipWithError("knots differ");
  Rate(state);
}
BENCHMARK(BM_ReadCodedMapText)->Unit(benchmark::kMillisecond)->UseRealTime();

// What nilgo-cli import-coded does: the file read, the text parsed onto a new design of the
// card, its colour card rebuilt.
void BM_ImportCodedMapFile(benchmark::State& state) {
  const Text& t = TheText();
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    std::string error;
    nilgo::ReadFileBytes(t.path, bytes, error);
    nilgo::CodedMapError fault;
    auto design = nilgo::DesignFromCodedMap(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *t.doc, 0, 0, fault);
    if (!design) state.SkipWithError(fault.Describe().c_str());
    benchmark::DoNotOptimize(design.get());
  }
  Rate(state);
}
BENCHMARK(BM_ImportCodedMapFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: wc counting the words of the same file (C locale, so bytes are not decoded).
void BM_WcWords(benchmark::State& state) {
  const Text& t = TheText();
  for (auto _ : state) benchmark::DoNotOptimize(Run("LC_ALL=C wc -w < '" + t.path + "'"));
  Rate(state);
}
BENCHMARK(BM_WcWords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer, for scale: the whole text of the design.
void BM_ColorPriorityText(benchmark::State& state) {
  const Text& t = TheText();
  for (auto _ : state) benchmark::DoNotOptimize(nilgo::ColorPriorityText(*t.doc));
  Rate(state);
}
BENCHMARK(BM_ColorPriorityText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
