/*
 * Keeps the raster in one byte vector, rows bottom-up and unpadded, and does the edits, selection
 * masks, geometry changes and colour counting on it. Single knots and runs are written through
 * SetPixelIndex and SetPixelRun, which obey the selection mask and move the counts in colorCard as
 * they write. Operations that give the raster a new shape build a second buffer and hand it to
 * ReplaceRaster, which also drops the selection because the mask is sized to the old raster. They
 * leave the colour card alone, so RebuildColorCard has to run afterwards before counts and top-row
 * columns can be used.
 */
#include "core/imaging/design_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "core/util/large_buffer.h"

namespace nilgo {

namespace {

// A raster larger than this is refused rather than allocated: 2^31 bytes is far beyond any
// carpet (a 10 m carpet at 1000 knots per metre is 10^8 knots) and keeps offsets in range.
constexpr uint64_t kMaxRasterBytes = uint64_t(1) << 31;

// The reserved byte takes no part, so a disabled slot measures as black. The largest result is 3 ×
// 255² = 195075, far inside an int.
int SquaredDistance(RgbQuad q, uint32_t color) {
  const int db = int(q.blue) - ColorB(color);
  const int dg = int(q.green) - ColorG(color);
  const int dr = int(q.red) - ColorR(color);
  return db * db + dg * dg + dr * dr;
}

}  // namespace

DesignImage::DesignImage() {
  ResetPaletteToDisabled();
  for (auto& c : colorCard) c.SetC(kDisabledColor);
}

// The reserved marker is what separates an empty slot from plain black, which is a usable colour.
// numColors_ is left to the caller.
void DesignImage::ResetPaletteToDisabled() {
  palette_.fill(RgbQuad{0, 0, 0, kDisabledReserved});
}

// Every check comes before the first member changes, so a refused call leaves the old image whole
// and only sets lastError_. On success density, colour names, materials and the colour card keep
// their old values.
bool DesignImage::Create(int width, int height, int bpp) {
  if (bpp != 8 && bpp != 24) {
    lastError_ = "Create: unsupported bit depth";
    return false;
  }
  if (width <= 0 || height <= 0) {
    lastError_ = "Create: invalid size";
    return false;
  }
  // Widened before multiplying: 50000 × 50000 knots is 2.5 × 10^9, already too much for an int.
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * uint64_t(bpp / 8);
  if (bytes > kMaxRasterBytes) {
    lastError_ = "Create: image too large";
    return false;
  }
  width_ = width;
  height_ = height;
  bpp_ = bpp;
  // Rows have no padding: a 24-bit row of 10 knots takes 30 bytes, not 32. IncreaseBpp24 relies on
  // this when it walks the raster with one running index.
  stride_ = size_t(width) * (bpp / 8);
  // The old raster's content goes; its room is kept when it is large enough.
  if (pixels_.capacity() < size_t(bytes)) std::vector<uint8_t>().swap(pixels_);
  ReserveLargeBuffer(pixels_, size_t(bytes));
  pixels_.assign(size_t(bytes), 0);
  ResetPaletteToDisabled();
  // An 8-bit image declares all 256 entries although each is still disabled; a loader lowers the
  // count with SetNumColors.
  numColors_ = bpp == 8 ? kPaletteSize : 0;
  importantColors_ = 0;
  selection_.clear();
  selectionBox_ = {};
  lastError_.clear();
  return true;
}

// Density, colour names, materials and the colour card survive. With numColors_ at 0,
// GetPaletteColor answers the disabled colour for every index.
void DesignImage::Destroy() {
  width_ = height_ = bpp_ = 0;
  stride_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
  selection_.clear();
  selectionBox_ = {};
  numColors_ = 0;
}

uint8_t DesignImage::GetPixelIndex(int x, int y) const {
  // After Destroy the depth is 0, so this test also returns before the fallback below could read
  // pixels_[0] of an empty buffer.
  if (bpp_ != 8) return 0;
  if (!Contains(x, y)) return pixels_[0];
  return pixels_[Offset(x, y)];
}

void DesignImage::SetPixelIndex(int x, int y, uint8_t index) {
  if (bpp_ != 8 || !Contains(x, y)) return;
  if (!selection_.empty() && selection_[size_t(y) * width_ + x] == 0) return;
  uint8_t& knot = pixels_[Offset(x, y)];
  // The old index has to be counted off before it is overwritten. Writing the colour already there
  // takes one off and puts one back, so the count does not move.
  --colorCard[knot].knotCount;
  knot = index;
  ++colorCard[index].knotCount;
}

void DesignImage::SetPixelRun(int y, int x0, int x1, uint8_t index) {
  if (bpp_ != 8 || y < 0 || y >= height_) return;
  x0 = std::max(x0, 0);
  // A run that lies outside the row, or has x1 below x0, ends up with x0 > x1 and writes nothing.
  x1 = std::min(x1, width_ - 1);
  uint8_t* row = pixels_.data() + Offset(0, y);
  const uint8_t* mask = selection_.empty() ? nullptr : selection_.data() + size_t(y) * width_;
  // The old colours are counted for the run and taken off the card once.
  std::array<int32_t, kPaletteSize> left{};
  int32_t written = 0;
  for (int x = x0; x <= x1; ++x) {
    if (mask && mask[x] == 0) continue;
    // For knots 3, 3, 7, 3, 7 overwritten with 7, left[3] is 3, left[7] is 2 and written is 5, so
    // colour 3 loses three knots and colour 7 gains three net.
    ++left[row[x]];
    row[x] = index;
    ++written;
  }
  for (int i = 0; i < kPaletteSize; ++i) colorCard[i].knotCount -= left[i];
  colorCard[index].knotCount += written;
}

uint32_t DesignImage::GetPixelColor(int x, int y) const {
  if (!Contains(x, y)) return 0;
  // Reads the palette array directly, so a knot whose index lies past numColors_ still yields the
  // stored entry, where GetPaletteColor would answer the disabled colour.
  if (bpp_ == 8) return ColorFromQuad(palette_[pixels_[Offset(x, y)]]);
  const uint8_t* p = pixels_.data() + Offset(x, y);
  return MakeColor(p[2], p[1], p[0]);
}

void DesignImage::SetPixelColor(int x, int y, uint32_t color) {
  if (!Contains(x, y)) return;
  if (bpp_ == 8) {
    SetPixelIndex(x, y, uint8_t(GetNearestIndex(color)));
    return;
  }
  // Only the 24-bit path tests the selection here; the 8-bit path has it tested in SetPixelIndex.
  if (!SelectionIsInside(x, y)) return;
  uint8_t* p = pixels_.data() + Offset(x, y);
  p[0] = ColorB(color);
  p[1] = ColorG(color);
  p[2] = ColorR(color);
}

void DesignImage::SetNumColors(int count) { numColors_ = std::clamp(count, 0, kPaletteSize); }

RgbQuad DesignImage::GetPaletteColor(int index) const {
  if (index < 0 || index >= numColors_) return QuadFromColor(kDisabledColor);
  return palette_[index];
}

// With 10 colours declared, writing index 13 clears slots 10 to 12 and raises the count to 14.
void DesignImage::SetPaletteColor(int index, RgbQuad quad) {
  if (index < 0 || index >= kPaletteSize) return;
  if (index >= numColors_) {
    if (bpp_ != 8) return;
    // A colour put past the declared count would be unreadable, unsaved and dropped by the
    // next rebuild, so the count grows to hold it. An empty slot needs no room: it already
    // reads as the sentinel. The slots passed over stay empty.
    if (ColorFromQuad(quad) == kDisabledColor) return;
    // Entries past the count may hold old colours, since SetNumColors does not wipe them; without
    // this they would come back into use as the count grows.
    for (int i = numColors_; i < index; ++i) palette_[i] = QuadFromColor(kDisabledColor);
    // An important count that covered the whole palette must go on covering it: left at 10 while
    // the count rises to 14, it would shut the new colour out of the nearest-colour searches. The
    // test needs the old numColors_, so it stands before the assignment.
    if (importantColors_ > 0 && importantColors_ >= numColors_) importantColors_ = index + 1;
    numColors_ = index + 1;
  }
  palette_[index] = quad;
}

// Linear search that stops at an exact match; the strict comparison is what gives ties to the
// lowest index. With no colours declared it returns 0.
int DesignImage::GetNearestIndex(uint32_t color) const {
  const int n = (importantColors_ > 0 && importantColors_ < numColors_) ? importantColors_
                                                                         : numColors_;
  int best = 0, bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < n; ++i) {
    const int d = SquaredDistance(palette_[i], color);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

int DesignImage::GetNearestEnabledIndex(uint32_t color) const {
  const int n = (importantColors_ > 0 && importantColors_ < numColors_) ? importantColors_
                                                                         : numColors_;
  int best = -1, bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < n; ++i) {
    // The comparison includes the reserved byte, so plain black stays a candidate while an empty
    // slot is passed over.
    if (ColorFromQuad(palette_[i]) == kDisabledColor) continue;
    const int d = SquaredDistance(palette_[i], color);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best >= 0 ? best : GetNearestIndex(color);
}

// --- selection ----------------------------------------------------------------------------

void DesignImage::SelectionDelete() {
  // An empty vector is itself the "no selection" state; there is no separate flag to keep in step.
  selection_.clear();
  selection_.shrink_to_fit();
  selectionBox_ = {};
}

// A mask of zeros differs from no mask: until knots are added, SelectionIsInside is false
// everywhere and knot writes are ignored.
void DesignImage::SelectionCreate() {
  if (!IsValid()) return;
  selection_.assign(size_t(width_) * height_, 0);
  selectionBox_ = {};
}

bool DesignImage::SelectionIsInside(int x, int y) const {
  // Without a mask even coordinates off the raster count as inside, so callers that go on to touch
  // pixels test Contains first, as SetPixelColor does.
  if (selection_.empty()) return true;
  if (!Contains(x, y)) return false;
  return selection_[size_t(y) * width_ + x] != 0;
}

// The box is stored as given and RebuildColorCard walks it without clipping, so it must lie within
// the raster and enclose every selected knot.
bool DesignImage::SetSelectionMask(std::vector<uint8_t> mask, const KnotBox& box) {
  if (!mask.empty() && mask.size() != size_t(width_) * size_t(height_)) return false;
  // Must precede the move below, which leaves mask without its content.
  selectionBox_ = mask.empty() ? KnotBox{} : box;
  selection_ = std::move(mask);
  return true;
}

// Scans the whole mask instead of widening the old box, because adding with level 0 can also
// shrink the selection. A row 0 0 1 0 1 0 contributes left 2 and right 4. An all-zero mask gives
// the default box, which covers knot (0, 0); loops that also test the mask still find nothing
// there.
void DesignImage::UpdateSelectionBox() {
  int left = width_, right = -1, bottom = height_, top = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = selection_.data() + size_t(y) * width_;
    const uint8_t* first = std::find_if(row, row + width_, [](uint8_t v) { return v != 0; });
    // Rows with nothing selected are skipped here, which guarantees that the backward search for
    // the last knot stops inside the row.
    if (first == row + width_) continue;
    const uint8_t* last = row + width_ - 1;
    while (*last == 0) --last;
    left = std::min(left, int(first - row));
    right = std::max(right, int(last - row));
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  selectionBox_ = right < 0 ? KnotBox{} : KnotBox{left, top, right, bottom};
}

bool DesignImage::SelectionAddRect(const KnotBox& box, uint8_t level) {
  if (!IsValid()) return false;
  if (selection_.empty()) SelectionCreate();
  // The corners may come in either order: on a raster 100 knots wide, left 120 and right 90 select
  // columns 90 to 99. Level 0 takes knots out of the selection.
  const int l = std::max(0, std::min(box.left, box.right));
  const int r = std::min(width_ - 1, std::max(box.left, box.right));
  const int b = std::max(0, std::min(box.bottom, box.top));
  const int t = std::min(height_ - 1, std::max(box.bottom, box.top));
  for (int y = b; y <= t; ++y)
    for (int x = l; x <= r; ++x) selection_[size_t(y) * width_ + x] = level;
  UpdateSelectionBox();
  return true;
}

// Scan-line fill with the even-odd rule for the interior, then every edge drawn knot by knot,
// so knots lying on the outline are selected as well.
namespace {

// Cuts the segment a-b to the rectangle one knot wider than the raster on every side; false
// when it passes outside. A segment within the rectangle is left exactly as it is.
bool ClipEdgeNearRaster(KnotPoint& a, KnotPoint& b, int width, int height) {
  // The coordinates -1, width and height are the first ones off the raster, so an end cut to this
  // border marks no knot.
  const double lo[2] = {-1, -1}, hi[2] = {double(width), double(height)};
  const double p0[2] = {double(a.x), double(a.y)}, d[2] = {double(b.x) - a.x, double(b.y) - a.y};
  auto inside = [&](const KnotPoint& p) {
    return p.x >= lo[0] && p.x <= hi[0] && p.y >= lo[1] && p.y <= hi[1];
  };
  if (inside(a) && inside(b)) return true;
  // The part of the edge to keep runs from t0 to t1, as fractions of its length, and each axis
  // narrows it. On a raster 100 wide, a level edge from x = -1001 to 999 gives t0 = 1000/2000 and
  // t1 = 1101/2000, so it is cut to x = -1 and x = 100.
  double t0 = 0, t1 = 1;
  for (int k = 0; k < 2; ++k) {
    // An edge parallel to this axis has no crossing to divide for: it lies between the two limits
    // for its whole length or misses the rectangle.
    if (d[k] == 0) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  const KnotPoint from{int(std::lround(p0[0] + t0 * d[0])), int(std::lround(p0[1] + t0 * d[1]))};
  const KnotPoint to{int(std::lround(p0[0] + t1 * d[0])), int(std::lround(p0[1] + t1 * d[1]))};
  a = from;
  b = to;
  return true;
}

}  // namespace

// selection_ must already hold a mask. A single point is its own next point, so no row is filled
// and the edge walk marks that one knot. Two outline separators in a row arrive here as n = 0.
void DesignImage::FillPolygon(const KnotPoint* pts, int n, uint8_t level) {
  if (n <= 0) return;
  auto mark = [&](int x, int y) {
    if (Contains(x, y)) selection_[size_t(y) * width_ + x] = level;
  };
  int minY = pts[0].y, maxY = pts[0].y;
  for (int i = 1; i < n; ++i) {
    minY = std::min(minY, pts[i].y);
    maxY = std::max(maxY, pts[i].y);
  }
  minY = std::max(minY, 0);
  maxY = std::min(maxY, height_ - 1);
  std::vector<double> crossings;
  for (int y = minY; y <= maxY; ++y) {
    crossings.clear();
    for (int i = 0; i < n; ++i) {
      const KnotPoint a = pts[i], b = pts[(i + 1) % n];
      if (a.y == b.y) continue;
      const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      // The upper end of an edge is left out, so a vertex where the outline carries on upwards is
      // counted once, not twice. With edges from row 0 to 5 and from 5 to 9, row 5 crosses only
      // the second. This keeps the number of crossings even.
      if (y < lo || y >= hi) continue;
      // For the edge (10, 0) to (20, 4), row 1 is crossed at 10 + 1 × 10 / 4 = 12.5.
      crossings.push_back(a.x + double(y - a.y) * (b.x - a.x) / double(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Each pair of crossings bounds one inner stretch. Crossings 2.5, 6.2, 9 and 12 select knots 3
    // to 6 and 9 to 12, leaving 7 and 8 as a gap.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const int x0 = std::max(0, int(std::ceil(crossings[k])));
      const int x1 = std::min(width_ - 1, int(std::floor(crossings[k + 1])));
      for (int x = x0; x <= x1; ++x) selection_[size_t(y) * width_ + x] = level;
    }
  }
  for (int i = 0; i < n; ++i) {
    KnotPoint a = pts[i];
    KnotPoint b = pts[(i + 1) % n];
    // Only the part of an edge near the raster can mark knots; an edge that reaches far
    // beyond it (an outline moved or stretched off the design) is walked from where it comes
    // near, so its length costs nothing.
    if (!ClipEdgeNearRaster(a, b, width_, height_)) continue;
    // Bresenham's line walk, with dy kept negative so one error term serves both axes and all
    // directions. From (0, 0) to (3, 1) it starts with err = 2 and marks (0, 0), (1, 0), (2, 1)
    // and (3, 1).
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      mark(a.x, a.y);
      if (a == b) break;
      const int e2 = 2 * err;
      if (e2 >= dy) { err += dy; a.x += sx; }
      if (e2 <= dx) { err += dx; a.y += sy; }
    }
  }
}

// Each outline is filled on its own, so an outline inside another does not cut a hole; its knots
// are simply set to level again.
bool DesignImage::SelectionAddPolygon(const KnotPoint* points, int count, uint8_t level) {
  if (!IsValid() || points == nullptr || count <= 0) return false;
  if (selection_.empty()) SelectionCreate();
  int start = 0;
  for (int i = 0; i <= count; ++i) {
    // The end test comes first so that points[count] is never read. With a separator at index 3 of
    // 7 points, the outlines are points 0 to 2 and 4 to 6.
    if (i == count || points[i].x == -1) {
      FillPolygon(points + start, i - start, level);
      start = i + 1;
    }
  }
  UpdateSelectionBox();
  return true;
}

// --- whole-raster operations --------------------------------------------------------------

void DesignImage::ReplaceRaster(int width, int height, std::vector<uint8_t> pixels) {
  width_ = width;
  height_ = height;
  stride_ = size_t(width) * (bpp_ / 8);
  pixels_ = std::move(pixels);
  SelectionDelete();
}

bool DesignImage::Resample(int newWidth, int newHeight) {
  if (!IsValid()) {
    lastError_ = "Resample: no image";
    return false;
  }
  if (newWidth < 1 || newHeight < 1) {
    lastError_ = "Resample: invalid size";
    return false;
  }
  // The new raster and the per-column tables of sample positions are both bounded before
  // either is made; a knot count typed by the user must not ask for tens of gigabytes.
  constexpr uint64_t kColumnTableBytes = 2 * sizeof(int) + sizeof(double);
  // The tables matter for a very wide, low raster: they take two ints and a double for each
  // column, more than an 8-bit column of a few rows does.
  if (uint64_t(newWidth) * newHeight * (bpp_ / 8) + uint64_t(newWidth) * kColumnTableBytes >
      kMaxRasterBytes) {
    lastError_ = "Resample: image too large";
    return false;
  }
  // An unchanged size returns with the selection intact; any other size loses it in ReplaceRaster.
  if (newWidth == width_ && newHeight == height_) return true;
  const int bytes = bpp_ / 8;
  std::vector<uint8_t> out(size_t(newWidth) * newHeight * bytes);
  // Column sample positions are the same for every row.
  std::vector<int> x0s(newWidth), x1s(newWidth);
  std::vector<double> fxs(newWidth);
  for (int x = 0; x < newWidth; ++x) {
    // Going from 4 to 8 columns, column 5 samples at 2.5 and blends columns 2 and 3 equally.
    // Column 7 samples at 3.5, where the right neighbour is held at column 3, so the edge repeats
    // instead of reading past the row.
    const double sx = double(x) * width_ / newWidth;
    const int x0 = std::min(int(sx), width_ - 1);
    x0s[x] = x0;
    x1s[x] = std::min(x0 + 1, width_ - 1);
    fxs[x] = sx - x0;
  }
  // Remembers the palette index found for each blended colour, since a search may visit 256
  // entries and the same blends recur across a design.
  std::unordered_map<uint32_t, uint8_t> nearest;
  auto channel = [](double a, double b, double c, double d, double fx, double fy) {
    const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    // Adding 0.5 before the truncating cast rounds to nearest: halfway between 100 and 103 is
    // 101.5, which gives 102.
    return uint8_t(std::clamp(int(top + (bottom - top) * fy + 0.5), 0, 255));
  };
  for (int y = 0; y < newHeight; ++y) {
    const double sy = double(y) * height_ / newHeight;
    const int y0 = std::min(int(sy), height_ - 1);
    const int y1 = std::min(y0 + 1, height_ - 1);
    const double fy = sy - y0;
    uint8_t* dst = out.data() + size_t(y) * newWidth * bytes;
    for (int x = 0; x < newWidth; ++x) {
      const double fx = fxs[x];
      if (bpp_ == 8) {
        // Indices cannot be averaged, as neighbouring numbers need not be similar colours; the
        // four colours are blended and mapped back. As a result, knots of two enabled slots with
        // the same RGB all come out under the lower index.
        const RgbQuad a = palette_[pixels_[Offset(x0s[x], y0)]];
        const RgbQuad b = palette_[pixels_[Offset(x1s[x], y0)]];
        const RgbQuad c = palette_[pixels_[Offset(x0s[x], y1)]];
        const RgbQuad d = palette_[pixels_[Offset(x1s[x], y1)]];
        const uint32_t color = MakeColor(channel(a.red, b.red, c.red, d.red, fx, fy),
                                         channel(a.green, b.green, c.green, d.green, fx, fy),
                                         channel(a.blue, b.blue, c.blue, d.blue, fx, fy));
        auto it = nearest.find(color);
        if (it == nearest.end())
          it = nearest.emplace(color, uint8_t(GetNearestEnabledIndex(color))).first;
        dst[x] = it->second;
      } else {
        const uint8_t* a = pixels_.data() + Offset(x0s[x], y0);
        const uint8_t* b = pixels_.data() + Offset(x1s[x], y0);
        const uint8_t* c = pixels_.data() + Offset(x0s[x], y1);
        const uint8_t* d = pixels_.data() + Offset(x1s[x], y1);
        for (int k = 0; k < 3; ++k) dst[x * 3 + k] = channel(a[k], b[k], c[k], d[k], fx, fy);
      }
    }
  }
  ReplaceRaster(newWidth, newHeight, std::move(out));
  return true;
}

// Works in place, swapping whole knots so the channel order of a 24-bit knot is kept; the middle
// column of an odd width stays put. The top row is reversed, so topRowColumn is out of date until
// the card is rebuilt.
bool DesignImage::Mirror() {
  if (!IsValid()) return false;
  const int bytes = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = RawRow(y);
    for (int l = 0, r = width_ - 1; l < r; ++l, --r)
      std::swap_ranges(row + l * bytes, row + (l + 1) * bytes, row + r * bytes);
  }
  SelectionDelete();
  return true;
}

bool DesignImage::Flip() {
  if (!IsValid()) return false;
  // Swaps whole rows inwards from both ends; with an odd height the middle row stays.
  for (int b = 0, t = height_ - 1; b < t; ++b, --t)
    std::swap_ranges(RawRow(b), RawRow(b) + stride_, RawRow(t));
  SelectionDelete();
  return true;
}

// A quarter turn anticlockwise: the bottom-left knot goes to the bottom-right corner.
bool DesignImage::RotateLeft() {
  if (!IsValid()) return false;
  const int bytes = bpp_ / 8, nw = height_, nh = width_;
  std::vector<uint8_t> out(pixels_.size());
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // The new width is the old height. In a raster 4 wide and 3 high, knot (0, 0) goes to (2, 0)
      // and (3, 0) goes to (2, 3).
      const int nx = height_ - 1 - y, ny = x;
      std::copy_n(pixels_.data() + Offset(x, y), bytes,
                  out.data() + (size_t(ny) * nw + nx) * bytes);
    }
  ReplaceRaster(nw, nh, std::move(out));
  return true;
}

// A quarter turn clockwise: the bottom-left knot goes to the top-left corner.
bool DesignImage::RotateRight() {
  if (!IsValid()) return false;
  const int bytes = bpp_ / 8, nw = height_, nh = width_;
  std::vector<uint8_t> out(pixels_.size());
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // In a raster 4 wide and 3 high, knot (0, 0) goes to (0, 3) and (3, 2) goes to (2, 0).
      const int nx = y, ny = width_ - 1 - x;
      std::copy_n(pixels_.data() + Offset(x, y), bytes,
                  out.data() + (size_t(ny) * nw + nx) * bytes);
    }
  ReplaceRaster(nw, nh, std::move(out));
  return true;
}

bool DesignImage::Expand(int left, int top, int right, int bottom, uint32_t color) {
  if (!IsValid()) return false;
  if (left < 0 || top < 0 || right < 0 || bottom < 0) {
    lastError_ = "Expand: invalid border";
    return false;
  }
  // Summed in 64 bits because a border near the int limit would overflow. The int limits are
  // tested first below, which keeps the byte product within 64 unsigned bits.
  const int64_t nw = int64_t(width_) + left + right, nh = int64_t(height_) + top + bottom;
  const int bytes = bpp_ / 8;
  if (nw > std::numeric_limits<int>::max() || nh > std::numeric_limits<int>::max() ||
      uint64_t(nw) * uint64_t(nh) * bytes > kMaxRasterBytes) {
    lastError_ = "Expand: image too large";
    return false;
  }
  std::vector<uint8_t> out(size_t(nw * nh * bytes));
  if (bpp_ == 8) {
    std::fill(out.begin(), out.end(), uint8_t(GetNearestEnabledIndex(color)));
  } else {
    for (size_t i = 0; i < out.size(); i += 3) {
      out[i] = ColorB(color);
      out[i + 1] = ColorG(color);
      out[i + 2] = ColorR(color);
    }
  }
  // Row 0 is the lowest, so the bottom border shifts the old rows up while the top border only
  // adds height: with left 2 and bottom 3, knot (0, 0) lands on (2, 3).
  for (int y = 0; y < height_; ++y)
    std::copy_n(RawRow(y), stride_, out.data() + (size_t(y + bottom) * nw + left) * bytes);
  ReplaceRaster(int(nw), int(nh), std::move(out));
  return true;
}

bool DesignImage::Crop(const KnotBox& box) {
  if (!IsValid()) return false;
  // Unlike SelectionAddRect, the edges are not put in order, so a box with left above right is
  // refused as empty. Edges are inclusive: 90 to 120 on a raster 100 wide keeps 90 to 99, ten
  // columns.
  const int l = std::max(0, box.left), r = std::min(width_ - 1, box.right);
  const int b = std::max(0, box.bottom), t = std::min(height_ - 1, box.top);
  if (l > r || b > t) {
    lastError_ = "Crop: empty rectangle";
    return false;
  }
  const int bytes = bpp_ / 8, nw = r - l + 1, nh = t - b + 1;
  std::vector<uint8_t> out(size_t(nw) * nh * bytes);
  for (int y = 0; y < nh; ++y)
    std::copy_n(RawRow(y + b) + size_t(l) * bytes, size_t(nw) * bytes,
                out.data() + size_t(y) * nw * bytes);
  ReplaceRaster(nw, nh, std::move(out));
  return true;
}

// Without copyPixels the buffer still gets its full size, filled with zeros, so the knot accessors
// work at once. colorCard keeps this image's old counts until it is rebuilt.
void DesignImage::Copy(const DesignImage& src, bool copyPixels, bool copySelection) {
  width_ = src.width_;
  height_ = src.height_;
  bpp_ = src.bpp_;
  stride_ = src.stride_;
  if (copyPixels)
    pixels_ = src.pixels_;
  else
    pixels_.assign(src.pixels_.size(), 0);
  palette_ = src.palette_;
  numColors_ = src.numColors_;
  importantColors_ = src.importantColors_;
  xdpm_ = src.xdpm_;
  ydpm_ = src.ydpm_;
  if (copySelection) {
    selection_ = src.selection_;
    selectionBox_ = src.selectionBox_;
  } else {
    SelectionDelete();
  }
  colorNames = src.colorNames;
  colorMaterials = src.colorMaterials;
  lastError_.clear();
}

// src must be another image, since it is emptied at the end. Its density, names and materials
// remain in it.
void DesignImage::Transfer(DesignImage& src) {
  width_ = src.width_;
  height_ = src.height_;
  bpp_ = src.bpp_;
  stride_ = src.stride_;
  pixels_ = std::move(src.pixels_);
  palette_ = src.palette_;
  numColors_ = src.numColors_;
  importantColors_ = src.importantColors_;
  xdpm_ = src.xdpm_;
  ydpm_ = src.ydpm_;
  selection_ = std::move(src.selection_);
  selectionBox_ = src.selectionBox_;
  src.pixels_.clear();
  src.Destroy();
}

bool DesignImage::IncreaseBpp24() {
  if (!IsValid()) return false;
  if (bpp_ == 24) return true;
  std::vector<uint8_t> out(size_t(width_) * height_ * 3);
  // Both buffers are unpadded and in the same order, so one index serves for both. The selection
  // stays valid because the knots keep their places.
  for (size_t i = 0, n = size_t(width_) * height_; i < n; ++i) {
    const RgbQuad q = palette_[pixels_[i]];
    out[i * 3] = q.blue;
    out[i * 3 + 1] = q.green;
    out[i * 3 + 2] = q.red;
  }
  bpp_ = 24;
  stride_ = size_t(width_) * 3;
  pixels_ = std::move(out);
  numColors_ = 0;
  ResetPaletteToDisabled();
  return true;
}

// --- colour card --------------------------------------------------------------------------

std::u16string DesignImage::ColorName(int index) const {
  // The mask wraps the index into the table: 256 reads slot 0 and -1 reads slot 255. A field with
  // no zero in it is returned in full.
  const auto& field = colorNames[index & 0xFF];
  const auto end = std::find(field.begin(), field.end(), u'\0');
  return std::u16string(field.begin(), end);
}

void DesignImage::SetColorName(int index, std::u16string_view name) {
  auto& field = colorNames[index & 0xFF];
  size_t n = std::min(name.size(), size_t(kColorNameUnits - 1));
  // Steps back only when the name was really cut and the last unit kept is the first half of a
  // surrogate pair.
  if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  // Clears the tail of a longer old name. It runs before the copy, so name must not be a view into
  // this same slot.
  field.fill(u'\0');
  std::copy_n(name.begin(), n, field.begin());
}

void DesignImage::RebuildColorCard(const ProgressFn& progress) {
  for (int i = 0; i < kPaletteSize; ++i) {
    uint32_t value = kDisabledColor;
    if (i < numColors_ && bpp_ == 8) {
      const RgbQuad q = palette_[i];
      // Black carries the reserved byte, so black with 0x69 reads as an empty slot while plain
      // black stays a colour; any other colour drops the reserved byte.
      value = (q.red | q.green | q.blue) ? MakeColor(q.red, q.green, q.blue)
                                         : uint32_t(q.reserved) << 24;
    }
    colorCard[i].SetC(value);
    colorCard[i].knotCount = 0;
    colorCard[i].topRowColumn = -1;
  }
  // For a 24-bit image the loop above has already left every slot disabled with a count of 0;
  // progress still gets its final 100.
  if (bpp_ != 8 || !IsValid()) {
    if (progress) progress(100);
    return;
  }
  // Four interleaved histograms keep the counting loop free of store-to-load stalls when
  // neighbouring knots share a colour, which in a carpet they mostly do. The counts fit 32
  // bits: a raster holds at most 2^31 knots.
  std::array<std::array<uint32_t, kPaletteSize>, 4> counts{};
  int lastPercent = -1;
  auto report = [&](int y, int rows) {
    if (!progress) return;
    // In 64 bits because y × 100 passes the int limit above some 21 million rows. The row number
    // stays below rows, so the closing 100 is sent separately at the end.
    const int percent = int(int64_t(y) * 100 / rows);
    if (percent != lastPercent) progress(lastPercent = percent);
  };
  auto flush = [&]() {
    for (int i = 0; i < kPaletteSize; ++i) {
      colorCard[i].knotCount += int32_t(counts[0][i] + counts[1][i] + counts[2][i] + counts[3][i]);
      counts[0][i] = counts[1][i] = counts[2][i] = counts[3][i] = 0;
    }
  };
  if (selection_.empty()) {
    for (int y = 0; y < height_; ++y) {
      const uint8_t* p = RawRow(y);
      int x = 0;
      // Carpets are made of runs: eight equal knots are counted in one step.
      for (; x + 8 <= width_; x += 8) {
        uint64_t word;
        std::memcpy(&word, p + x, 8);
        // The multiplication repeats the first byte eight times, 07 becoming 0707070707070707, so
        // equality means all eight knots match. Byte order does not matter, as the bytes are all
        // alike.
        if (word == p[x] * 0x0101010101010101ull) {
          counts[0][p[x]] += 8;
          continue;
        }
        ++counts[0][p[x]];
        ++counts[1][p[x + 1]];
        ++counts[2][p[x + 2]];
        ++counts[3][p[x + 3]];
        ++counts[0][p[x + 4]];
        ++counts[1][p[x + 5]];
        ++counts[2][p[x + 6]];
        ++counts[3][p[x + 7]];
      }
      // The knots left after the blocks of eight: a row of 20 has two blocks and four knots here.
      for (; x < width_; ++x) ++counts[0][p[x]];
      report(y, height_);
    }
  } else {
    const KnotBox box = selectionBox_;
    for (int y = box.bottom; y <= box.top; ++y) {
      const uint8_t* p = RawRow(y);
      const uint8_t* m = selection_.data() + size_t(y) * width_;
      for (int x = box.left; x <= box.right; ++x)
        if (m[x]) ++counts[0][p[x]];
      report(y - box.bottom, box.Height());
    }
  }
  flush();
  // The top row is read in full even when a selection limits the counts. Going left to right, the
  // -1 test keeps the first column of each colour; a colour absent from this row stays at -1.
  const uint8_t* top = RawRow(height_ - 1);
  for (int x = 0; x < width_; ++x)
    if (colorCard[top[x]].topRowColumn == -1) colorCard[top[x]].topRowColumn = x;
  if (progress) progress(100);
}

// Judges the card as last rebuilt, so RebuildColorCard has to run first. Each enabled colour must
// have knots and a place in the top row, and new colours must appear there in palette order from
// 0: a row starting 0 0 1 2 fits, one starting 0 2 1 fails at its second knot.
bool DesignImage::TopRowLegendValid() const {
  if (!IsValid() || bpp_ != 8) return false;
  for (const CColor& c : colorCard) {
    if (!c.IsEnable()) continue;
    if (c.knotCount <= 0 || c.topRowColumn < 0 || c.topRowColumn >= width_) return false;
  }
  const uint8_t* top = RawRow(height_ - 1);
  int expected = 0;
  for (int x = 0; x <= width_ - 2; ++x) {
    if (expected >= kPaletteSize) break;
    const uint8_t index = top[x];
    // Later knots of a colour already met are skipped; only its first column is held against the
    // expected index.
    if (colorCard[index].topRowColumn != x) continue;
    if (index != expected) return false;
    ++expected;
  }
  return true;
}

int DesignImage::EnabledColorCount() const {
  return int(std::count_if(colorCard.begin(), colorCard.end(),
                           [](const CColor& c) { return c.IsEnable(); }));
}

// Goes knot by knot through the checked accessors and never reads colorCard, so it gives an
// independent figure to compare knotCount with. A 24-bit image gives all zeros.
std::array<int64_t, kPaletteSize> DesignImage::CountKnotsSlow() const {
  std::array<int64_t, kPaletteSize> counts{};
  if (bpp_ != 8) return counts;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (SelectionIsInside(x, y)) ++counts[GetPixelIndex(x, y)];
  return counts;
}

}  // namespace nilgo
