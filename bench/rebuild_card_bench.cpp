// RebuildColorCard on a 4000 × 6000 design beside a plain 256-bin histogram of the same bytes:
// the histogram is the physical floor of any full recount.
#include <benchmark/benchmark.h>

#include <array>

#include "bench_pictures.h"

namespace {

nilgo::DesignImage& Design() {
  static nilgo::DesignImage d = nilgo::bench::CarpetLikeDesign(4000, 6000);
  return d;
}

void BM_PlainHistogram(benchmark::State& state) {
  const auto& pixels = Design().RawPixels();
  for (auto _ : state) {
    std::array<uint32_t, 256> counts{};
    for (uint8_t v : pixels) ++counts[v];
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_PlainHistogram)->Unit(benchmark::kMillisecond);

void BM_RebuildColorCard(benchmark::State& state) {
  nilgo::DesignImage& d = Design();
  for (auto _ : state) {
    d.RebuildColorCard();
    benchmark::DoNotOptimize(d.colorCard[0].knotCount);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.RawPixels().size()));
}
BENCHMARK(BM_RebuildColorCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
