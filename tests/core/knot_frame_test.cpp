#include "core/model/knot_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/edit/floating_layer.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::DocWith;
using testing::MakeDesign;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255), kGreen = MakeColor(0, 200, 0);
constexpr ScreenPixel kUntouched = 0x12345678;

ScreenPixel Px(uint32_t color) { return ScreenRgb(ColorR(color), ColorG(color), ColorB(color)); }

struct Frame {
  int width, height;
  std::vector<ScreenPixel> pixels;
  ScreenPixel At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Frame Render(const CDemoDoc& doc, FrameArea area, FrameLook look) {
  Frame f{area.width, area.height,
          std::vector<ScreenPixel>(size_t(area.width) * area.height, kUntouched)};
  RenderKnotFrame(doc, area, look, f.pixels.data(), area.width);
  return f;
}

// Rows top first: the top row of the picture is the top row of the carpet.
DesignImage Sample() { return MakeDesign({"0123", "1230", "2301"}, {kRed, kWhite, kBlue, kGreen}); }

TEST(KnotFrame, ZoomOneIsOnePixelPerKnotTopRowFirst) {
  auto doc = DocWith(Sample());
  const Frame f = Render(*doc, {0, 0, 6, 4}, {});
  EXPECT_EQ(f.At(0, 0), Px(kRed));
  EXPECT_EQ(f.At(1, 0), Px(kWhite));
  EXPECT_EQ(f.At(0, 2), Px(kBlue));
  EXPECT_EQ(f.At(3, 2), Px(kWhite));
  // Beyond the design the caller's background stays.
  EXPECT_EQ(f.At(4, 0), kUntouched);
  EXPECT_EQ(f.At(0, 3), kUntouched);
}

TEST(KnotFrame, ZoomEightFillsWholeCellsAndFollowsTheScroll) {
  auto doc = DocWith(Sample());
  FrameLook look;
  look.zoom = 8;
  const Frame f = Render(*doc, {4, 4, 16, 16}, look);  // scrolled by half a cell
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int kx = (x + 4) / 8, row = 2 - (y + 4) / 8;
      const uint8_t index = doc->Background()->GetPixelIndex(kx, row);
      EXPECT_EQ(f.At(x, y), Px(doc->Background()->GetPaletteColorValue(index))) << x << "," << y;
    }
}

TEST(KnotFrame, TickedColoursShowInTheMaskColour) {
  auto doc = DocWith(Sample());
  doc->Slot(0).SetTicked(2, true);
  FrameLook look;
  look.tickMaskShown = true;
  look.maskColor = ScreenRgb(0, 255, 255);
  const Frame f = Render(*doc, {0, 0, 4, 3}, look);
  EXPECT_EQ(f.At(2, 0), ScreenRgb(0, 255, 255));
  EXPECT_EQ(f.At(0, 0), Px(kRed));
  look.tickMaskShown = false;
  EXPECT_EQ(Render(*doc, {0, 0, 4, 3}, look).At(2, 0), Px(kBlue));
}

TEST(KnotFrame, FloatingLayerShowsTheDesignThroughItsTransparentKnots) {
  auto doc = DocWith(Sample());
  // An indexed layer whose entry 1 is an empty card slot.
  constexpr uint32_t kGrey = MakeColor(9, 9, 9);
  DesignImage layer = MakeDesign({"01", "10"}, {kGrey, kDisabledColor});
  PasteAsFloatingLayer(*doc, std::move(layer), 1, 0, 1.0);  // top-left at knot column 1, top row
  const Frame f = Render(*doc, {0, 0, 4, 3}, {});
  EXPECT_EQ(f.At(0, 0), Px(kRed));   // left of the layer
  EXPECT_EQ(f.At(1, 0), Px(kGrey));  // layer knot
  EXPECT_EQ(f.At(2, 0), Px(kBlue));  // transparent: the design's knot (index 2)
  EXPECT_EQ(f.At(1, 1), Px(kBlue));  // transparent: the design's knot (index 2)
  EXPECT_EQ(f.At(2, 1), Px(kGrey));
  EXPECT_EQ(f.At(1, 2), Px(kGreen));  // below the layer: the design

  // A true-colour layer is transparent where it is pure black.
  DesignImage rgb;
  rgb.Create(2, 1, 24);
  rgb.SetPixelColor(0, 0, MakeColor(0, 0, 0));
  rgb.SetPixelColor(1, 0, MakeColor(10, 20, 30));
  PasteAsFloatingLayer(*doc, std::move(rgb), 0, 2, 1.0);  // bottom row, columns 0 and 1
  const Frame g = Render(*doc, {0, 0, 4, 3}, {});
  EXPECT_EQ(g.At(0, 2), Px(kBlue));
  EXPECT_EQ(g.At(1, 2), ScreenRgb(10, 20, 30));
}

TEST(KnotFrame, LayerPartlyOffTheDesign) {
  auto doc = DocWith(Sample());
  DesignImage layer = MakeDesign({"00", "00"}, {kGreen});
  PasteAsFloatingLayer(*doc, std::move(layer), 0, 0, 1.0);
  MoveFloatingLayer(*doc, -1, 1);  // half of it left of the design, half above it
  const Frame f = Render(*doc, {0, 0, 4, 3}, {});
  EXPECT_EQ(f.At(0, 0), Px(kGreen));
  EXPECT_EQ(f.At(1, 0), Px(kWhite));
  EXPECT_EQ(f.At(0, 1), Px(kWhite));
}

TEST(KnotFrame, ZoomBelowOneTakesTheKnotAtThePixelsLowerEdge) {
  auto doc = DocWith(MakeDesign({"0000", "1111", "2222", "3333"}, {kRed, kWhite, kBlue, kGreen}));
  FrameLook look;
  look.zoom = 0.5;
  const Frame f = Render(*doc, {0, 0, 2, 2}, look);
  // Pixel row 0 covers carpet rows 3 and 2 (from the bottom); its lower edge is row 2.
  EXPECT_EQ(f.At(0, 0), Px(kWhite));
  EXPECT_EQ(f.At(0, 1), Px(kGreen));
}

}  // namespace
}  // namespace nilgo
