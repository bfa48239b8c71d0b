// Opening and saving a 4000 × 6000 design as BMP and as PNG, beside a plain libpng write and
// read of the same raster in the same run: libpng's own cost is the floor for PNG, and BMP,
// which is little more than a copy, must not be slower than it.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/io/design_files.h"

namespace {

using nilgo::DesignImage;

// Built on the first call and shared by the benchmarks after that. Callers first reach it before
// their timed loop or while timing is paused, so making the design is not measured.
const DesignImage& Design() {
  static DesignImage d = nilgo::bench::CarpetLikeDesign(4000, 6000);
  return d;
}

const DesignImage& TrueColorDesign() {
  static DesignImage d = [] {
    // Converts a copy, because the 8-bit benchmarks still need the indexed design.
    DesignImage t(Design());
    t.IncreaseBpp24();
    return t;
  }();
  return d;
}

std::string Scratch(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// Plain libpng, the way any program would use it: rows straight from the raster, default
// compression, to a file.
void PlainPngWrite(const DesignImage& image, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  const bool indexed = image.IsIndexed();
  png_set_IHDR(png, info, image.GetWidth(), image.GetHeight(), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(256);
  if (indexed) {
    // All 256 entries are written, used or not, so any index byte in the raster has a colour in
    // the file.
    for (int i = 0; i < 256; ++i) {
      const nilgo::RgbQuad q = image.GetPaletteColor(i);
      palette[i] = {q.red, q.green, q.blue};
    }
    png_set_PLTE(png, info, palette.data(), 256);
  }
  png_write_info(png, info);
  // The raster stores blue first and PNG wants red first; libpng swaps the bytes of each row as it
  // writes. Palette indices are single bytes and need no swap.
  if (!indexed) png_set_bgr(png);
  // Row 0 of the raster is the bottom of the picture while PNG starts at the top, so the rows go
  // out from the last to the first.
  for (int y = image.GetHeight() - 1; y >= 0; --y)
    png_write_row(png, const_cast<png_bytep>(image.RawRow(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Decodes with no colour swap and no flip, so only libpng's own work is timed. For the 4000 × 6000
// picture a row takes 4000 bytes indexed or 12000 in true colour, which makes 24 or 72 million
// bytes in all.
size_t PlainPngRead(const std::string& path, std::vector<uint8_t>& pixels) {
  FILE* f = std::fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const int h = int(png_get_image_height(png, info));
  pixels.resize(rowBytes * h);
  // One pass over the rows is enough because PlainPngWrite stores the picture without interlacing.
  for (int y = 0; y < h; ++y) png_read_row(png, pixels.data() + rowBytes * y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return pixels.size();
}

void BM_PlainLibpngWrite(benchmark::State& state) {
  // The benchmark's argument is the bit depth: 8 takes the indexed design, 24 the true-colour one.
  const DesignImage& image = state.range(0) == 8 ? Design() : TrueColorDesign();
  const std::string path = Scratch("nilgo-bench-plain.png");
  for (auto _ : state) PlainPngWrite(image, path);
}
BENCHMARK(BM_PlainLibpngWrite)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_PlainLibpngRead(benchmark::State& state) {
  const DesignImage& image = state.range(0) == 8 ? Design() : TrueColorDesign();
  const std::string path = Scratch("nilgo-bench-plain.png");
  // Writes its own input, so this benchmark also works when a filter leaves the write benchmark
  // out, and the depth always matches the argument.
  PlainPngWrite(image, path);
  // Kept outside the loop so that only the first read has to allocate it.
  std::vector<uint8_t> pixels;
  for (auto _ : state) benchmark::DoNotOptimize(PlainPngRead(path, pixels));
}
BENCHMARK(BM_PlainLibpngRead)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// Our codec saving the same 8-bit (or true-colour) raster to a file, and reading it back.
void BM_SaveImageFile(benchmark::State& state, int type, int bpp) {
  const DesignImage& image = bpp == 8 ? Design() : TrueColorDesign();
  // The name depends on the type alone, so png8 and png24 write to the same file.
  const std::string path = Scratch(type == nilgo::kTypePng ? "nilgo-bench.png" : "nilgo-bench.bmp");
  std::string error;
  for (auto _ : state)
    if (!nilgo::SaveImageFile(path, type, image, {}, error)) state.SkipWithError(error.c_str());
}
BENCHMARK_CAPTURE(BM_SaveImageFile, bmp8, nilgo::kTypeBmp, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveImageFile, png8, nilgo::kTypePng, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveImageFile, png24, nilgo::kTypePng, 24)->Unit(benchmark::kMillisecond);

void BM_LoadImageFile(benchmark::State& state, int type, int bpp) {
  const DesignImage& image = bpp == 8 ? Design() : TrueColorDesign();
  const std::string path = Scratch(type == nilgo::kTypePng ? "nilgo-bench.png" : "nilgo-bench.bmp");
  std::string error;
  // Saved again before reading, since the shared PNG name may still hold the other bit depth from
  // an earlier benchmark.
  nilgo::SaveImageFile(path, type, image, {}, error);
  for (auto _ : state) {
    // New in each pass, so allocating and freeing the decoded frames is part of the measured time.
    std::vector<DesignImage> frames;
    if (!nilgo::LoadImageFile(path, type, frames, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(frames.data());
  }
}
BENCHMARK_CAPTURE(BM_LoadImageFile, bmp8, nilgo::kTypeBmp, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImageFile, png8, nilgo::kTypePng, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImageFile, png24, nilgo::kTypePng, 24)->Unit(benchmark::kMillisecond);

// A 16-bit pixmap of the true-colour raster, as scanners and raw converters write them, read
// by our codec beside the floor of reading its bytes alone (one fread of the whole file).
std::string Ppm16Path() {
  // The file is written once per run, on the first call; both PPM benchmarks ask for the path
  // before their timed loops and then read the same bytes.
  static const std::string path = [] {
    const DesignImage& image = TrueColorDesign();
    const std::string p = Scratch("nilgo-bench-16.ppm");
    FILE* f = std::fopen(p.c_str(), "wb");
    // A maximum above 255 makes every sample two bytes wide, hence the 6 bytes per pixel in the
    // row buffer.
    std::fprintf(f, "P6\n%d %d\n65535\n", image.GetWidth(), image.GetHeight());
    std::vector<uint8_t> row(size_t(image.GetWidth()) * 6);
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
      const uint8_t* bgr = image.RawRow(y);
      // Each 8-bit value fills both bytes of its sample, which multiplies it by 257: 255 becomes
      // 65535 and 128 becomes 32896. Equal bytes also make the byte order irrelevant. The index 2
      // - c turns blue-first into red-first: for x = 1 and c = 0, bytes 6 and 7 come from bgr[5],
      // the red of the second pixel.
      for (int x = 0; x < image.GetWidth(); ++x)
        for (int c = 0; c < 3; ++c) row[6 * x + 2 * c] = row[6 * x + 2 * c + 1] = bgr[3 * x + 2 - c];
      std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_LoadPpm16(benchmark::State& state) {
  const std::string path = Ppm16Path();
  std::string error;
  for (auto _ : state) {
    std::vector<DesignImage> frames;
    if (!nilgo::LoadImageFile(path, nilgo::kTypePnm, frames, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(frames.data());
  }
}
BENCHMARK(BM_LoadPpm16)->Unit(benchmark::kMillisecond);

void BM_ReadPpm16Bytes(benchmark::State& state) {
  const std::string path = Ppm16Path();
  // Sized to the whole file and allocated before timing, so the loop measures opening, reading and
  // closing only.
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
}
BENCHMARK(BM_ReadPpm16Bytes)->Unit(benchmark::kMillisecond);

// The whole design paths: companion file, colour-card rebuild, and for PNG the conversion of
// the 8-bit design to true colour that saving in that type implies.
void BM_SaveDesignFile(benchmark::State& state, const char* name) {
  nilgo::CDemoDoc doc;
  nilgo::CarpetSettings settings;
  nilgo::SilentPrompt prompt;
  const std::string path = Scratch(name);
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts from a fresh 8-bit design, so nothing a save does to the document carries
    // over to the next one. Copying the 24 million knots stays off the clock.
    doc.SetBackground(std::make_unique<DesignImage>(Design()));
    state.ResumeTiming();
    if (!nilgo::SaveDesignFile(doc, path, settings, prompt)) state.SkipWithError("save failed");
  }
}
BENCHMARK_CAPTURE(BM_SaveDesignFile, bmp, "nilgo-bench-design.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveDesignFile, png, "nilgo-bench-design.png")->Unit(benchmark::kMillisecond);

void BM_OpenDesignFile(benchmark::State& state, const char* name) {
  nilgo::CDemoDoc doc;
  nilgo::CarpetSettings settings;
  nilgo::SilentPrompt prompt;
  const std::string path = Scratch(name);
  doc.SetBackground(std::make_unique<DesignImage>(Design()));
  // The document and settings serve only to produce the file; the loop below works from the path
  // alone.
  nilgo::SaveDesignFile(doc, path, settings, prompt);
  for (auto _ : state) {
    // The result is destroyed at the end of each pass, so releasing the opened design is timed
    // too.
    nilgo::OpenResult result = nilgo::OpenDesignFile(path, {});
    if (!result.ok) state.SkipWithError("open failed");
  }
}
BENCHMARK_CAPTURE(BM_OpenDesignFile, bmp, "nilgo-bench-design.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenDesignFile, png, "nilgo-bench-design.png")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
