// One full canvas frame (1920 × 1080) over a 4000 × 6000 carpet-like design at zoom 0.3, 1 and
// 8, built by the same function the view paints with, beside Qt's own nearest-neighbour
// scaling (QImage::scaled, Qt::FastTransformation) of the same displayed region in the same
// run. The frame does more (hatched background, floating-layer choice, tick mask) and should
// stay within twice Qt's time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "app/canvas/frame_builder.h"
#include "app/edit/qimage_convert.h"
#include "bench_pictures.h"
#include "core/model/canvas_geometry.h"

namespace nilgo::bench {
namespace {

constexpr int kWidth = 4000, kHeight = 6000;
constexpr int kScreenW = 1920, kScreenH = 1080;

const CDemoDoc& Carpet() {
  static const std::unique_ptr<CDemoDoc> doc = [] {
    auto d = std::make_unique<CDemoDoc>();
    d->SetBackground(std::make_unique<DesignImage>(CarpetLikeDesign(kWidth, kHeight)));
    return d;
  }();
  return *doc;
}

double ZoomOf(const benchmark::State& state) { return double(state.range(0)) / 10.0; }

// The scroll position of the frame: the middle of the design where it is larger than the screen.
QPoint MiddleScroll(double zoom) {
  const int w = DisplayedExtent(kWidth, zoom), h = DisplayedExtent(kHeight, zoom);
  return {std::max(0, (w - kScreenW) / 2), std::max(0, (h - kScreenH) / 2)};
}

// The knots a frame shows and the size they take on screen.
struct Region {
  QRect knots;  // in QImage orientation (top row first)
  QSize screen;
};
Region RegionOf(double zoom) {
  const QPoint s = MiddleScroll(zoom);
  const int w = std::min(kScreenW, DisplayedExtent(kWidth, zoom) - s.x());
  const int h = std::min(kScreenH, DisplayedExtent(kHeight, zoom) - s.y());
  const int x0 = int(s.x() / zoom), y0 = int(s.y() / zoom);
  const int x1 = std::min(kWidth, int((s.x() + w) / zoom + 1));
  const int y1 = std::min(kHeight, int((s.y() + h) / zoom + 1));
  return {QRect(x0, y0, x1 - x0, y1 - y0), QSize(w, h)};
}

void BM_CanvasFrame(benchmark::State& state) {
  const double zoom = ZoomOf(state);
  FrameLook look;
  look.zoom = zoom;
  QImage frame(kScreenW, kScreenH, QImage::Format_RGB32);
  const QPoint scroll = MiddleScroll(zoom);
  for (auto _ : state) {
    BuildFrame(Carpet(), look, scroll, QRect(0, 0, kScreenW, kScreenH), frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(kScreenW) * kScreenH * state.iterations(),
                         benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

// Qt's scaling of the same knots to the same screen size, from a picture prepared beforehand.
void QtScaled(benchmark::State& state, QImage::Format format) {
  const double zoom = ZoomOf(state);
  static const QImage whole = DesignToQImage(*Carpet().Background());
  const Region region = RegionOf(zoom);
  const QImage source = whole.copy(region.knots).convertToFormat(format);
  for (auto _ : state) {
    QImage scaled = source.scaled(region.screen, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
  }
}
void BM_QtScaledRgb32(benchmark::State& state) { QtScaled(state, QImage::Format_RGB32); }
void BM_QtScaledIndexed8(benchmark::State& state) { QtScaled(state, QImage::Format_Indexed8); }

// Zooms in tenths: 0.3, 1 and 8.
BENCHMARK(BM_CanvasFrame)->Arg(3)->Arg(10)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtScaledRgb32)->Arg(3)->Arg(10)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtScaledIndexed8)->Arg(3)->Arg(10)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nilgo::bench

int main(int argc, char** argv) {
  // The hatched background is painted with QPainter, which needs a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
