#pragma once
// What the print benchmarks share: a surface that measures with fixed metrics and draws
// nothing, so only the layout is timed, and the 1000 × 1500-knot design in 40 colours.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string_view>

#include "core/model/demo_doc.h"
#include "core/print/surface.h"

namespace nilgo::bench {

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
  void DrawPixels(const PageRect&, const PixelBlock& pixels, const PageRect&) override {
    drawn += pixels.colors.size();
  }
  size_t drawn = 0;

 private:
  int size_ = 80;
};

// A picture put onto a card of 40 colours: broad areas of smoothly changing colour whose
// edges are a little ragged, as the nearest-colour mapping of a photograph leaves them.
inline CDemoDoc& Design() {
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

}  // namespace nilgo::bench
