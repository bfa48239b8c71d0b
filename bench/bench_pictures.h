#pragma once
// Pictures for the benchmarks: a carpet-like design and a photo-like picture, made in code so
// every run measures the same bytes.
#include <algorithm>
#include <cmath>
#include <random>

#include "core/imaging/design_image.h"

namespace nilgo::bench {

// Field, medallion, corner pieces and borders in about 36 colours, knot by knot.
inline DesignImage CarpetLikeDesign(int w, int h) {
  DesignImage d;
  d.Create(w, h, 8);
  for (int i = 0; i < 36; ++i)
    d.SetPaletteColorValue(i, MakeColor(uint8_t(40 + i * 5), uint8_t(200 - i * 4), uint8_t(i * 7)));
  for (int y = 0; y < h; ++y) {
    uint8_t* row = d.RawRow(y);
    for (int x = 0; x < w; ++x) {
      const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
      uint8_t c;
      if (edge < w / 20)
        c = uint8_t(1 + (edge / 8 + (x / 16 + y / 16) % 3) % 6);  // borders with a repeat
      else {
        const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 0.18)
          c = uint8_t(8 + int(r * 60 + std::sin(x * 0.05) * 2) % 10);  // medallion
        else if ((x < w / 4 || x > 3 * w / 4) && (y < h / 5 || y > 4 * h / 5))
          c = uint8_t(20 + (x / 9 + y / 7) % 6);  // corner pieces
        else
          c = uint8_t(((x / 23 + y / 29) % 7 == 0) ? 27 + (x + y) % 9 : 0);  // field
      }
      row[x] = c;
    }
  }
  d.RebuildColorCard();
  return d;
}

// A smooth fractal-like colour field with noise on top: millions of distinct colours, nearby
// pixels alike, as in a photograph.
inline DesignImage PhotoLikePicture(int w, int h, unsigned seed = 11) {
  DesignImage p;
  p.Create(w, h, 24);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> phase(0, 6.283);
  double ph[9];
  for (double& v : ph) v = phase(rng);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = p.RawRow(y);
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w * 6, v = double(y) / h * 6;
      auto wave = [&](int k) {
        return 0.5 + 0.25 * std::sin(u * (k + 1) + ph[k]) * std::cos(v * (k + 2) + ph[k + 3]) +
               0.25 * std::sin((u + v) * (k + 3) * 0.7 + ph[k + 6]);
      };
      for (int k = 0; k < 3; ++k)
        row[x * 3 + k] = uint8_t(std::clamp(int(wave(k) * 255) + noise(rng), 0, 255));
    }
  }
  return p;
}

}  // namespace nilgo::bench
