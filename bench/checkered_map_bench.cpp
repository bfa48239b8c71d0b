// The checkered map of a 1000 × 1500-knot design at the carpet's real knot size: rendering
// page 1 and the last page. Each page is drawn from its own block of the design, found from
// the page number alone, so the last page must cost no more than the first ("x_first" below,
// the last page's time over the first's; the bar is 1.5). bench/coded_map_bench.sh times the
// whole PDF beside the coded map's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/print/checkered_map_layout.h"
#include "core/print/print_engine.h"
#include "core/settings/carpet_settings.h"
#include "print_bench_design.h"

namespace {

using namespace nilgo;
using nilgo::bench::Design;
using nilgo::bench::MeasuringSurface;

CarpetSettings& Settings() {
  static CarpetSettings settings = [] {
    CarpetSettings s;
    s.SetSizeWithPaper = 0;  // real knot size: the design over many pages
    s.ShowNumbers = 1;
    s.ShowColors = 1;
    return s;
  }();
  return settings;
}

struct Job {
  Job() : engine(Design(), Settings()) {
    engine.StartJob(std::make_unique<CheckeredMapLayout>());
    engine.Prepare();
    engine.BeginJob();
    engine.RenderPage(surface, 1);
  }
  PrintEngine engine;
  MeasuringSurface surface;
};

Job& TheJob() {
  static Job job;
  return job;
}

double SecondsFor(int page, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    TheJob().engine.RenderPage(TheJob().surface, page);
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_CheckeredPage(benchmark::State& state, bool last) {
  const int page = last ? TheJob().engine.PageCount() : 1;
  for (auto _ : state) TheJob().engine.RenderPage(TheJob().surface, page);
  state.counters["page"] = page;
  state.counters["pages"] = TheJob().engine.PageCount();
  if (last) state.counters["x_first"] = SecondsFor(page, 31) / SecondsFor(1, 31);
}
BENCHMARK_CAPTURE(BM_CheckeredPage, first, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckeredPage, last, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
