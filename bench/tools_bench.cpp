// The long-running tool steps on a 4000 × 6000 design, each beside the physical floor of what it
// must touch: the fill of a whole one-colour design beside writing every knot once, and the
// release of a selection over the whole design (its mask made and the colour card recounted)
// beside a plain 256-bin histogram of the same bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>

#include "bench_pictures.h"
#include "core/model/demo_doc.h"
#include "core/tools/pen_tools.h"
#include "core/tools/selection_tool.h"
#include "core/tools/tool_ids.h"

namespace nilgo::bench {
namespace {

constexpr int kWidth = 4000, kHeight = 6000;
constexpr uint32_t kWhite = MakeColor(255, 255, 255), kRed = MakeColor(200, 0, 0);

std::unique_ptr<CDemoDoc> PlainDesign() {
  auto image = std::make_unique<DesignImage>();
  image->Create(kWidth, kHeight, 8);
  image->SetPaletteColorValue(0, kWhite);
  image->SetPaletteColorValue(1, kRed);
  image->RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  return doc;
}

void BM_WriteEveryKnot(benchmark::State& state) {
  std::vector<uint8_t> knots(size_t(kWidth) * kHeight);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(knots.data(), value ^= 1, knots.size());
    benchmark::DoNotOptimize(knots.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(knots.size()));
}
BENCHMARK(BM_WriteEveryKnot)->Unit(benchmark::kMillisecond);

// Every iteration fills the whole design with the other colour, undo step included.
void BM_FillWholeDesign(benchmark::State& state) {
  auto doc = PlainDesign();
  SilentPrompt quiet;
  bool red = true;
  for (auto _ : state) {
    FillAt(*doc, 10, 10, red ? kRed : kWhite, 0, quiet);
    red = !red;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_FillWholeDesign)->Unit(benchmark::kMillisecond);

// The undo step alone that such a fill records: the part of the fill's time the history takes.
void BM_UndoStepOfWholeDesign(benchmark::State& state) {
  auto doc = PlainDesign();
  uint8_t value = 0;
  for (auto _ : state) {
    UndoStep step(*doc);
    DesignImage& image = *doc->Background();
    value ^= 1;
    for (int y = 0; y < kHeight; ++y) std::memset(image.RawRow(y), value, kWidth);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_UndoStepOfWholeDesign)->Unit(benchmark::kMillisecond);

void BM_PlainHistogram(benchmark::State& state) {
  const DesignImage design = CarpetLikeDesign(kWidth, kHeight);
  const auto& pixels = design.RawPixels();
  for (auto _ : state) {
    std::array<uint32_t, 256> counts{};
    for (uint8_t v : pixels) ++counts[v];
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_PlainHistogram)->Unit(benchmark::kMillisecond);

// A rectangle over the whole design drawn and released: the mask and the recount.
void BM_SelectionRelease(benchmark::State& state) {
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(CarpetLikeDesign(kWidth, kHeight)));
  SelectionDrag drag;
  for (auto _ : state) {
    SelectionPress(*doc, drag, kToolRectSelect, 0, 0, false, false, kSelectionReplace);
    SelectionDragStep(*doc, drag, kToolRectSelect, kWidth - 1, kHeight - 1, false, false);
    SelectionRelease(*doc, drag, kWidth - 1, kHeight - 1);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_SelectionRelease)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nilgo::bench

BENCHMARK_MAIN();
