#include "core/photo/colour_reduction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <unordered_map>

#include "core/photo/lab_colour.h"
#include "core/util/large_buffer.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

// 6 bits per channel: a cell spans 4 levels of each channel, under one CIE76 unit in most of
// the gamut, and 262144 cells of exact sums stay a few megabytes.
constexpr int kCellBits = 6;
constexpr int kCellShift = 8 - kCellBits;
constexpr int kCells = 1 << (3 * kCellBits);
constexpr uint16_t kUnmapped = 0xFFFF;
// Lloyd's passes stop when no cell changes its cluster; this only bounds a pathological cycle.
constexpr int kMostIterations = 1000;
constexpr uint64_t kSeed = 0x6E696C676F2D6B6DULL;

inline int CellOfBgr(const uint8_t* bgr) {
  return (bgr[2] >> kCellShift) << (2 * kCellBits) | (bgr[1] >> kCellShift) << kCellBits |
         (bgr[0] >> kCellShift);
}
inline int CellOfRgb(int r, int g, int b) {
  return (r >> kCellShift) << (2 * kCellBits) | (g >> kCellShift) << kCellBits | (b >> kCellShift);
}
uint32_t CellCentre(int cell) {
  constexpr int mask = (1 << kCellBits) - 1, half = 1 << (kCellShift - 1);
  const int r = ((cell >> (2 * kCellBits)) & mask) << kCellShift | half;
  const int g = ((cell >> kCellBits) & mask) << kCellShift | half;
  const int b = (cell & mask) << kCellShift | half;
  return MakeColor(uint8_t(r), uint8_t(g), uint8_t(b));
}

// splitmix64: a fixed, portable sequence, so the start of the clusters never depends on the
// standard library's distributions.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

// Only the pages of cells the picture's colours fall in are ever written.
struct Histogram {
  ZeroedArray<uint32_t> count{kCells};
  ZeroedArray<uint64_t> sum{size_t(kCells) * 3};  // r, g, b of each cell
  std::vector<int> occupied;
};

void CountRows(const DesignImage& picture, int from, int to, Histogram& h) {
  const int w = picture.GetWidth();
  for (int y = from; y < to; ++y) {
    const uint8_t* p = picture.RawRow(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int c = CellOfBgr(p);
      ++h.count[size_t(c)];
      uint64_t* s = &h.sum[size_t(c) * 3];
      s[0] += p[2];
      s[1] += p[1];
      s[2] += p[0];
    }
  }
}

// A large picture is counted in two halves on two threads; the sums are whole numbers, so
// adding the halves gives exactly what one pass would. A small one is not worth the second
// histogram's megabytes.
void BuildHistogram(const DesignImage& picture, Histogram& h) {
  constexpr int64_t kWorthTwoThreads = 1 << 20;
  if (int64_t(picture.GetWidth()) * picture.GetHeight() < kWorthTwoThreads) {
    CountRows(picture, 0, picture.GetHeight(), h);
  } else {
    const int half = picture.GetHeight() / 2;
    Histogram other;
    std::thread second([&] { CountRows(picture, half, picture.GetHeight(), other); });
    CountRows(picture, 0, half, h);
    second.join();
    for (size_t c = 0; c < size_t(kCells); ++c) {
      if (!other.count[c]) continue;
      h.count[c] += other.count[c];
      for (size_t i = c * 3; i < c * 3 + 3; ++i) h.sum[i] += other.sum[i];
    }
  }
  for (int c = 0; c < kCells; ++c)
    if (h.count[size_t(c)]) h.occupied.push_back(c);
}

uint32_t CellMean(const Histogram& h, int c) {
  const uint64_t n = h.count[size_t(c)];
  const uint64_t* s = &h.sum[size_t(c) * 3];
  return MakeColor(uint8_t((s[0] + n / 2) / n), uint8_t((s[1] + n / 2) / n),
                   uint8_t((s[2] + n / 2) / n));
}

// The distinct colours of the picture when there are at most limit of them, in the order
// they first appear; empty when there are more.
std::vector<uint32_t> FewColours(const DesignImage& picture, size_t limit) {
  std::vector<uint32_t> colours;
  std::unordered_map<uint32_t, bool> seen;
  uint32_t last = 0xFFFFFFFFu;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const uint8_t* p = picture.RawRow(y);
    for (int x = 0; x < picture.GetWidth(); ++x, p += 3) {
      const uint32_t c = MakeColor(p[2], p[1], p[0]);
      if (c == last) continue;
      last = c;
      if (seen.emplace(c, true).second) {
        colours.push_back(c);
        if (colours.size() > limit) return {};
      }
    }
  }
  return colours;
}

struct Point {
  LabColour lab;
  double weight;
};

int Nearest(const LabColour& p, const std::vector<LabColour>& centres) {
  int best = 0;
  float bestD = std::numeric_limits<float>::max();
  for (size_t k = 0; k < centres.size(); ++k) {
    const float d = LabDistance2(p, centres[k]);
    if (d < bestD) bestD = d, best = int(k);
  }
  return best;
}

// The same choice as Nearest, and the squared distance to the runner-up.
int Nearest(const LabColour& p, const std::vector<LabColour>& centres, float& second) {
  int best = 0;
  float bestD = std::numeric_limits<float>::max();
  second = std::numeric_limits<float>::max();
  for (size_t k = 0; k < centres.size(); ++k) {
    const float d = LabDistance2(p, centres[k]);
    if (d < bestD) {
      second = bestD, bestD = d, best = int(k);
    } else if (d < second) {
      second = d;
    }
  }
  return best;
}

// For each shade, a floor under its distance to every centre but its own: the distance to the
// runner-up when it was last searched, less how far any centre has moved since. A shade whose
// own centre is nearer than that floor, by more than any rounding, has no nearer centre, so
// the search would only find its own again and is skipped. Once the clusters settle most
// shades are skipped.
class RunnerUpFloor {
 public:
  explicit RunnerUpFloor(size_t shades) : floor_(shades, 0.0) {}

  bool OwnIsNearest(size_t i, float own2) const {
    const double own = std::sqrt(double(own2));
    return own * (1 + 1e-5) + 1e-4 < floor_[i] - drift_;
  }
  void Searched(size_t i, float second2) {
    const double second = std::sqrt(double(second2));
    floor_[i] = second * (1 - 1e-6) - 1e-4 + drift_;
  }
  // The centres moved, the farthest by this squared distance.
  void Moved(float farthest2) {
    if (farthest2 > 0) drift_ += std::sqrt(double(farthest2)) * (1 + 1e-6) + 1e-5;
  }

 private:
  std::vector<double> floor_;  // each held as floor + drift at the time it was set
  double drift_ = 0;
};

// Greedy k-means++ from a fixed seed: for each new centre a few shades are drawn with
// probability proportional to their weight times their squared distance from the centres
// already there (fixed ones included), and the one that leaves the least error is taken. The
// chosen colours so go where the fixed ones leave the picture unserved, and the start is
// steadier than one draw, which spares Lloyd's passes a poor valley.
void StartCentres(const std::vector<Point>& points, size_t movable, std::vector<LabColour>& centres) {
  Random random{kSeed};
  std::vector<double> d2(points.size(), std::numeric_limits<double>::max());
  auto account = [&](const LabColour& c) {
    for (size_t i = 0; i < points.size(); ++i)
      d2[i] = std::min(d2[i], double(LabDistance2(points[i].lab, c)));
  };
  for (const LabColour& c : centres) account(c);
  const int draws = 2 + int(std::log(double(movable + centres.size())));
  for (size_t k = 0; k < movable; ++k) {
    size_t pick = 0;
    if (centres.empty()) {
      // The heaviest shade starts the first cluster.
      for (size_t i = 1; i < points.size(); ++i)
        if (points[i].weight > points[pick].weight) pick = i;
    } else {
      double total = 0;
      for (size_t i = 0; i < points.size(); ++i) total += points[i].weight * d2[i];
      if (!(total > 0)) break;  // every shade already has its colour
      double bestCost = std::numeric_limits<double>::max();
      for (int draw = 0; draw < draws; ++draw) {
        double target = random.Unit() * total;
        size_t candidate = 0;
        for (; candidate + 1 < points.size(); ++candidate) {
          target -= points[candidate].weight * d2[candidate];
          if (target < 0) break;
        }
        double cost = 0;
        for (size_t i = 0; i < points.size(); ++i)
          cost += points[i].weight *
                  std::min(d2[i], double(LabDistance2(points[i].lab, points[candidate].lab)));
        if (cost < bestCost) bestCost = cost, pick = candidate;
      }
    }
    centres.push_back(points[pick].lab);
    account(points[pick].lab);
  }
}

// For each centre, the square of half its distance to the nearest other: a shade nearer to its
// centre than that cannot be nearer to any other.
void HalfGaps(const std::vector<LabColour>& centres, std::vector<float>& halfGap) {
  for (size_t c = 0; c < centres.size(); ++c) {
    float best = std::numeric_limits<float>::max();
    for (size_t o = 0; o < centres.size(); ++o)
      if (o != c) best = std::min(best, LabDistance2(centres[c], centres[o]));
    halfGap[c] = best / 4;
  }
}

// Lloyd's refinement of the centres from fixedCount on, until no shade changes its cluster.
// A shade keeps its cluster without a search when it is nearer to its centre than half the
// distance from that centre to any other, or than its floor (RunnerUpFloor), which spares most
// of the work once clusters settle.
int Refine(const std::vector<Point>& points, size_t fixedCount, std::vector<LabColour>& centres,
           std::vector<int>& assignment, RunnerUpFloor& floor, const ReductionProgress& progress,
           bool& cancelled) {
  const size_t k = centres.size();
  assignment.assign(points.size(), -1);
  std::vector<double> sums(k * 3), weights(k);
  std::vector<float> halfGap(k);
  int iteration = 0;
  for (; iteration < kMostIterations; ++iteration) {
    HalfGaps(centres, halfGap);
    size_t changed = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const int a = assignment[i];
      if (a >= 0) {
        const float own2 = LabDistance2(points[i].lab, centres[size_t(a)]);
        if (own2 <= halfGap[size_t(a)] || floor.OwnIsNearest(i, own2)) continue;
      }
      float second2 = 0;
      const int n = Nearest(points[i].lab, centres, second2);
      floor.Searched(i, second2);
      if (n != a) ++changed, assignment[i] = n;
    }
    if (changed == 0) break;
    std::fill(sums.begin(), sums.end(), 0.0);
    std::fill(weights.begin(), weights.end(), 0.0);
    for (size_t i = 0; i < points.size(); ++i) {
      const size_t a = size_t(assignment[i]);
      sums[a * 3] += points[i].weight * points[i].lab.L;
      sums[a * 3 + 1] += points[i].weight * points[i].lab.a;
      sums[a * 3 + 2] += points[i].weight * points[i].lab.b;
      weights[a] += points[i].weight;
    }
    float farthest2 = 0;
    for (size_t c = fixedCount; c < k; ++c) {
      const LabColour was = centres[c];
      if (weights[c] > 0) {
        centres[c] = {float(sums[c * 3] / weights[c]), float(sums[c * 3 + 1] / weights[c]),
                      float(sums[c * 3 + 2] / weights[c])};
        farthest2 = std::max(farthest2, LabDistance2(was, centres[c]));
        continue;
      }
      // An emptied cluster moves to the shade that is served worst.
      size_t worst = 0;
      double worstCost = -1;
      for (size_t i = 0; i < points.size(); ++i) {
        const double cost =
            points[i].weight * LabDistance2(points[i].lab, centres[size_t(assignment[i])]);
        if (cost > worstCost) worstCost = cost, worst = i;
      }
      centres[c] = points[worst].lab;
      farthest2 = std::max(farthest2, LabDistance2(was, centres[c]));
    }
    floor.Moved(farthest2);
    if (progress && !progress(30 + std::min(iteration, 50))) {
      cancelled = true;
      return iteration;
    }
  }
  return iteration;
}

// Lloyd's means minimise the squared colour error; the weaver's eye (and the CIE76 measure)
// follows the error itself. A few Weiszfeld passes move each chosen centre toward the weighted
// geometric median of its cluster, which lowers the mean error by a few per cent. Distances
// below a quarter of a unit count as a quarter, so a shade on a centre cannot pin it.
void PolishTowardMedians(const std::vector<Point>& points, size_t fixedCount,
                         std::vector<LabColour>& centres, std::vector<int>& assignment,
                         RunnerUpFloor& floor) {
  constexpr int kPasses = 32;
  const size_t k = centres.size();
  std::vector<double> sums(k * 3), weights(k);
  std::vector<float> halfGap(k);
  for (int pass = 0; pass < kPasses; ++pass) {
    std::fill(sums.begin(), sums.end(), 0.0);
    std::fill(weights.begin(), weights.end(), 0.0);
    HalfGaps(centres, halfGap);
    for (size_t i = 0; i < points.size(); ++i) {
      const float own = LabDistance2(points[i].lab, centres[size_t(assignment[i])]);
      if (own > halfGap[size_t(assignment[i])] && !floor.OwnIsNearest(i, own)) {
        float second2 = 0;
        assignment[i] = Nearest(points[i].lab, centres, second2);
        floor.Searched(i, second2);
      }
      const size_t a = size_t(assignment[i]);
      const double d = std::max(0.25, std::sqrt(double(LabDistance2(points[i].lab, centres[a]))));
      const double w = points[i].weight / d;
      sums[a * 3] += w * points[i].lab.L;
      sums[a * 3 + 1] += w * points[i].lab.a;
      sums[a * 3 + 2] += w * points[i].lab.b;
      weights[a] += w;
    }
    float moved = 0;
    for (size_t c = fixedCount; c < k; ++c) {
      if (!(weights[c] > 0)) continue;
      const LabColour next{float(sums[c * 3] / weights[c]), float(sums[c * 3 + 1] / weights[c]),
                           float(sums[c * 3 + 2] / weights[c])};
      moved = std::max(moved, LabDistance2(next, centres[c]));
      centres[c] = next;
    }
    floor.Moved(moved);
    if (moved < 1e-4f) break;
  }
}

uint16_t NearestIndex(uint32_t color, const std::vector<LabColour>& palette) {
  return uint16_t(Nearest(LabFromColor(color), palette));
}

// Which palette colours can be nearest to a pixel of each occupied cell. The cell's pixels lie
// within radius of its mean (the farthest of its eight corners, with a margin for the bend of
// the space), so only colours no farther than the nearest plus twice the radius can win. Most
// cells have one. A cell of several that holds at least as many pixels as shades gets a table of
// the nearest colour of each of its 64 shades, worked out once; the pixels of the rest are
// measured one by one against their few. Table or not, a pixel gets the same colour: the one
// NearestOf gives for its shade.
class CellMap {
 public:
  CellMap(const Histogram& h, const std::vector<LabColour>& labs) : labs_(labs), cells_(kCells) {
    constexpr int side = 1 << kCellShift;
    std::vector<float> d(labs.size());
    std::vector<int> tabled;
    for (int c : h.occupied) {
      const LabColour mean = LabFromColor(CellMean(h, c));
      const uint32_t corner = CellCentre(c);
      const int r0 = ColorR(corner) & ~(side - 1), g0 = ColorG(corner) & ~(side - 1),
                b0 = ColorB(corner) & ~(side - 1);
      float radius2 = 0;
      for (int k = 0; k < 8; ++k) {
        const uint32_t at = MakeColor(uint8_t(r0 + (k & 1 ? side - 1 : 0)), uint8_t(g0 + (k & 2 ? side - 1 : 0)),
                                      uint8_t(b0 + (k & 4 ? side - 1 : 0)));
        radius2 = std::max(radius2, LabDistance2(mean, LabFromColor(at)));
      }
      const float radius = std::sqrt(radius2) * 1.25f + 0.05f;
      float best = std::numeric_limits<float>::max();
      for (size_t i = 0; i < labs.size(); ++i) best = std::min(best, d[i] = std::sqrt(LabDistance2(mean, labs[i])));
      const size_t at = candidates_.size();
      candidates_.push_back(0);
      for (size_t i = 0; i < labs.size(); ++i)
        if (d[i] <= best + 2 * radius) candidates_.push_back(uint16_t(i)), ++candidates_[at];
      if (candidates_[at] == 1) {
        cells_[size_t(c)] = candidates_[at + 1];
        candidates_.resize(at);
      } else {
        cells_[size_t(c)] = kMany | uint32_t(at);
        if (h.count[size_t(c)] >= kShadesPerCell) tabled.push_back(c);
      }
    }
    // The tables are filled on two threads, each its own cells.
    shades_.resize(tabled.size() * kShadesPerCell);
    for (size_t t = 0; t < tabled.size(); ++t) {
      uint32_t& cell = cells_[size_t(tabled[t])];
      const uint32_t list = cell & ~kMany;
      cell = kTable | uint32_t(t);
      listOfTable_.push_back(list);
    }
    auto fill = [&](size_t from, size_t to) {
      for (size_t t = from; t < to; ++t) {
        const uint32_t corner = CellCentre(tabled[t]);
        const int r0 = ColorR(corner) & ~(side - 1), g0 = ColorG(corner) & ~(side - 1),
                  b0 = ColorB(corner) & ~(side - 1);
        uint8_t* table = &shades_[t * kShadesPerCell];
        for (int r = 0; r < side; ++r)
          for (int g = 0; g < side; ++g)
            for (int b = 0; b < side; ++b)
              table[ShadeOf(r, g, b)] = NearestOf(listOfTable_[t], uint8_t(r0 + r),
                                                  uint8_t(g0 + g), uint8_t(b0 + b));
      }
    };
    std::thread other(fill, tabled.size() / 2, tabled.size());
    fill(0, tabled.size() / 2);
    other.join();
  }

  uint8_t Map(const uint8_t* bgr) const {
    const uint32_t cell = cells_[size_t(CellOfBgr(bgr))];
    if (!(cell & (kMany | kTable))) return uint8_t(cell);
    if (cell & kTable)
      return shades_[size_t(cell & ~kTable) * kShadesPerCell +
                     size_t(ShadeOf(bgr[2], bgr[1], bgr[0]))];
    return NearestOf(cell & ~kMany, bgr[2], bgr[1], bgr[0]);
  }

 private:
  static constexpr uint32_t kMany = 0x80000000u, kTable = 0x40000000u;
  static constexpr int kShadesPerCell = 1 << (3 * kCellShift);
  static constexpr int kShadeMask = (1 << kCellShift) - 1;

  static int ShadeOf(int r, int g, int b) {
    return (r & kShadeMask) << (2 * kCellShift) | (g & kShadeMask) << kCellShift |
           (b & kShadeMask);
  }

  // The nearest of a cell's candidates (at list in candidates_) to one shade; ties go to the
  // lower index.
  uint8_t NearestOf(uint32_t list, uint8_t r, uint8_t g, uint8_t b) const {
    const uint16_t* l = &candidates_[list];
    const LabColour p = lab_(r, g, b);
    uint16_t best = l[1];
    float bestD = LabDistance2(p, labs_[best]);
    for (int i = 2; i <= l[0]; ++i) {
      const float d = LabDistance2(p, labs_[l[i]]);
      if (d < bestD || (d == bestD && l[i] < best)) bestD = d, best = l[i];
    }
    return uint8_t(best);
  }

  const std::vector<LabColour>& labs_;
  ZeroedArray<uint32_t> cells_;
  std::vector<uint16_t> candidates_;  // per cell of several: their count, then their indices
  std::vector<uint32_t> listOfTable_;  // per table: its cell's list in candidates_
  std::vector<uint8_t> shades_;        // per table: the nearest colour of each of 64 shades
  FastLab lab_;
};

// Every knot takes its nearest palette colour; with diffusion the error of each knot goes on to
// its neighbours (7/16 ahead, 3/16, 5/16, 1/16 in the next row), each row walked in the
// opposite direction of the last, and the nearest colour of a diffused value is looked up by
// the centre of its cell.
// A knot whose picture colour is a palette colour takes it exactly and passes no error on: the
// error that reaches it is dropped there. Without that, the error carried into a flat field of
// a palette colour is passed on whole from knot to knot (the field's own knots add none) and
// comes out, wherever enough has gathered, as wedges of another colour reaching across the
// field; the dithering of shaded areas, where picture colours seldom fall exactly on the
// palette, is left as it was.
bool MapKnots(const DesignImage& picture, const Histogram& h, const std::vector<uint32_t>& palette,
              bool diffuse, DesignImage& design, const ReductionProgress& progress) {
  std::vector<LabColour> labs;
  for (uint32_t c : palette) labs.push_back(LabFromColor(c));
  const int w = picture.GetWidth(), height = picture.GetHeight();
  std::unique_ptr<CellMap> cells;
  std::vector<uint16_t> table;
  std::vector<float> errThis, errNext;
  // The palette's own colours, and the cells they lie in, so most knots are told apart from
  // them by one look at a bit.
  std::vector<bool> cellHoldsPaletteColour;
  std::unordered_map<uint32_t, uint16_t> paletteIndexOf;
  if (diffuse) {
    table.assign(kCells, kUnmapped);
    errThis.assign(size_t(w + 2) * 3, 0.f), errNext.assign(size_t(w + 2) * 3, 0.f);
    cellHoldsPaletteColour.assign(kCells, false);
    for (size_t i = palette.size(); i-- > 0;) {
      const uint32_t c = palette[i] & 0xFFFFFFu;
      paletteIndexOf[c] = uint16_t(i);  // the lowest index of a colour listed twice
      cellHoldsPaletteColour[size_t(CellOfRgb(ColorR(c), ColorG(c), ColorB(c)))] = true;
    }
  } else {
    cells = std::make_unique<CellMap>(h, labs);
  }
  if (!diffuse) {
    // Rows are independent: the two halves of the picture go to two threads.
    auto rows = [&](int from, int to) {
      for (int y = from; y < to; ++y) {
        const uint8_t* p = picture.RawRow(y);
        uint8_t* out = design.RawRow(y);
        for (int x = 0; x < w; ++x, p += 3) out[x] = cells->Map(p);
      }
    };
    std::thread other(rows, height / 2, height);
    rows(0, height / 2);
    other.join();
    return !progress || progress(95);
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = picture.RawRow(y);
    uint8_t* out = design.RawRow(y);
    {
      const bool forward = y % 2 == 0;
      std::fill(errNext.begin(), errNext.end(), 0.f);
      for (int i = 0; i < w; ++i) {
        const int x = forward ? i : w - 1 - i;
        const int step = forward ? 1 : -1;
        const uint8_t* px = p + size_t(x) * 3;
        if (cellHoldsPaletteColour[size_t(CellOfRgb(px[2], px[1], px[0]))]) {
          const auto exact = paletteIndexOf.find(MakeColor(px[2], px[1], px[0]));
          if (exact != paletteIndexOf.end()) {
            out[x] = uint8_t(exact->second);
            continue;
          }
        }
        float* e = &errThis[size_t(x + 1) * 3];
        const int r = std::clamp(int(std::lround(px[2] + e[0])), 0, 255);
        const int g = std::clamp(int(std::lround(px[1] + e[1])), 0, 255);
        const int b = std::clamp(int(std::lround(px[0] + e[2])), 0, 255);
        const int cell = CellOfRgb(r, g, b);
        uint16_t& slot = table[size_t(cell)];
        if (slot == kUnmapped) slot = NearestIndex(CellCentre(cell), labs);
        out[x] = uint8_t(slot);
        const uint32_t q = palette[slot];
        const float d[3] = {float(r - ColorR(q)), float(g - ColorG(q)), float(b - ColorB(q))};
        for (int ch = 0; ch < 3; ++ch) {
          errThis[size_t(x + 1 + step) * 3 + size_t(ch)] += d[ch] * 7 / 16;
          errNext[size_t(x + 1 - step) * 3 + size_t(ch)] += d[ch] * 3 / 16;
          errNext[size_t(x + 1) * 3 + size_t(ch)] += d[ch] * 5 / 16;
          errNext[size_t(x + 1 + step) * 3 + size_t(ch)] += d[ch] * 1 / 16;
        }
      }
      std::swap(errThis, errNext);
    }
    if (progress && y % 64 == 0 && !progress(80 + int(int64_t(y) * 20 / height))) return false;
  }
  return true;
}

}  // namespace

int KnotsForCentimetres(double centimetres, int knotsPerMetre) {
  const double knots = std::round(centimetres * knotsPerMetre / 100.0);
  if (!(knots >= 1)) return 1;
  return knots > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(knots);
}

bool ResampleToKnots(const DesignImage& picture, int width, int height, DesignImage& out,
                     std::string& error) {
  if (!picture.IsValid()) {
    error = "no picture";
    return false;
  }
  DesignImage source;
  const DesignImage* from = &picture;
  if (picture.IsIndexed()) {
    source.Copy(picture);
    if (!source.IncreaseBpp24()) {
      error = source.GetLastError();
      return false;
    }
    from = &source;
  }
  const int sw = from->GetWidth(), sh = from->GetHeight();
  if (width <= 0) width = sw;
  if (height <= 0) height = sh;
  if (width > sw || height > sh || (width == sw && height == sh)) {
    out.Copy(*from);
    out.SetXDPM(from->GetXDPM());
    out.SetYDPM(from->GetYDPM());
    if (!out.Resample(width, height)) {
      error = out.GetLastError();
      return false;
    }
    return true;
  }
  if (!out.Create(width, height, 24)) {
    error = out.GetLastError();
    return false;
  }
  out.SetXDPM(from->GetXDPM());
  out.SetYDPM(from->GetYDPM());
  // Every source pixel falls under exactly one knot: column x of the picture under knot
  // x * width / sw, so the averages use every pixel once and none twice.
  std::vector<int> knotOf(static_cast<size_t>(sw));
  std::vector<uint32_t> perKnot(size_t(width), 0);
  for (int x = 0; x < sw; ++x) {
    knotOf[size_t(x)] = int(int64_t(x) * width / sw);
    ++perKnot[size_t(knotOf[size_t(x)])];
  }
  std::vector<uint64_t> sums(size_t(width) * 3);
  int sy = 0;
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    int rows = 0;
    for (; sy < sh && int(int64_t(sy) * height / sh) == y; ++sy, ++rows) {
      const uint8_t* p = from->RawRow(sy);
      for (int x = 0; x < sw; ++x, p += 3) {
        uint64_t* s = &sums[size_t(knotOf[size_t(x)]) * 3];
        s[0] += p[0];
        s[1] += p[1];
        s[2] += p[2];
      }
    }
    uint8_t* o = out.RawRow(y);
    for (int x = 0; x < width; ++x) {
      const uint64_t n = uint64_t(perKnot[size_t(x)]) * uint64_t(rows);
      for (int ch = 0; ch < 3; ++ch)
        o[x * 3 + ch] = uint8_t(n ? (sums[size_t(x) * 3 + size_t(ch)] + n / 2) / n : 0);
    }
  }
  return true;
}

ReductionResult ReduceColours(const DesignImage& picture, const ReductionOptions& options,
                              const ReductionProgress& progress) {
  ReductionResult result;
  auto cancelled = [&](int percent) {
    if (progress && !progress(percent)) result.cancelled = true;
    return result.cancelled;
  };
  if (options.colours < kFewestReducedColours || options.colours > kMostReducedColours) {
    result.error = "the number of colours must be from 2 to 256";
    return result;
  }
  if (options.fixed.size() > size_t(kMostReducedColours)) {
    result.error = "a palette holds at most 256 colours";
    return result;
  }
  // A true-colour picture of the design's size is read where it is, not copied.
  DesignImage resampled;
  const bool asItIs = !picture.IsIndexed() && (options.width <= 0 || options.width == picture.GetWidth()) &&
                      (options.height <= 0 || options.height == picture.GetHeight());
  if (!asItIs && !ResampleToKnots(picture, options.width, options.height, resampled, result.error))
    return result;
  const DesignImage& knots = asItIs ? picture : resampled;
  if (cancelled(10)) return result;

  std::vector<uint32_t> palette;
  for (const FixedColour& f : options.fixed) palette.push_back(f.color & 0xFFFFFFu);
  const size_t fixedCount = palette.size();
  const size_t chosen =
      size_t(options.colours) > fixedCount ? size_t(options.colours) - fixedCount : 0;

  Histogram h;
  BuildHistogram(knots, h);
  if (cancelled(30)) return result;

  // A picture of few colours keeps them exactly.
  std::vector<uint32_t> few = FewColours(knots, chosen + fixedCount);
  const bool fewEnough = !few.empty();
  std::erase_if(few, [&](uint32_t c) {
    return std::find(palette.begin(), palette.begin() + ptrdiff_t(fixedCount), c) !=
           palette.begin() + ptrdiff_t(fixedCount);
  });
  const bool exact = fewEnough && few.size() <= chosen;
  if (exact) {
    palette.insert(palette.end(), few.begin(), few.end());
  } else if (chosen > 0) {
    std::vector<Point> points;
    points.reserve(h.occupied.size());
    for (int c : h.occupied) points.push_back({LabFromColor(CellMean(h, c)), double(h.count[size_t(c)])});
    std::vector<LabColour> centres;
    for (uint32_t c : palette) centres.push_back(LabFromColor(c));
    StartCentres(points, chosen, centres);
    std::vector<int> assignment;
    RunnerUpFloor floor(points.size());
    bool stop = false;
    result.iterations = Refine(points, fixedCount, centres, assignment, floor, progress, stop);
    if (stop) {
      result.cancelled = true;
      return result;
    }
    PolishTowardMedians(points, fixedCount, centres, assignment, floor);
    for (size_t c = fixedCount; c < centres.size(); ++c) palette.push_back(ColorFromLab(centres[c]));
  }
  if (palette.empty()) {
    result.error = "no colour to weave with";
    return result;
  }

  auto design = std::make_unique<DesignImage>();
  if (!design->Create(knots.GetWidth(), knots.GetHeight(), 8)) {
    result.error = design->GetLastError();
    return result;
  }
  design->SetNumColors(int(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) {
    design->SetPaletteColorValue(int(i), palette[i]);
    if (i < fixedCount) {
      design->SetColorName(int(i), options.fixed[i].name);
      design->SetColorMaterial(int(i), options.fixed[i].material);
    } else {
      design->SetColorName(int(i), Utf8ToUtf16(std::to_string(i + 1)));
    }
  }
  const int density = options.knotsPerMetre > 0 ? options.knotsPerMetre : 0;
  design->SetXDPM(density ? density : knots.GetXDPM());
  design->SetYDPM(density ? density : knots.GetYDPM());
  // With every colour of the picture in the palette no knot has an error to pass on, so
  // diffusion or not, each knot takes its own colour.
  if (exact) {
    std::unordered_map<uint32_t, uint8_t> indexOf;
    for (size_t i = palette.size(); i-- > 0;) indexOf[palette[i]] = uint8_t(i);
    for (int y = 0; y < knots.GetHeight(); ++y) {
      const uint8_t* p = knots.RawRow(y);
      uint8_t* out = design->RawRow(y);
      for (int x = 0; x < knots.GetWidth(); ++x, p += 3) out[x] = indexOf.at(MakeColor(p[2], p[1], p[0]));
    }
  } else if (!MapKnots(knots, h, palette, options.diffuse, *design, progress)) {
    result.cancelled = true;
    return result;
  }
  design->RebuildColorCard();
  if (cancelled(100)) return result;
  result.design = std::move(design);
  return result;
}

}  // namespace nilgo
