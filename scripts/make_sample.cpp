// Makes the sample design that ships with the program: a small knotted rug of 569 × 425 knots
// at 657 knots per metre (about 87 × 65 cm) in the classic layout of a medallion carpet: a red
// field with a staggered lattice of small flowers, a lobed central medallion with pendants,
// quarter medallions in the field's corners, a main border of rosettes on a meandering vine
// between guard stripes. Every shape is folded about the rug's centre lines, so the rug is
// symmetric as woven rugs of this kind are.
//
//   make_sample <output.bmp>     writes the design and its companion file (<output.bmp>.ini)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/io/design_files.h"
#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"
#include "core/util/text.h"

namespace {

using nilgo::MakeColor;

constexpr int kW = 569, kH = 425;
constexpr int kDensity = 657;
constexpr double kPi = 3.14159265358979323846;

// The yarns of the rug, with the names a dyer would use.
enum Yarn : uint8_t {
  kLacquer,
  kNavy,
  kCream,
  kLapis,
  kTurquoise,
  kJade,
  kGold,
  kOrange,
  kPink,
  kWalnut,
  kBlack,
  kIvory,
  kCrimson,
  kSky,
  kOlive,
  kCamel,
  kPeach,
  kPlum,
  kMaroon,
  kSaffron,
  kYarnCount
};

struct YarnInfo {
  uint32_t color;
  const char* name;
  int kind;  // 0 ordinary wool, 1 silk
};

const YarnInfo kYarns[kYarnCount] = {
    {MakeColor(158, 28, 36), "لاکی", 0},       {MakeColor(28, 36, 78), "سرمه ای", 0},
    {MakeColor(232, 214, 172), "کرم", 0},      {MakeColor(44, 78, 150), "لاجوردی", 0},
    {MakeColor(62, 148, 152), "فیروزه ای", 1}, {MakeColor(46, 106, 76), "سبز یشمی", 0},
    {MakeColor(212, 160, 58), "طلایی", 1},     {MakeColor(204, 104, 42), "نارنجی", 0},
    {MakeColor(218, 136, 134), "صورتی", 0},    {MakeColor(96, 58, 38), "گردویی", 0},
    {MakeColor(30, 24, 24), "مشکی", 0},        {MakeColor(246, 240, 224), "شیری", 1},
    {MakeColor(112, 16, 32), "زرشکی", 0},      {MakeColor(132, 172, 206), "آبی آسمانی", 0},
    {MakeColor(122, 118, 48), "زیتونی", 0},    {MakeColor(196, 160, 112), "شتری", 0},
    {MakeColor(236, 172, 128), "گلبهی", 0},    {MakeColor(88, 46, 92), "بادمجانی", 0},
    {MakeColor(128, 30, 46), "عنابی", 0},      {MakeColor(234, 190, 70), "زعفرانی", 0},
};

// Knots are drawn with y growing downward (as the rug is looked at) and written bottom-up.
struct Grid {
  std::vector<uint8_t> k = std::vector<uint8_t>(size_t(kW) * kH, kLacquer);
  uint8_t& At(int x, int y) { return k[size_t(y) * kW + x]; }
};

double Frac(double v) { return v - std::floor(v); }

// An eight-petalled rosette of radius r around (0, 0): petals, a ring, a heart and an eye.
// Returns false outside it.
bool Rosette(double dx, double dy, double r, uint8_t petal, uint8_t ring, uint8_t heart,
             uint8_t eye, uint8_t& out) {
  const double d = std::hypot(dx, dy) / r;
  if (d > 1.0) return false;
  const double a = std::atan2(dy, dx);
  const double petalEdge = 0.62 + 0.38 * std::fabs(std::cos(4 * a));
  if (d > petalEdge) return false;
  if (d < 0.16)
    out = eye;
  else if (d < 0.34)
    out = heart;
  else if (d < 0.42)
    out = ring;
  else
    out = d > petalEdge - 0.12 ? ring : petal;
  return true;
}

// --- borders ---------------------------------------------------------------------------------

// Widths of the bands from the rug's edge inward.
constexpr int kEdge = 3, kGuard = 8, kLine = 1, kMain = 42, kInnerGuard = 8, kFrame = 2;
constexpr int kMainStart = kEdge + kGuard + kLine;                    // 12
constexpr int kMainEnd = kMainStart + kMain;                          // 54
constexpr int kFieldStart = kMainEnd + kLine + kInnerGuard + kFrame;  // 65

// A guard stripe: a running reciprocal of small diamonds in two colours on cream.
uint8_t GuardStripe(double along, int across, uint8_t a, uint8_t b) {
  const double period = 10.0;
  const double u = Frac(along / period) * period - period / 2;
  const double v = across - (kGuard - 1) / 2.0;
  const double diamond = std::fabs(u) + std::fabs(v) * 1.2;
  if (across == 0 || across == kGuard - 1) return kWalnut;
  if (diamond < 1.6) return kGold;
  if (diamond < 3.6) return int(std::floor(along / period)) % 2 ? a : b;
  return kCream;
}

// The main border: rosettes on a navy ground, joined by a gold vine with small leaves.
uint8_t MainBorder(double along, double length, int across) {
  const int repeats = std::max(1, int(std::lround(length / 46.0)));
  const double period = length / repeats;
  const double u = Frac(along / period) * period;  // 0 .. period
  const double v = across - (kMain - 1) / 2.0;
  if (across == 0 || across == kMain - 1) return kGold;
  if (across == 1 || across == kMain - 2) return kBlack;
  uint8_t out = kNavy;
  if (Rosette(u - period / 2, v, 15.5, kCream, kCrimson, kLacquer, kGold, out)) return out;
  // The vine swings across the band between rosettes.
  const double vine = 11.0 * std::sin(2 * kPi * u / period);
  if (std::fabs(v - vine) < 1.3) return kGold;
  // Leaves on the vine's outer swings.
  const double leafU = std::fabs(u - period / 4) < period / 4 ? period / 4 : 3 * period / 4;
  const double lu = u - leafU, lv = v - (u < period / 2 ? 15.5 : -15.5);
  if (std::fabs(u - leafU) < 6 && (lu * lu) / 30.0 + (lv * lv) / 5.0 < 1.0)
    return u < period / 2 ? kJade : kOlive;
  // Buds between the rosettes and the leaves.
  if (std::hypot(u - period / 2, v - (u < period / 2 ? -15 : 15)) < 2.6) return kTurquoise;
  return kNavy;
}

// A corner square of the main border holds a larger rosette.
uint8_t MainCorner(int dx, int dy) {
  const double c = (kMain - 1) / 2.0;
  if (dx == 0 || dy == 0 || dx == kMain - 1 || dy == kMain - 1) return kGold;
  if (dx == 1 || dy == 1 || dx == kMain - 2 || dy == kMain - 2) return kBlack;
  uint8_t out = kNavy;
  if (Rosette(dx - c, dy - c, 18.0, kIvory, kLacquer, kCrimson, kGold, out)) return out;
  if (std::fabs(std::fabs(dx - c) - std::fabs(dy - c)) < 1.0) return kCamel;
  return kNavy;
}

// --- field -----------------------------------------------------------------------------------

constexpr double kCx = (kW - 1) / 2.0, kCy = (kH - 1) / 2.0;

// Medallion shape: an ellipse with twelve lobes. Returns its radius measure (1 at the edge).
double MedallionMeasure(double dx, double dy, double rx, double ry, int lobes, double depth) {
  const double ex = dx / rx, ey = dy / ry;
  const double a = std::atan2(ey, ex);
  return std::hypot(ex, ey) / (1.0 + depth * std::cos(lobes * a));
}

// The field lattice: staggered small flowers with four leaves on the red ground.
uint8_t FieldLattice(double dx, double dy) {
  const double px = 24, py = 20;
  const int row = int(std::floor(dy / py + 0.5));
  const double shift = (row % 2) ? px / 2 : 0;
  const double u = Frac((dx + shift) / px + 0.5) * px - px / 2;
  const double v = Frac(dy / py + 0.5) * py - py / 2;
  const double diamond = std::fabs(u) + std::fabs(v);
  if (diamond < 1.5) return kGold;
  if (diamond < 3.5) return kNavy;
  if (diamond < 4.5) return kCream;
  // Four leaves toward the diagonals.
  for (int q = 0; q < 4; ++q) {
    const double sx = (q & 1) ? 1 : -1, sy = (q & 2) ? 1 : -1;
    const double lu = (u * sx + v * sy) / std::sqrt(2.0) - 6.0;
    const double lv = (u * sx - v * sy) / std::sqrt(2.0);
    if (lu * lu / 7.0 + lv * lv / 1.6 < 1.0) return (q == 0 || q == 3) ? kJade : kTurquoise;
  }
  // A small pink bud between the flowers.
  const double bu = std::fabs(u) - px / 2, bv = v;
  if (std::hypot(bu, bv) < 1.8) return kPink;
  return kLacquer;
}

uint8_t Medallion(double dx, double dy, double m) {
  // m is the measure of the outer shape: outline, navy ground, ring of rosettes, inner red
  // medallion with an ivory star.
  if (m > 0.95) return kIvory;
  if (m > 0.91) return kBlack;
  // A string of pearls just inside the outline.
  if (m > 0.84 && m < 0.89) {
    const double a = std::atan2(dy / 78.0, dx / 104.0);
    if (std::fabs(Frac(a / (2 * kPi) * 72) - 0.5) < 0.22) return kGold;
  }
  const double inner = MedallionMeasure(dx, dy, 46, 34, 8, 0.10);
  if (inner < 1.0) {
    if (inner > 0.93) return kGold;
    const double a = std::atan2(dy / 34, dx / 46);
    const double star = std::hypot(dx / 46, dy / 34) / (0.55 + 0.22 * std::fabs(std::cos(4 * a)));
    if (star < 0.22) return kGold;
    if (star < 0.36) return kCrimson;
    if (star < 0.58) return kIvory;
    return kLacquer;
  }
  // A ring of eight small rosettes between the inner and the outer shape.
  const double a = std::atan2(dy / 74.0, dx / 100.0);
  const double sector = 2 * kPi / 10;
  const double ac = std::round(a / sector) * sector;
  const double rx = 74 * std::cos(ac), ry = 55 * std::sin(ac);
  uint8_t out = kNavy;
  if (Rosette(dx - rx, dy - ry, 10.0, kCream, kLapis, kOrange, kGold, out)) return out;
  // Fine tendrils on the navy ground.
  const double t = std::sin(dx * 0.32) * std::sin(dy * 0.38);
  if (t > 0.86) return kSky;
  return kNavy;
}

uint8_t Pendant(double dx, double dyFromTip) {
  // A small diamond with a crown, hanging from the medallion along the long axis.
  const double d = std::fabs(dx) / 11.0 + std::fabs(dyFromTip - 11) / 11.0;
  if (d < 0.35) return kGold;
  if (d < 0.75) return kLapis;
  if (d < 1.0) return kIvory;
  return 255;
}

uint8_t Corner(double dx, double dy) {
  // A quarter medallion, centred on the field's corner.
  const double m = MedallionMeasure(dx, dy, 96, 72, 10, 0.07);
  if (m > 1.0) return 255;
  if (m > 0.94) return kIvory;
  if (m > 0.90) return kBlack;
  if (m > 0.83 && m < 0.87) {
    const double a = std::atan2(dy / 72.0, dx / 96.0);
    if (std::fabs(Frac(a / (2 * kPi) * 72) - 0.5) < 0.22) return kGold;
  }
  uint8_t out = kNavy;
  if (Rosette(dx - 36, dy - 27, 13.0, kCream, kCrimson, kLacquer, kGold, out)) return out;
  if (Rosette(dx - 68, dy - 9, 7.5, kPeach, kMaroon, kOrange, kSaffron, out)) return out;
  if (Rosette(dx - 10, dy - 52, 7.5, kPeach, kMaroon, kOrange, kSaffron, out)) return out;
  const double t = std::sin(dx * 0.3 + 1) * std::sin(dy * 0.36);
  if (t > 0.85) return kSky;
  return kNavy;
}

uint8_t Field(int x, int y) {
  const double dx = std::fabs(x - kCx), dy = std::fabs(y - kCy);
  // Corners of the field, folded onto the top-left one.
  const double fx = std::min(x, kW - 1 - x) - kFieldStart;
  const double fy = std::min(y, kH - 1 - y) - kFieldStart;
  const uint8_t corner = Corner(fx, fy);
  if (corner != 255) return corner;
  const double m = MedallionMeasure(dx, dy, 104, 78, 12, 0.06);
  if (m <= 1.0) return Medallion(dx, dy, m);
  // Pendants at both ends of the long axis.
  const double tipX = 104 * 1.06;
  if (dy < 12) {
    const uint8_t p = Pendant(dy, dx - tipX + 2);
    if (p != 255) return p;
  }
  const double tipY = 78 * 1.06;
  if (dx < 12) {
    const uint8_t p = Pendant(dx, dy - tipY + 2);
    if (p != 255) return p;
  }
  // A thin halo keeps the lattice from touching the medallion.
  if (m < 1.07) return kLacquer;
  return FieldLattice(x - kCx, y - kCy);
}

uint8_t Knot(int x, int y) {
  const int ex = std::min(x, kW - 1 - x), ey = std::min(y, kH - 1 - y);
  const int e = std::min(ex, ey);  // distance from the rug's edge
  if (e < kEdge) return e == 0 ? kNavy : kMaroon;
  // Along the band: distance along the nearer edge, measured from the band's corner.
  auto along = [&](int inset) { return ex <= ey ? double(y - inset) : double(x - inset); };
  if (e < kEdge + kGuard) return GuardStripe(along(kEdge), e - kEdge, kLacquer, kLapis);
  if (e < kMainStart) return kGold;
  if (e < kMainEnd) {
    if (ex < kMainEnd && ey < kMainEnd) return MainCorner(ex - kMainStart, ey - kMainStart);
    const bool sides = ex < ey;  // the left and right bands run along y
    const double length = sides ? kH - 2.0 * kMainEnd : kW - 2.0 * kMainEnd;
    const double a = sides ? y - kMainEnd : x - kMainEnd;
    return MainBorder(a, length, e - kMainStart);
  }
  if (e < kMainEnd + kLine) return kGold;
  if (e < kMainEnd + kLine + kInnerGuard)
    return GuardStripe(along(kMainEnd + kLine), e - kMainEnd - kLine, kJade, kPlum);
  if (e < kFieldStart) return kBlack;
  return Field(x, y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample <output.bmp>\n");
    return 2;
  }
  Grid grid;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) grid.At(x, y) = Knot(x, y);
  // The colour legend on the top row: each yarn's first knot there in card order, so the
  // workshop reads the colour numbers off the carpet itself.
  for (int i = 0; i < kYarnCount; ++i) grid.At(i, 0) = uint8_t(i);

  auto image = std::make_unique<nilgo::DesignImage>();
  image->Create(kW, kH, 8);
  for (int i = 0; i < kYarnCount; ++i) {
    image->SetPaletteColorValue(i, kYarns[i].color);
    image->SetColorName(i, nilgo::Utf8ToUtf16(kYarns[i].name));
    image->SetColorMaterial(i, kYarns[i].kind);
  }
  image->SetNumColors(kYarnCount);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) image->RawRow(kH - 1 - y)[x] = grid.At(x, y);
  image->SetXDPM(kDensity);
  image->SetYDPM(kDensity);

  nilgo::CDemoDoc doc;
  doc.SetBackground(std::move(image));
  doc.carpetName = "نمونه ترنج و لچک";
  doc.carpetNameLatin = "Sample";
  nilgo::CarpetSettings settings;
  nilgo::SilentPrompt prompt;
  if (!nilgo::SaveDesignFile(doc, argv[1], settings, prompt)) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  int used = 0;
  for (int i = 0; i < nilgo::kPaletteSize; ++i)
    if (doc.Background()->colorCard[i].knotCount > 0) ++used;
  std::printf("%s: %d x %d knots, %d colours, top-row legend %s\n", argv[1], kW, kH, used,
              doc.TopRowLegendValid() ? "valid" : "not valid");
  for (int i = 0; i < kYarnCount; ++i)
    if (doc.Background()->colorCard[i].knotCount < 50)
      std::printf("  yarn %d has only %d knots\n", i,
                  int(doc.Background()->colorCard[i].knotCount));
  return 0;
}
