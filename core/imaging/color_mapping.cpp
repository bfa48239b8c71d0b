/*
 * Turns arbitrary colours into palette indices of a card's eligible colours, and averages a
 * picture's colours for one design index. NearestCardColor is the plain scan, and
 * MajorityCardColor takes a vote with it over a cell. CardColorMapper reaches its answers through
 * tables filled as colours arrive: CellIndex finds a colour's cell and has it built while it still
 * holds 0, the build step leaves candidates in scratch_, Encode stores them, and SearchCell
 * decides between several. Mapping calls change these tables, so threads sharing one mapper need a
 * lock.
 */
#include "core/imaging/color_mapping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nilgo {

namespace {

// Larger than any distance here; the components metric peaks at 3 × 255² = 195075.
constexpr int kNoBest = 100000000;

// Integer division makes lightness dominate: saturation adds 0 to 2 and hue 0 or 1. Hue is a
// circle of 256 steps, so hues 10 and 250 are 16 apart, not 240. With lightness 120 against 118
// and saturation 250 against 40, the distance is 2 + 2 + 0 = 4.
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
  // A cell at most one pixel wide is decided by its left, top pixel alone, without the Contains
  // test used below.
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
  // Index 0 needs strictly more than the share: with 8 of 10 pixels on 0 and 2 on index 5, 8 > 8
  // fails and 5 is returned although outnumbered.
  if (counts[0] > n * 80 / 100) return 0;
  int best = -1;
  for (const int index : eligible) {
    if (index == 0) continue;
    if (best < 0 || counts[index & 0xFF] > counts[best]) best = index & 0xFF;
  }
  // Nothing but 0 in the eligible list leaves best at -1.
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
      // For knots on the border this asks for neighbours at -1, w or h, so it relies on
      // GetPixelIndex accepting coordinates outside the design.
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
      // The sizes are 64-bit, so the products cannot overflow, and x < w keeps the result below
      // pw: for w = 100, pw = 250, x = 99 the column is 24750 / 100 = 247.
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
  // More than 256 list entries cannot occur (one per palette index); positions fit a byte.
  for (const int index : eligible.first(std::min<size_t>(eligible.size(), kPaletteSize))) {
    // The colours are copied, so later changes to the card do not reach this mapper.
    const CColor& c = card.colorCard[index & 0xFF];
    entries_.push_back({index, c.GetR(), c.GetG(), c.GetB(), c.H, c.S, c.L});
  }
  // Components needs 2^18 cells and lightness 2^16. Resizing fills them with 0, the mark for a
  // cell not computed yet.
  if (!entries_.empty())
    cells_.resize(metric == ColorMetric::Components ? size_t(1) << (3 * (8 - kCellBits))
                                                    : size_t(1) << 16);
  if (metric == ColorMetric::Components && !entries_.empty())
    coarse_.resize(size_t(1) << (3 * (7 - kCellBits)));
  if (metric == ColorMetric::Lightness) {
    // Saturation byte by (largest channel, largest - smallest), as RGBtoHSL computes it.
    saturation_.assign(size_t(1) << 16, 0);
    // A channel spread of 50 under a maximum of 200 gives 64. A spread equal to the maximum would
    // give 256, hence the clamp; the row for maximum 0 stays 0 and avoids a division by zero.
    for (int mx = 1; mx < 256; ++mx)
      for (int d = 0; d <= mx; ++d) saturation_[mx << 8 | d] = uint8_t(std::min(256 * d / mx, 255));
  }
}

CardColorMapper::~CardColorMapper() = default;

// Leaves in scratch_ the entries that can be nearest to some colour of the cube. Some entry is
// never farther than bound, so one whose nearest point lies beyond it loses everywhere. For the
// cube 0..3 per channel, entry (2,2,2) sets bound 12; (6,2,2) comes as near as 9 and stays,
// (10,2,2) only 49 and goes. A null from means all entries.
void CardColorMapper::FillCell(int r0, int g0, int b0, int side, const uint16_t* from, int n) {
  const int r1 = r0 + side - 1, g1 = g0 + side - 1, b1 = b0 + side - 1;
  std::array<int, kPaletteSize> nearest;
  int bound = kNoBest;
  for (int k = 0; k < n; ++k) {
    const Entry& e = entries_[from ? from[k] : k];
    const int nr = std::max({0, r0 - e.r, e.r - r1}), ng = std::max({0, g0 - e.g, e.g - g1}),
              nb = std::max({0, b0 - e.b, e.b - b1});
    const int fr = std::max(std::abs(e.r - r0), std::abs(e.r - r1)),
              fg = std::max(std::abs(e.g - g0), std::abs(e.g - g1)),
              fb = std::max(std::abs(e.b - b0), std::abs(e.b - b1));
    nearest[k] = nr * nr + ng * ng + nb * nb;
    bound = std::min(bound, fr * fr + fg * fg + fb * fb);
  }
  scratch_.clear();
  // Equality must be kept, or an entry that ties and stands earlier in the list could be lost.
  for (int k = 0; k < n; ++k)
    if (nearest[k] <= bound) scratch_.push_back(from ? from[k] : uint16_t(k));
}

// Codes start at 1 so that 0 keeps its meaning: a first run of three candidates gets code 1 and
// fills four slots, and the next run gets code 5. A lone candidate is stored as its palette index,
// not its position in entries_.
uint32_t CardColorMapper::Encode() {
  if (scratch_.size() == 1) return kSingle | uint32_t(entries_[scratch_[0]].index & 0xFF);
  const uint32_t code = uint32_t(candidates_.size()) + 1;
  candidates_.push_back(uint16_t(scratch_.size()));
  candidates_.insert(candidates_.end(), scratch_.begin(), scratch_.end());
  return code;
}

// Narrows in two steps: the full list is scanned once per block of side 8, and the block's
// survivors are then tested for the cell of side 4. An entry that cannot win in the block cannot
// win in a cell inside it. A cell starting at red 20 lies in the block 16..23.
void CardColorMapper::BuildCell(int cellIndex, int r0, int g0, int b0) {
  constexpr int kCoarseShift = kCellBits + 1, kCoarseBits = 8 - kCoarseShift;
  const int coarseIndex = (r0 >> kCoarseShift) << (2 * kCoarseBits) |
                          (g0 >> kCoarseShift) << kCoarseBits | (b0 >> kCoarseShift);
  uint32_t& coarse = coarse_[coarseIndex];
  if (coarse == 0) {
    constexpr int kMask = ~((1 << kCoarseShift) - 1);
    FillCell(r0 & kMask, g0 & kMask, b0 & kMask, 1 << kCoarseShift, nullptr, int(entries_.size()));
    coarse = Encode();
  }
  // A colour that wins the whole block wins this cell too, so its code is reused.
  if (coarse & kSingle) {
    cells_[cellIndex] = coarse;
    return;
  }
  const uint32_t run = coarse - 1;
  const int n = candidates_[run];
  // Copy the run: Encode may grow candidates_ and move it.
  std::array<uint16_t, kPaletteSize> from;
  std::copy_n(candidates_.begin() + run + 1, n, from.begin());
  FillCell(r0, g0, b0, 1 << kCellBits, from.data(), n);
  cells_[cellIndex] = Encode();
}

// With the lightness metric a cell is one pair of lightness and saturation bytes: for a colour
// in it the distance to an entry is known up to the hue term, which adds 0 or 1. So only the
// entries within 1 of the best partial distance can win.
void CardColorMapper::BuildLightnessCell(int cellIndex) {
  const int l = cellIndex >> 8, s = cellIndex & 0xFF;
  auto partial = [&](const Entry& e) { return std::abs(e.l - l) + std::abs(e.s - s) / 100; };
  int bound = kNoBest;
  // With partial distances 3, 4 and 5 the bound is 4: the first entry totals at most 4, so the
  // third can never win.
  for (const Entry& e : entries_) bound = std::min(bound, partial(e) + 1);
  scratch_.clear();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (partial(entries_[i]) <= bound) scratch_.push_back(uint16_t(i));
  cells_[cellIndex] = Encode();
}

// The cell of a colour, computed on first use.
template <ColorMetric kMetric>
inline int CardColorMapper::CellIndex(int r, int g, int b) {
  int cellIndex;
  if constexpr (kMetric == ColorMetric::Components) {
    constexpr int kShift = kCellBits, kBits = 8 - kCellBits;
    cellIndex = (r >> kShift) << (2 * kBits) | (g >> kShift) << kBits | (b >> kShift);
    if (cells_[cellIndex] == 0) {
      constexpr int kMask = ~((1 << kCellBits) - 1);
      BuildCell(cellIndex, r & kMask, g & kMask, b & kMask);
    }
  } else {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // For (200, 150, 100) the spread is 100, the saturation byte 128 and the cell 200 × 256 + 128
    // = 51328. Both bytes must match RGBtoHSL, because SearchCell measures with its result.
    cellIndex = mx << 8 | saturation_[mx << 8 | (mx - mn)];
    if (cells_[cellIndex] == 0) BuildLightnessCell(cellIndex);
  }
  return cellIndex;
}

// The slow rule over the cell's few candidates, in eligible-list order.
template <ColorMetric kMetric>
int CardColorMapper::SearchCell(uint32_t cell, int r, int g, int b) const {
  // Undoes the 1 added by Encode. The pointer holds only while candidates_ does not grow, so no
  // cell may be built during the search.
  const uint16_t* run = candidates_.data() + (cell - 1);
  const int count = run[0];
  const uint16_t* positions = run + 1;
  Hsl hsl{};
  if constexpr (kMetric == ColorMetric::Lightness)
    hsl = RGBtoHSL(MakeColor(uint8_t(r), uint8_t(g), uint8_t(b)));
  int best = positions[0], bestDistance = kNoBest;
  for (int k = 0; k < count; ++k) {
    const Entry& e = entries_[positions[k]];
    int d;
    if constexpr (kMetric == ColorMetric::Components) {
      const int dr = e.r - r, dg = e.g - g, db = e.b - b;
      d = dr * dr + dg * dg + db * db;
    } else {
      d = LightnessDistance(hsl, e.h, e.s, e.l);
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = positions[k];
      if (d == 0) break;
    }
  }
  return entries_[best].index;
}

template <ColorMetric kMetric>
void CardColorMapper::MapRow(const uint8_t* bgr, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i, bgr += 3) {
    const int r = bgr[2], g = bgr[1], b = bgr[0];
    const uint32_t cell = cells_[CellIndex<kMetric>(r, g, b)];
    // The cast to a byte drops the kSingle flag: 0x80000007 becomes 7.
    out[i] = uint8_t((cell & kSingle) ? cell : uint32_t(SearchCell<kMetric>(cell, r, g, b)));
  }
}

// Needs at least one entry, since cells_ is empty otherwise; Map tests this first.
int CardColorMapper::MapRgb(int r, int g, int b) {
  uint32_t cell;
  if (metric_ == ColorMetric::Components) {
    cell = cells_[CellIndex<ColorMetric::Components>(r, g, b)];
    if (!(cell & kSingle)) return SearchCell<ColorMetric::Components>(cell, r, g, b);
  } else {
    cell = cells_[CellIndex<ColorMetric::Lightness>(r, g, b)];
    if (!(cell & kSingle)) return SearchCell<ColorMetric::Lightness>(cell, r, g, b);
  }
  return int(cell & 0xFF);
}

int CardColorMapper::Map(uint32_t color) {
  if (entries_.empty()) return -1;
  return MapRgb(ColorR(color), ColorG(color), ColorB(color));
}

void CardColorMapper::MapBgrRow(const uint8_t* bgr, int count, uint8_t* out) {
  // Without eligible colours out is left untouched.
  if (entries_.empty()) return;
  if (metric_ == ColorMetric::Components)
    MapRow<ColorMetric::Components>(bgr, count, out);
  else
    MapRow<ColorMetric::Lightness>(bgr, count, out);
}

bool CardColorMapper::MapPicture(const DesignImage& picture, std::vector<uint8_t>& indices) {
  if (entries_.empty() || !picture.IsValid()) return false;
  const int w = picture.GetWidth(), h = picture.GetHeight();
  // The raster is packed, w bytes a row without padding, and is resized only after the checks have
  // passed.
  indices.resize(size_t(w) * h);
  if (picture.GetBpp() == 24) {
    for (int y = 0; y < h; ++y) MapBgrRow(picture.RawRow(y), w, indices.data() + size_t(y) * w);
    return true;
  }
  // Each palette slot is mapped once, so a pixel costs one look-up whatever the picture's size.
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
