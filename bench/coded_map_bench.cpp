// The coded map of a 1000 × 1500-knot design in 40 colours: counting its pages (the full
// layout pass of the first rendering), then rendering page 1 and the last pages once the pages
// are counted. A page late in the job must cost about what page 1 costs, because a rendering
// resumes at the last row that started before its page instead of laying the job out from row
// 1: the last page is checked against three times the first ("x_first" below).
//
// The surface measures with fixed metrics and draws nothing, so only the layout is timed;
// bench/coded_map_bench.sh times the whole PDF through nilgo-cli.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/print/coded_map_layout.h"
#include "core/print/print_engine.h"
#include "core/settings/carpet_settings.h"
#include "print_bench_design.h"

namespace {

using namespace nilgo;
using nilgo::bench::Design;
using nilgo::bench::MeasuringSurface;

CarpetSettings& Settings() {
  static CarpetSettings settings;
  return settings;
}

// One job whose pages are counted, as after the preview's first page.
struct CountedJob {
  CountedJob() : engine(Design(), Settings()) {
    engine.StartJob(std::make_unique<CodedMapLayout>(WholeDesignRange(*Design().Background())));
    engine.Prepare();
    engine.BeginJob();
    engine.RenderPage(surface, 1);
  }
  int Pages() const { return engine.PageCount(); }
  // The job's last page is the footer alone when the last row closes a group.
  int LastPageWithRows() const {
    const auto& table = static_cast<const CodedMapLayout*>(engine.Layout())->GroupStartPages();
    return std::count(table.begin(), table.end(), Pages()) ? Pages() - 1 : Pages();
  }
  PrintEngine engine;
  MeasuringSurface surface;
};

CountedJob& Job() {
  static CountedJob job;
  return job;
}

double SecondsFor(int page, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Job().engine.RenderPage(Job().surface, page);
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_CountPages(benchmark::State& state) {
  int pages = 0;
  for (auto _ : state) {
    CountedJob job;
    pages = job.Pages();
    benchmark::DoNotOptimize(job.surface.drawn);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_CountPages)->Unit(benchmark::kMillisecond);

void BM_RenderPage(benchmark::State& state, bool last, bool withRows) {
  const int page = !last ? 1 : withRows ? Job().LastPageWithRows() : Job().Pages();
  for (auto _ : state) Job().engine.RenderPage(Job().surface, page);
  state.counters["page"] = page;
  if (last) state.counters["x_first"] = SecondsFor(page, 31) / SecondsFor(1, 31);
}
BENCHMARK_CAPTURE(BM_RenderPage, first, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderPage, last_with_rows, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderPage, last, true, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
