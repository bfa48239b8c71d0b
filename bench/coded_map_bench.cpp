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

namespace {

using namespace nilgo;

// Text about as wide and as tall as a sans-serif face: a character is 2 tenths of a point's
// worth of 0.01 mm per tenth of a point, a line 5.
class MeasuringSurface : public Surface {
 public:
  int PageWidth() const override { return 20991; }
  int PageHeight() const override { return 29703; }
  void BeginPage(int) override {}
  void EndPage() override {}
  void SetFont(const PrintFont& font) override { size_ = font.size; }
  TextExtent MeasureText(std::string_view text) override {
    int n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {n * 2 * size_, 5 * size_};
  }
  int MeasureWrappedHeight(std::string_view text, int width) override {
    const int w = MeasureText(text).width;
    return (w / std::max(width, 1) + 1 + int(std::count(text.begin(), text.end(), '\n'))) * 5 *
           size_;
  }
  void DrawText(int, int, std::string_view text, unsigned) override { drawn += text.size(); }
  void DrawTextBox(const PageRect&, std::string_view text, unsigned) override {
    drawn += text.size();
  }
  void SetTextColor(uint32_t) override {}
  void SetPen(const Pen&) override {}
  void SetBrush(uint32_t) override {}
  void DrawLine(int, int, int, int) override { ++drawn; }
  void FillRect(const PageRect&, uint32_t) override { ++drawn; }
  void DrawRectangle(const PageRect&) override { ++drawn; }
  void DrawImage(const PageRect&, const DesignImage&) override { ++drawn; }
  size_t drawn = 0;

 private:
  int size_ = 80;
};

// A picture put onto a card of 40 colours: broad areas of smoothly changing colour whose
// edges are a little ragged, as the nearest-colour mapping of a photograph leaves them.
CDemoDoc& Design() {
  static std::unique_ptr<CDemoDoc> doc = [] {
    auto design = std::make_unique<DesignImage>();
    design->Create(1000, 1500, 8);
    for (int i = 0; i < 40; ++i)
      design->SetPaletteColorValue(i, MakeColor(uint8_t(i * 6), 120, uint8_t(250 - i * 6)));
    std::mt19937 rng(7);
    for (int y = 0; y < 1500; ++y) {
      uint8_t* row = design->RawRow(y);
      for (int x = 0; x < 1000; ++x) {
        const double u = x / 1000.0 * 6, v = y / 1500.0 * 9;
        const double light = 0.5 + 0.22 * std::sin(u * 1.3 + 0.4) * std::cos(v * 0.9 + 1.1) +
                             0.15 * std::sin((u + v) * 1.7) + 0.08 * std::sin(u * 4.1 - v * 3.3);
        int index = int(light * 40);
        if (rng() % 64 == 0) index += int(rng() % 3) - 1;  // ragged edges
        row[x] = uint8_t(std::clamp(index, 0, 39));
      }
    }
    design->SetXDPM(657);
    design->SetYDPM(657);
    auto d = std::make_unique<CDemoDoc>();
    d->SetBackground(std::move(design));
    d->carpetName = "bench";
    return d;
  }();
  return *doc;
}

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
