#include "tools/pen_tools.h"

#include <cmath>
#include <cstdlib>

#include "edit/floating_layer.h"

namespace nilgo {

std::vector<KnotPoint> DabOffsets(int size) {
  std::vector<KnotPoint> offsets;
  if (size < 1) return offsets;
  const int r = size - 1;
  for (int i = -r; i <= r; ++i) {
    const int h = int(std::floor(std::sqrt(double(r * r - i * i))));
    for (int j = -h; j <= h; ++j) offsets.push_back({j, i});
  }
  return offsets;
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
  const std::vector<KnotPoint> dab = DabOffsets(penSize);
  if (image->IsIndexed()) {
    const int c = doc.NearestCardColor(activeColor, doc.activeLayer);
    if (c < 0) {
      prompt.Message(kNoColorChosenMessage);
      return false;
    }
    for (const KnotPoint& d : dab) image->SetPixelIndex(x0 + d.x, y0 + d.y, uint8_t(c));
  } else {
    for (const KnotPoint& d : dab) image->SetPixelColor(x0 + d.x, y0 + d.y, activeColor & 0xFFFFFFu);
  }
  doc.NotifyStrokeKnots(Around(x, y, penSize));
  return true;
}

bool TickColorUnder(CDemoDoc& doc, int x, int y, bool on) {
  const DesignImage* design = doc.Background();
  if (!design || !design->IsIndexed() || !design->Contains(x, y)) return false;
  // The card shows the design's colours while the design is the active layer; ticks of a
  // floating layer belong to the layer's own card.
  if (doc.activeLayer != 0) return false;
  LayerSlot& slot = doc.Slot(0);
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
  // The region is found first and painted afterwards, so the new colour never leaks back into
  // the comparison. One byte a knot: 0 not reached, 1 reached but not filled, 2 filled.
  std::vector<uint8_t> reached(size_t(w) * size_t(h), 0);
  std::vector<KnotPoint> stack{{sx, sy}};
  reached[size_t(sy) * w + sx] = 2;
  KnotBox box{sx, sy, sx, sy};
  const uint32_t paint = activeColor & 0xFFFFFFu;
  bool changes = false;
  while (!stack.empty()) {
    const KnotPoint p = stack.back();
    stack.pop_back();
    box = {std::min(box.left, p.x), std::max(box.top, p.y), std::max(box.right, p.x),
           std::min(box.bottom, p.y)};
    if (!changes)
      changes = index >= 0 ? image->GetPixelIndex(p.x, p.y) != index
                           : (image->GetPixelColor(p.x, p.y) & 0xFFFFFFu) != paint;
    for (const KnotPoint d : {KnotPoint{1, 0}, KnotPoint{-1, 0}, KnotPoint{0, 1}, KnotPoint{0, -1}}) {
      const int nx = p.x + d.x, ny = p.y + d.y;
      if (!image->Contains(nx, ny)) continue;
      uint8_t& seen = reached[size_t(ny) * w + nx];
      if (seen) continue;
      seen = 1;
      if (image->SelectionIsInside(nx, ny) &&
          Within(image->GetPixelColor(nx, ny) & 0xFFFFFFu, seed, tolerance)) {
        seen = 2;
        stack.push_back({nx, ny});
      }
    }
  }
  if (!changes) return false;
  doc.RecordUndoSnapshot();
  doc.SetModifiedFlag();
  for (int y = box.bottom; y <= box.top; ++y)
    for (int x = box.left; x <= box.right; ++x) {
      if (reached[size_t(y) * w + x] != 2) continue;
      if (index >= 0)
        image->SetPixelIndex(x, y, uint8_t(index));
      else
        image->SetPixelColor(x, y, paint);
    }
  const LayerSlot& slot = doc.ActiveSlot();
  doc.NotifyKnots({box.left + slot.offsetX, box.top + slot.offsetY, box.right + slot.offsetX,
                   box.bottom + slot.offsetY});
  return true;
}

}  // namespace nilgo
