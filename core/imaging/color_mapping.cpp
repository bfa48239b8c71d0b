#include "imaging/color_mapping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nilgo {

namespace {

constexpr int kNoBest = 100000000;

int LightnessDistance(const Hsl& a, int h, int s, int l) {
  const int dh = std::abs(int(a.h) - h);
  return std::abs(l - int(a.l)) + std::abs(s - int(a.s)) / 100 + std::min(dh, 256 - dh) / 100;
}

}  // namespace

int NearestCardColor(uint32_t color, const DesignImage& card, std::span<const int> eligible,
                     ColorMetric metric) {
  if (eligible.empty()) return -1;
  const int r = ColorR(color), g = ColorG(color), b = ColorB(color);
  const Hsl hsl = metric == ColorMetric::Lightness ? RGBtoHSL(color) : Hsl{};
  int best = -1, bestDistance = kNoBest;
  for (const int index : eligible) {
    const CColor& c = card.colorCard[index & 0xFF];
    int d;
    if (metric == ColorMetric::Components) {
      const int dr = c.GetR() - r, dg = c.GetG() - g, db = c.GetB() - b;
      d = dr * dr + dg * dg + db * db;
    } else {
      d = LightnessDistance(hsl, c.H, c.S, c.L);
    }
    if (d < bestDistance || best < 0) {
      if (d < bestDistance) bestDistance = d;
      best = index;
      if (d == 0) break;
    }
  }
  return best;
}

int MajorityCardColor(const DesignImage& picture, const PixelCell& cell, const DesignImage& card,
                      std::span<const int> eligible, ColorMetric metric) {
  if (eligible.empty()) return -1;
  if (cell.right - cell.left < 1)
    return NearestCardColor(picture.GetPixelColor(cell.left, cell.top), card, eligible, metric);
  std::array<int, kPaletteSize> counts{};
  int n = 0;
  const int y0 = std::min(cell.top, cell.bottom), y1 = std::max(cell.top, cell.bottom);
  for (int y = y0; y <= y1; ++y)
    for (int x = cell.left; x <= cell.right; ++x) {
      if (!picture.Contains(x, y)) continue;
      const int index = NearestCardColor(picture.GetPixelColor(x, y), card, eligible, metric);
      ++counts[index & 0xFF];
      ++n;
    }
  if (counts[0] > n * 80 / 100) return 0;
  int best = -1;
  for (const int index : eligible) {
    if (index == 0) continue;
    if (best < 0 || counts[index & 0xFF] > counts[best]) best = index & 0xFF;
  }
  return best < 0 ? 0 : best;
}

SampledColor SampleColorFromPicture(const DesignImage& design, int index,
                                    const DesignImage& picture, bool interiorOnly) {
  SampledColor result;
  if (!design.IsValid() || !design.IsIndexed() || !picture.IsValid()) return result;
  const uint64_t w = design.GetWidth(), h = design.GetHeight();
  const uint64_t pw = picture.GetWidth(), ph = picture.GetHeight();
  uint64_t sumR = 0, sumG = 0, sumB = 0;
  for (int y = 0; y < int(h); ++y) {
    for (int x = 0; x < int(w); ++x) {
      if (design.GetPixelIndex(x, y) != index) continue;
      if (interiorOnly) {
        bool interior = true;
        for (int dy = -1; dy <= 1 && interior; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && design.GetPixelIndex(x + dx, y + dy) != index) {
              interior = false;
              break;
            }
        if (!interior) continue;
      }
      const uint32_t c = picture.GetPixelColor(int(x * pw / w), int(y * ph / h));
      sumR += ColorR(c);
      sumG += ColorG(c);
      sumB += ColorB(c);
      ++result.knots;
    }
  }
  if (result.knots > 0)
    result.color = MakeColor(uint8_t(sumR / result.knots), uint8_t(sumG / result.knots),
                             uint8_t(sumB / result.knots));
  return result;
}

// --- bulk mapping ---------------------------------------------------------------------------

CardColorMapper::CardColorMapper(const DesignImage& card, std::span<const int> eligible,
                                 ColorMetric metric)
    : metric_(metric) {
  for (const int index : eligible) {
    const CColor& c = card.colorCard[index & 0xFF];
    entries_.push_back({index, c.GetR(), c.GetG(), c.GetB(), c.H, c.S, c.L});
  }
}

CardColorMapper::~CardColorMapper() { std::free(cache_); }

int CardColorMapper::SearchComponents(int r, int g, int b) const {
  int best = 0, bestDistance = kNoBest;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const int dr = e.r - r, dg = e.g - g, db = e.b - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return entries_[best].index;
}

int CardColorMapper::Search(uint32_t rgb) const {
  const int r = ColorR(rgb), g = ColorG(rgb), b = ColorB(rgb);
  if (metric_ == ColorMetric::Components) return SearchComponents(r, g, b);
  const Hsl hsl = RGBtoHSL(rgb);
  int best = 0, bestDistance = kNoBest;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const int d = LightnessDistance(hsl, e.h, e.s, e.l);
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return entries_[best].index;
}

int CardColorMapper::Map(uint32_t color) {
  if (entries_.empty()) return -1;
  if (cache_ == nullptr) {
    cache_ = static_cast<uint16_t*>(std::calloc(size_t(1) << 24, sizeof(uint16_t)));
    if (cache_ == nullptr) return Search(color & 0xFFFFFF);
  }
  const uint32_t key = color & 0xFFFFFF;
  uint16_t& slot = cache_[key];
  if (slot == 0) slot = uint16_t(Search(key) + 1);
  return slot - 1;
}

void CardColorMapper::MapBgrRow(const uint8_t* bgr, int count, uint8_t* out) {
  if (entries_.empty()) return;
  if (cache_ == nullptr) Map(0);
  if (cache_ == nullptr) {
    for (int i = 0; i < count; ++i, bgr += 3)
      out[i] = uint8_t(Search(MakeColor(bgr[2], bgr[1], bgr[0])));
    return;
  }
  uint32_t lastKey = 0xFFFFFFFF;
  uint8_t last = 0;
  for (int i = 0; i < count; ++i, bgr += 3) {
    const uint32_t key = uint32_t(bgr[2]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]) << 16;
    if (key != lastKey) {
      uint16_t& slot = cache_[key];
      if (slot == 0) slot = uint16_t(Search(key) + 1);
      last = uint8_t(slot - 1);
      lastKey = key;
    }
    out[i] = last;
  }
}

bool CardColorMapper::MapPicture(const DesignImage& picture, std::vector<uint8_t>& indices) {
  if (entries_.empty() || !picture.IsValid()) return false;
  const int w = picture.GetWidth(), h = picture.GetHeight();
  indices.resize(size_t(w) * h);
  if (picture.GetBpp() == 24) {
    for (int y = 0; y < h; ++y) MapBgrRow(picture.RawRow(y), w, indices.data() + size_t(y) * w);
    return true;
  }
  std::array<uint8_t, kPaletteSize> viaPalette{};
  for (int i = 0; i < kPaletteSize; ++i)
    viaPalette[i] = uint8_t(Map(picture.GetPaletteColorValue(i)));
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = picture.RawRow(y);
    uint8_t* dst = indices.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) dst[x] = viaPalette[src[x]];
  }
  return true;
}

}  // namespace nilgo
