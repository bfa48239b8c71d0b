#include "core/tools/pen_tools.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/edit/floating_layer.h"

namespace nilgo {

void ForEachDabKnot(int cx, int cy, int size, int width, int height,
                    const std::function<void(int x, int y)>& visit) {
  if (size < 1) return;
  const int64_t r = int64_t(size) - 1;
  const int64_t firstRow = std::max<int64_t>(-r, -int64_t(cy));
  const int64_t lastRow = std::min<int64_t>(r, int64_t(height) - 1 - cy);
  for (int64_t i = firstRow; i <= lastRow; ++i) {
    const int64_t h = int64_t(std::floor(std::sqrt(double(r * r - i * i))));
    const int64_t x0 = std::max<int64_t>(int64_t(cx) - h, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(cx) + h, int64_t(width) - 1);
    for (int64_t x = x0; x <= x1; ++x) visit(int(x), int(cy + i));
  }
}

namespace {

// The square of knots within reach of (x, y), for the views to redraw.
KnotBox Around(int x, int y, int reach) { return {x - reach, y + reach, x + reach, y - reach}; }

// The active layer's image and the canvas knot (x, y) in its own pixels.
DesignImage* LayerAt(CDemoDoc& doc, int x, int y, int* lx, int* ly) {
  LayerSlot& slot = doc.ActiveSlot();
  *lx = x - slot.offsetX;
  *ly = y - slot.offsetY;
  return slot.image.get();
}

bool Within(uint32_t a, uint32_t b, int tolerance) {
  return std::abs(ColorR(a) - ColorR(b)) <= tolerance &&
         std::abs(ColorG(a) - ColorG(b)) <= tolerance &&
         std::abs(ColorB(a) - ColorB(b)) <= tolerance;
}

}  // namespace

bool PenDab(CDemoDoc& doc, int x, int y, int penSize, uint32_t activeColor, Prompt& prompt) {
  int x0 = 0, y0 = 0;
  DesignImage* image = LayerAt(doc, x, y, &x0, &y0);
  if (!image || !image->IsValid()) return false;
  const int w = image->GetWidth(), h = image->GetHeight();
  if (image->IsIndexed()) {
    const int c = doc.NearestCardColor(activeColor, doc.activeLayer);
    if (c < 0) {
      prompt.Message(kNoColorChosenMessage);
      return false;
    }
    ForEachDabKnot(x0, y0, penSize, w, h,
                   [&](int kx, int ky) { image->SetPixelIndex(kx, ky, uint8_t(c)); });
  } else {
    const uint32_t color = activeColor & 0xFFFFFFu;
    ForEachDabKnot(x0, y0, penSize, w, h,
                   [&](int kx, int ky) { image->SetPixelColor(kx, ky, color); });
  }
  doc.NotifyStrokeKnots(Around(x, y, std::min(penSize, w + h)));
  return true;
}

bool PenPress(CDemoDoc& doc, int x, int y, int penSize, uint32_t activeColor, Prompt& prompt) {
  UndoStep step(doc);
  return PenDab(doc, x, y, penSize, activeColor, prompt);
}

bool TickColorUnder(CDemoDoc& doc, int x, int y, bool on) {
  const DesignImage* design = doc.Background();
  if (!design || !design->IsIndexed() || !design->Contains(x, y)) return false;
  // The tick goes on the card that is shown, the active layer's.
  LayerSlot& slot = doc.ActiveSlot();
  const int index = design->GetPixelIndex(x, y);
  if (bool(slot.ticked[index]) == on) return false;
  slot.ticked[index] = on ? 1 : 0;
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
  return true;
}

void MoveLayerStep(CDemoDoc& doc, KnotPoint& last, int x, int y) {
  if (doc.activeLayer != 0 && (x != last.x || y != last.y))
    MoveFloatingLayer(doc, x - last.x, y - last.y);
  last = {x, y};
}

bool PickColor(const CDemoDoc& doc, int x, int y, uint32_t* color) {
  const LayerSlot& slot = doc.ActiveSlot();
  const DesignImage* image = slot.image.get();
  const int lx = x - slot.offsetX, ly = y - slot.offsetY;
  if (!image || !image->Contains(lx, ly)) return false;
  *color = image->GetPixelColor(lx, ly) & 0xFFFFFFu;
  return true;
}

bool FillAt(CDemoDoc& doc, int x, int y, uint32_t activeColor, int tolerance, Prompt& prompt) {
  int sx = 0, sy = 0;
  DesignImage* image = LayerAt(doc, x, y, &sx, &sy);
  if (!image || !image->Contains(sx, sy) || !image->SelectionIsInside(sx, sy)) return false;
  int index = -1;
  if (image->IsIndexed()) {
    index = doc.NearestCardColor(activeColor, doc.activeLayer);
    if (index < 0) {
      prompt.Message(kNoColorChosenMessage);
      return false;
    }
  }
  const int w = image->GetWidth(), h = image->GetHeight();
  const uint32_t seed = image->GetPixelColor(sx, sy) & 0xFFFFFFu;
  // Whether a knot joins the region: on an 8-bit layer a table over the palette answers it,
  // so the walk compares bytes.
  std::array<uint8_t, kPaletteSize> matches{};
  const bool indexed = image->IsIndexed();
  if (indexed)
    for (int i = 0; i < kPaletteSize; ++i)
      matches[i] = Within(image->GetPaletteColorValue(i) & 0xFFFFFFu, seed, tolerance);
  const std::vector<uint8_t>& mask = image->SelectionMask();
  auto joins = [&](int x, int y) {
    if (!mask.empty() && mask[size_t(y) * w + x] == 0) return false;
    return indexed ? matches[image->RawRow(y)[x]] != 0
                   : Within(image->GetPixelColor(x, y) & 0xFFFFFFu, seed, tolerance);
  };
  const uint32_t paint = activeColor & 0xFFFFFFu;
  auto differs = [&](int x, int y) {
    return indexed ? image->RawRow(y)[x] != index
                   : (image->GetPixelColor(x, y) & 0xFFFFFFu) != paint;
  };
  // The region is found first and painted afterwards, so the new colour never leaks back into
  // the comparison: one byte a knot, 1 once it is in the region. The walk goes a row run at a
  // time and looks for new runs in the rows above and below it.
  std::vector<uint8_t> region(size_t(w) * size_t(h), 0);
  auto in = [&](int x, int y) -> uint8_t& { return region[size_t(y) * w + x]; };
  struct Run {
    int y, left, right;
  };
  std::vector<Run> runs;
  std::vector<KnotPoint> stack{{sx, sy}};
  KnotBox box{sx, sy, sx, sy};
  bool changes = false;
  while (!stack.empty()) {
    const KnotPoint p = stack.back();
    stack.pop_back();
    if (in(p.x, p.y)) continue;
    int left = p.x, right = p.x;
    while (left > 0 && !in(left - 1, p.y) && joins(left - 1, p.y)) --left;
    while (right < w - 1 && !in(right + 1, p.y) && joins(right + 1, p.y)) ++right;
    std::memset(&in(left, p.y), 1, size_t(right - left + 1));
    runs.push_back({p.y, left, right});
    for (int x = left; x <= right && !changes; ++x) changes = differs(x, p.y);
    box = {std::min(box.left, left), std::max(box.top, p.y), std::max(box.right, right),
           std::min(box.bottom, p.y)};
    for (const int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      // One seed for each stretch of joining knots next to the run.
      bool open = false;
      for (int x = left; x <= right; ++x) {
        const bool next = !in(x, ny) && joins(x, ny);
        if (next && !open) stack.push_back({x, ny});
        open = next;
      }
    }
  }
  if (!changes) return false;
  UndoStep step(doc);
  for (const Run& run : runs) {
    if (indexed) {
      image->SetPixelRun(run.y, run.left, run.right, uint8_t(index));
      continue;
    }
    for (int x = run.left; x <= run.right; ++x) image->SetPixelColor(x, run.y, paint);
  }
  const LayerSlot& slot = doc.ActiveSlot();
  doc.NotifyKnots({box.left + slot.offsetX, box.top + slot.offsetY, box.right + slot.offsetX,
                   box.bottom + slot.offsetY});
  return true;
}

}  // namespace nilgo
