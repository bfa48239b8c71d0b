#include "core/photo/colour_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/photo/lab_colour.h"
#include "core/io/design_files.h"
#include "core/photo/picture_to_design.h"
#include "core/util/text.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::KnotCountsExact;

DesignImage TrueColour(int w, int h, const std::function<uint32_t(int x, int y)>& colourAt) {
  DesignImage p;
  p.Create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixelColor(x, y, colourAt(x, y));
  return p;
}

// A photograph-like picture: smooth shading across the hues, with a fixed pseudo-random grain.
DesignImage Shaded(int w, int h) {
  return TrueColour(w, h, [&](int x, int y) {
    const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27;
    return MakeColor(uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y + grain) % 256));
  });
}

TEST(LabColour, KnownValuesAndRoundTrip) {
  const struct {
    uint32_t rgb;
    float L, a, b;
  } cases[] = {
      {MakeColor(255, 255, 255), 100.0f, 0.0f, 0.0f},
      {MakeColor(0, 0, 0), 0.0f, 0.0f, 0.0f},
      {MakeColor(255, 0, 0), 53.24f, 80.09f, 67.20f},
      {MakeColor(0, 0, 255), 32.30f, 79.19f, -107.86f},
      {MakeColor(128, 128, 128), 53.59f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const LabColour lab = LabFromColor(c.rgb);
    EXPECT_NEAR(lab.L, c.L, 0.02) << std::hex << c.rgb;
    EXPECT_NEAR(lab.a, c.a, 0.05) << std::hex << c.rgb;
    EXPECT_NEAR(lab.b, c.b, 0.05) << std::hex << c.rgb;
    EXPECT_EQ(ColorFromLab(lab), c.rgb);
  }
  for (uint32_t r = 0; r < 256; r += 15)
    for (uint32_t g = 0; g < 256; g += 17)
      for (uint32_t b = 0; b < 256; b += 51) {
        const uint32_t c = MakeColor(uint8_t(r), uint8_t(g), uint8_t(b));
        ASSERT_EQ(ColorFromLab(LabFromColor(c)), c);
      }
  EXPECT_NEAR(DeltaE76(MakeColor(255, 255, 255), MakeColor(0, 0, 0)), 100.0, 1e-3);
}

// N flat colours reduced to N come back exactly, whatever their distance (the first two of
// the list share a histogram cell), with and without diffusion.
TEST(ColourReduction, FlatColoursComeBackExactly) {
  const std::vector<uint32_t> all = {MakeColor(0, 0, 0),     MakeColor(1, 1, 1),
                                     MakeColor(255, 0, 0),   MakeColor(0, 200, 0),
                                     MakeColor(10, 20, 250), MakeColor(255, 255, 255),
                                     MakeColor(128, 64, 32), MakeColor(90, 90, 91)};
  for (size_t n : {2u, 3u, 5u, 8u}) {
    for (bool diffuse : {false, true}) {
      const DesignImage picture = TrueColour(24, 10, [&](int x, int y) { return all[size_t(x + y) % n]; });
      ReductionOptions options;
      options.colours = int(n);
      options.diffuse = diffuse;
      const ReductionResult r = ReduceColours(picture, options);
      ASSERT_TRUE(r.design) << r.error;
      const DesignImage& d = *r.design;
      ASSERT_EQ(d.GetNumColors(), int(n));
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 24; ++x)
          ASSERT_EQ(d.GetPaletteColorValue(d.GetPixelIndex(x, y)) & 0xFFFFFF, all[size_t(x + y) % n])
              << n << " colours, diffuse " << diffuse << " at " << x << "," << y;
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(d.ColorName(int(i)), Utf8ToUtf16(std::to_string(i + 1)));
      EXPECT_TRUE(KnotCountsExact(d));
    }
  }
}

// Four clusters of nearby shades to four colours: each cluster one colour, near its mean.
TEST(ColourReduction, ClustersOfShadesBecomeOneColourEach) {
  const uint32_t centres[4] = {MakeColor(200, 30, 30), MakeColor(30, 160, 40),
                               MakeColor(40, 40, 200), MakeColor(230, 230, 210)};
  const DesignImage picture = TrueColour(40, 40, [&](int x, int y) {
    const uint32_t c = centres[(x / 20) + 2 * (y / 20)];
    const int d = (x * 7 + y * 3) % 5 - 2;  // -2..2, mean 0 over each quarter
    return MakeColor(uint8_t(ColorR(c) + d), uint8_t(ColorG(c) - d), uint8_t(ColorB(c) + d));
  });
  ReductionOptions options;
  options.colours = 4;
  const ReductionResult r = ReduceColours(picture, options);
  ASSERT_TRUE(r.design) << r.error;
  const DesignImage& d = *r.design;
  std::set<int> used;
  for (int q = 0; q < 4; ++q) {
    const int x0 = (q % 2) * 20, y0 = (q / 2) * 20;
    const int index = d.GetPixelIndex(x0, y0);
    used.insert(index);
    for (int y = y0; y < y0 + 20; ++y)
      for (int x = x0; x < x0 + 20; ++x) ASSERT_EQ(d.GetPixelIndex(x, y), index);
    EXPECT_LT(DeltaE76(d.GetPaletteColorValue(index), centres[q]), 1.5);
  }
  EXPECT_EQ(used.size(), 4u);
  EXPECT_GT(r.iterations, 0);
}

TEST(ColourReduction, FixedColoursNeverMove) {
  const DesignImage picture = Shaded(64, 48);
  ReductionOptions options;
  options.colours = 12;
  options.fixed = {{MakeColor(250, 10, 10), u"لاکی", 2}, {MakeColor(128, 128, 128), u"طوسی", 0},
                   {MakeColor(129, 128, 128), u"طوسی ۲", 1}};
  const ReductionResult r = ReduceColours(picture, options);
  ASSERT_TRUE(r.design) << r.error;
  const DesignImage& d = *r.design;
  ASSERT_EQ(d.GetNumColors(), 12);
  for (size_t i = 0; i < options.fixed.size(); ++i) {
    EXPECT_EQ(d.GetPaletteColorValue(int(i)), options.fixed[i].color);
    EXPECT_EQ(d.ColorName(int(i)), options.fixed[i].name);
    EXPECT_EQ(d.ColorMaterial(int(i)), options.fixed[i].material);
  }
  EXPECT_EQ(d.ColorName(3), u"4");
  EXPECT_EQ(d.ColorName(11), u"12");
  EXPECT_TRUE(KnotCountsExact(d));

  // When the fixed colours reach the count, they are the whole palette.
  options.colours = 2;
  const ReductionResult only = ReduceColours(picture, options);
  ASSERT_TRUE(only.design) << only.error;
  ASSERT_EQ(only.design->GetNumColors(), 3);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(only.design->GetPaletteColorValue(int(i)), options.fixed[i].color);
}

TEST(ColourReduction, TheSamePictureGivesTheSameDesign) {
  const DesignImage picture = Shaded(120, 80);
  for (bool diffuse : {false, true}) {
    ReductionOptions options;
    options.colours = 24;
    options.diffuse = diffuse;
    const ReductionResult a = ReduceColours(picture, options);
    const ReductionResult b = ReduceColours(picture, options);
    ASSERT_TRUE(a.design && b.design);
    EXPECT_EQ(a.design->RawPalette(), b.design->RawPalette());
    EXPECT_EQ(a.design->RawPixels(), b.design->RawPixels());
    EXPECT_EQ(a.design->GetNumColors(), 24);
    EXPECT_EQ(a.iterations, b.iterations);
  }
}

// Each knot takes the colour of the palette nearest to it: no knot would be better served by
// another colour than by more than the width of a histogram cell.
TEST(ColourReduction, EveryKnotTakesANearColour) {
  const DesignImage picture = Shaded(90, 60);
  ReductionOptions options;
  options.colours = 16;
  const ReductionResult r = ReduceColours(picture, options);
  ASSERT_TRUE(r.design);
  const DesignImage& d = *r.design;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 90; ++x) {
      const uint32_t c = picture.GetPixelColor(x, y);
      double best = 1e9;
      for (int i = 0; i < 16; ++i) best = std::min(best, DeltaE76(c, d.GetPaletteColorValue(i)));
      ASSERT_LE(DeltaE76(c, d.GetPaletteColorValue(d.GetPixelIndex(x, y))), best + 3.0);
    }
}

TEST(ColourReduction, ResamplesToTheKnotsFirst) {
  // 4 × 2 pixels to 2 × 1 knots: each knot is the mean of the four pixels under it.
  const DesignImage picture = TrueColour(4, 2, [](int x, int y) {
    return MakeColor(uint8_t(x < 2 ? 10 + 10 * y : 200), uint8_t(x * 20), 0);
  });
  DesignImage knots;
  std::string error;
  ASSERT_TRUE(ResampleToKnots(picture, 2, 1, knots, error)) << error;
  EXPECT_EQ(knots.GetPixelColor(0, 0), MakeColor(15, 10, 0));
  EXPECT_EQ(knots.GetPixelColor(1, 0), MakeColor(200, 50, 0));

  ReductionOptions options;
  options.colours = 4;
  options.width = 2;
  options.height = 1;
  options.knotsPerMetre = 480;
  const ReductionResult r = ReduceColours(picture, options);
  ASSERT_TRUE(r.design);
  EXPECT_EQ(r.design->GetWidth(), 2);
  EXPECT_EQ(r.design->GetHeight(), 1);
  EXPECT_EQ(r.design->GetXDPM(), 480);
  EXPECT_EQ(r.design->GetPaletteColorValue(r.design->GetPixelIndex(1, 0)), MakeColor(200, 50, 0));

  EXPECT_EQ(KnotsForCentimetres(100, 480), 480);
  EXPECT_EQ(KnotsForCentimetres(7, 657), 46);
  EXPECT_EQ(KnotsForCentimetres(0.01, 100), 1);
}

TEST(ColourReduction, RefusesCountsOutsideTheRangeAndStopsWhenCancelled) {
  const DesignImage picture = Shaded(30, 20);
  for (int n : {-1, 0, 1, 257}) {
    ReductionOptions options;
    options.colours = n;
    const ReductionResult r = ReduceColours(picture, options);
    EXPECT_FALSE(r.design) << n;
    EXPECT_FALSE(r.error.empty()) << n;
  }
  ReductionOptions options;
  options.colours = 8;
  int calls = 0;
  const ReductionResult r = ReduceColours(picture, options, [&](int) { return ++calls < 2; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.design);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// The design is a new, unsaved document; the picture stays as it was, tied to its file. The
// design's first save proposes the picture's name as a BMP beside it, never the picture itself.
TEST(PictureToDesign, MakesANewDesignBesideThePicture) {
  struct Case {
    const char* picture;  // the picture's file
    const char* proposed;
  };
  const Case cases[] = {
      {"/photos/گل.png", "/photos/گل.bmp"},
      {"/photos/tree.JPG", "/photos/tree.bmp"},
      {"/photos/kept.bmp", "/photos/kept-نقشه.bmp"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    auto doc = std::make_unique<CDemoDoc>();
    doc->SetBackground(std::make_unique<DesignImage>(Shaded(40, 30)));
    doc->path = c.picture;
    doc->carpetName = "گل";
    doc->carpetNameLatin = "Gol";
    const std::vector<uint8_t> photo = doc->Background()->RawPixels();
    ASSERT_TRUE(CanMakeDesignFromPicture(*doc));
    ReductionOptions options;
    options.colours = 6;
    options.width = 20;
    options.height = 15;
    ReductionResult r = ReduceColours(*doc->Background(), options);
    ASSERT_TRUE(r.design);
    std::unique_ptr<CDemoDoc> made = MakeDesignFromPicture(*doc, std::move(*r.design));
    ASSERT_TRUE(made);
    const DesignImage& design = *made->Background();
    EXPECT_TRUE(design.IsIndexed());
    EXPECT_EQ(design.GetWidth(), 20);
    EXPECT_EQ(made->ColorCardList().size(), 6u);
    EXPECT_TRUE(KnotCountsExact(design));
    EXPECT_TRUE(made->path.empty());
    EXPECT_TRUE(made->IsModified());
    EXPECT_EQ(made->carpetName, "گل");
    EXPECT_EQ(made->carpetNameLatin, "Gol");
    EXPECT_EQ(made->proposedPath, c.proposed);
    if (*c.picture) {
      EXPECT_EQ(ProposedSaveName(*made, true), c.proposed);
    }
    // The picture is untouched.
    EXPECT_EQ(doc->Background()->RawPixels(), photo);
    EXPECT_EQ(doc->path, c.picture);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    // A design is not made from a design.
    EXPECT_FALSE(MakeDesignFromPicture(*made, DesignImage(design)));
  }
}

// A card's ticked colours are the fixed ones; with none ticked, every enabled colour is; names
// and yarn kinds come along, in card order.
TEST(PictureToDesign, FixedColoursFromACard) {
  CDemoDoc card;
  auto image = std::make_unique<DesignImage>();
  image->Create(4, 1, 8);
  const uint32_t colours[] = {MakeColor(200, 0, 0), MakeColor(0, 150, 0), MakeColor(0, 0, 90),
                              MakeColor(30, 30, 30)};
  for (int i = 0; i < 4; ++i) {
    image->SetPaletteColorValue(i, colours[i]);
    image->SetPixelIndex(i, 0, uint8_t(i));
  }
  image->SetColorName(1, u"سبز چمنی");
  image->SetColorMaterial(1, 3);
  image->SetColorName(3, u"مشکی");
  image->RebuildColorCard();
  card.SetBackground(std::move(image));
  ASSERT_EQ(card.Background()->EnabledColorCount(), 4);

  std::vector<FixedColour> all = FixedColoursFromCard(card);
  ASSERT_EQ(all.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all[size_t(i)].color, colours[i]);
  EXPECT_EQ(all[1].name, u"سبز چمنی");
  EXPECT_EQ(all[1].material, 3);

  card.Slot(0).SetTicked(3, true);
  card.Slot(0).SetTicked(1, true);
  const std::vector<FixedColour> ticked = FixedColoursFromCard(card);
  ASSERT_EQ(ticked.size(), 2u);
  EXPECT_EQ(ticked[0].color, colours[1]);
  EXPECT_EQ(ticked[0].name, u"سبز چمنی");
  EXPECT_EQ(ticked[0].material, 3);
  EXPECT_EQ(ticked[1].color, colours[3]);
  EXPECT_EQ(ticked[1].name, u"مشکی");

  CDemoDoc photo;
  photo.SetBackground(std::make_unique<DesignImage>(Shaded(8, 8)));
  EXPECT_TRUE(FixedColoursFromCard(photo).empty());
  EXPECT_TRUE(FixedColoursFromCard(CDemoDoc()).empty());
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// Knots of the design in the rectangle [x0, x1) × [y0, y1) whose colour is not the given one.
int KnotsOtherThan(const DesignImage& d, uint32_t colour, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += d.GetPaletteColorValue(d.GetPixelIndex(x, y)) != colour;
  return n;
}

// Diffusion leaves a flat field whose colour is on the palette as it is, however much error the
// dithered area beside it carries in: each case is a picture with a dithered half next to a flat
// field, and a palette that holds the field's colour.
TEST(ColourReduction, DiffusionKeepsAFlatFieldOfAPaletteColour) {
  const uint32_t black = MakeColor(0, 0, 0), white = MakeColor(255, 255, 255);
  const struct {
    const char* what;
    uint32_t field;
    std::vector<uint32_t> palette;
    std::function<uint32_t(int x, int y)> beside;  // the left half
  } cases[] = {
      {"a dark red between black and red, beside black", black, {black, MakeColor(40, 0, 0)},
       [](int, int) { return MakeColor(22, 0, 0); }},
      {"a bright grain beside black", black, {black, MakeColor(33, 1, 0), MakeColor(200, 60, 40), white},
       [](int x, int y) {
         const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 26;
         return MakeColor(uint8_t(120 + grain), uint8_t(30 + grain / 2), uint8_t(20));
       }},
      {"a light grey beside white", white, {black, MakeColor(128, 128, 128), white},
       [](int, int) { return MakeColor(230, 230, 230); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DesignImage picture =
        TrueColour(120, 90, [&](int x, int y) { return x < 60 ? c.beside(x, y) : c.field; });
    ReductionOptions options;
    for (uint32_t colour : c.palette) options.fixed.push_back({colour, u"", 0});
    options.colours = int(c.palette.size());
    options.diffuse = true;
    const ReductionResult r = ReduceColours(picture, options);
    ASSERT_TRUE(r.design) << r.error;
    EXPECT_EQ(KnotsOtherThan(*r.design, c.field, 60, 120, 0, 90), 0);
    // The half beside it is still dithered: more than one colour across it.
    EXPECT_GT(KnotsOtherThan(*r.design, r.design->GetPaletteColorValue(r.design->GetPixelIndex(0, 0)), 0, 60, 0, 90), 0);
  }
}

// The mean colour of every 8 × 8 block of knots against the picture's, averaged over the blocks
// and the channels.
double MeanBlockError(const DesignImage& picture, const DesignImage& design) {
  double total = 0;
  int blocks = 0;
  for (int by = 0; by + 8 <= picture.GetHeight(); by += 8)
    for (int bx = 0; bx + 8 <= picture.GetWidth(); bx += 8, ++blocks) {
      double want[3] = {}, got[3] = {};
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          const uint32_t p = picture.GetPixelColor(x, y);
          const uint32_t d = design.GetPaletteColorValue(design.GetPixelIndex(x, y));
          want[0] += ColorR(p), want[1] += ColorG(p), want[2] += ColorB(p);
          got[0] += ColorR(d), got[1] += ColorG(d), got[2] += ColorB(d);
        }
      for (int ch = 0; ch < 3; ++ch) total += std::abs(want[ch] - got[ch]) / 64;
    }
  return total / (3.0 * blocks);
}

// A smooth gradient still dithers: its colours averaged over small blocks come nearer the
// picture's with diffusion than without, on palettes that hold some of its colours exactly.
TEST(ColourReduction, ASmoothGradientStillDithersNoWorseThanWithout) {
  const struct {
    const char* what;
    std::function<uint32_t(int x, int y)> colourAt;
    std::vector<uint32_t> palette;
  } cases[] = {
      {"grey ramp on four greys", [](int x, int) { return MakeColor(uint8_t(x), uint8_t(x), uint8_t(x)); },
       {MakeColor(0, 0, 0), MakeColor(85, 85, 85), MakeColor(170, 170, 170), MakeColor(255, 255, 255)}},
      {"red to blue on three colours",
       [](int x, int y) { return MakeColor(uint8_t(255 - x), uint8_t(y), uint8_t(x)); },
       {MakeColor(255, 0, 0), MakeColor(0, 0, 255), MakeColor(128, 32, 128)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DesignImage picture = TrueColour(256, 64, c.colourAt);
    double error[2] = {};
    for (bool diffuse : {false, true}) {
      ReductionOptions options;
      for (uint32_t colour : c.palette) options.fixed.push_back({colour, u"", 0});
      options.colours = int(c.palette.size());
      options.diffuse = diffuse;
      const ReductionResult r = ReduceColours(picture, options);
      ASSERT_TRUE(r.design) << r.error;
      error[diffuse] = MeanBlockError(picture, *r.design);
    }
    EXPECT_LT(error[1], error[0]) << "without " << error[0] << ", with " << error[1];
  }
}

}  // namespace
}  // namespace nilgo
