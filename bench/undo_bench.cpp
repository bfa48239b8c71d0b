// The undo history against the physical floor of a snapshot: one plain copy of the raster.
// A 4000 x 6000 carpet-like design (24 MB of knots). Record + Undo should stay within five
// plain copies, and 64 states within a twentieth of 64 raw copies.
#include <benchmark/benchmark.h>

#include "bench_pictures.h"
#include "core/imaging/image_serial.h"
#include "core/model/undo_history.h"

namespace nilgo::bench {
namespace {

constexpr int kWidth = 4000, kHeight = 6000;

const DesignImage& Carpet() {
  static const DesignImage design = CarpetLikeDesign(kWidth, kHeight);
  return design;
}

// A pen stroke: a few hundred knots along a diagonal, through the counting write.
void Stroke(DesignImage& d, int step) {
  const int x0 = (step * 613) % (kWidth - 400), y0 = (step * 997) % (kHeight - 400);
  for (int i = 0; i < 300; ++i) d.SetPixelIndex(x0 + i, y0 + i / 2, uint8_t(1 + step % 30));
}

void BM_PlainCopy(benchmark::State& state) {
  const std::vector<uint8_t>& raster = Carpet().RawPixels();
  for (auto _ : state) {
    std::vector<uint8_t> copy = raster;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(raster.size()));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// The common case: record, a stroke, undo.
void BM_RecordAndUndo(benchmark::State& state) {
  DesignImage design = Carpet();
  UndoHistory history;
  for (int i = 0; i < 8; ++i) {
    history.Record(design);
    Stroke(design, i);
  }
  int step = 8;
  for (auto _ : state) {
    history.Record(design);
    Stroke(design, step++);
    history.Undo(design);
  }
}
BENCHMARK(BM_RecordAndUndo)->Unit(benchmark::kMillisecond);

// The worst case: every row changed (a flip, not timed) since the last record, so the state
// kept next to the level differs from the new one everywhere and is compressed whole, and the
// undo brings such a state back.
void BM_RecordAndUndoAfterFlip(benchmark::State& state) {
  DesignImage design = Carpet();
  UndoHistory history;
  for (int i = 0; i < 8; ++i) {
    history.Record(design);
    Stroke(design, i);
  }
  int step = 8;
  for (auto _ : state) {
    state.PauseTiming();
    design.Flip();
    state.ResumeTiming();
    history.Record(design);
    Stroke(design, step++);
    history.Undo(design);
  }
}
BENCHMARK(BM_RecordAndUndoAfterFlip)->Unit(benchmark::kMillisecond);

// For comparison, every state compressed whole: record compresses the raster, undo
// compresses the current one and decompresses the stored one.
void BM_WholeCompressedRecordAndUndo(benchmark::State& state) {
  DesignImage design = Carpet();
  std::string error;
  for (auto _ : state) {
    const std::vector<uint8_t> recorded = SerializeDesignImage(design);
    Stroke(design, 1);
    const std::vector<uint8_t> redo = SerializeDesignImage(design);
    DeserializeDesignImage(recorded, design, error);
    benchmark::DoNotOptimize(redo.data());
  }
}
BENCHMARK(BM_WholeCompressedRecordAndUndo)->Unit(benchmark::kMillisecond);

// Memory of 64 states against 64 raw copies of the raster. Argument 0: a stroke between
// records; 1: every row changes between records (a flip), the worst case for differences.
void BM_SixtyFourStates(benchmark::State& state) {
  const bool wholeChanges = state.range(0) == 1;
  size_t bytes = 0;
  for (auto _ : state) {
    DesignImage design = Carpet();
    UndoHistory history;
    for (int i = 0; i < UndoHistory::kSlots; ++i) {
      history.Record(design);
      if (wholeChanges)
        design.Flip();
      else
        Stroke(design, i);
    }
    bytes = history.MemoryBytes();
  }
  const double raw = double(UndoHistory::kSlots) * double(Carpet().RawPixels().size());
  state.counters["history_MB"] = double(bytes) / 1e6;
  state.counters["raw_MB"] = raw / 1e6;
  state.counters["raw_per_history"] = raw / double(bytes);
}
BENCHMARK(BM_SixtyFourStates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace nilgo::bench

BENCHMARK_MAIN();
