// Mapping a 24-megapixel photo-like picture onto 64 eligible card colours, beside the
// per-pixel nearest-colour rule it must equal. The "mismatches" counter must read 0.
#include <benchmark/benchmark.h>

#include <random>
#include <set>

#include "bench_pictures.h"
#include "core/imaging/color_mapping.h"

namespace {

using nilgo::ColorMetric;

const nilgo::DesignImage& Picture() {
  static nilgo::DesignImage p = nilgo::bench::PhotoLikePicture(6000, 4000);
  return p;
}

const nilgo::DesignImage& Card() {
  static nilgo::DesignImage card = [] {
    nilgo::DesignImage c;
    c.Create(1, 1, 8);
    std::mt19937 rng(3);
    for (int i = 0; i < 64; ++i) c.SetPaletteColorValue(i, rng() & 0xFFFFFF);
    c.RebuildColorCard();
    return c;
  }();
  return card;
}

std::vector<int> Eligible() {
  std::vector<int> e;
  for (int i = 0; i < 64; ++i) e.push_back(i);
  return e;
}

void BM_BulkMapping(benchmark::State& state) {
  const auto metric = ColorMetric(state.range(0));
  const nilgo::DesignImage& picture = Picture();
  const std::vector<int> eligible = Eligible();
  std::vector<uint8_t> indices;
  for (auto _ : state) {
    nilgo::CardColorMapper mapper(Card(), eligible, metric);  // a fresh cache every time
    mapper.MapPicture(picture, indices);
    benchmark::DoNotOptimize(indices.data());
  }
  // Exactness on every pixel, checked once against the slow per-pixel rule.
  int64_t mismatches = 0;
  std::set<uint32_t> distinct;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const uint32_t c = picture.GetPixelColor(x, y);
      if (y % 4 == 0) distinct.insert(c);
      mismatches += indices[size_t(y) * picture.GetWidth() + x] !=
                    nilgo::NearestCardColor(c, Card(), eligible, metric);
    }
  const double pixels = double(picture.GetWidth()) * picture.GetHeight();
  state.counters["megapixels_per_s"] =
      benchmark::Counter(pixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["mismatches"] = double(mismatches);
  state.counters["distinct_colours_in_quarter"] = double(distinct.size());
}
BENCHMARK(BM_BulkMapping)
    ->Arg(int(ColorMetric::Components))
    ->Arg(int(ColorMetric::Lightness))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)  // several runs, each with a fresh mapper: the first touches of memory settle
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
