/*
 * Paints the visible part of a design, with the floating layer over it, into a caller's pixel
 * buffer. The requested area is first clipped to the zoomed design; then palettes become
 * screen-colour tables and each screen column gets its knot column, both once per frame. Each
 * screen row then looks up its knot row and is written in up to three runs: design, layer with
 * see-through knots, design. The document is only read.
 */
#include "core/model/knot_frame.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/model/canvas_geometry.h"

namespace nilgo {

namespace {

using Lut = std::array<ScreenPixel, kPaletteSize>;

// Screen colours of an indexed layer's palette, with ticked colours in the mask colour.
Lut PaletteLut(const DesignImage& image, const LayerSlot& slot, const FrameLook& look) {
  Lut lut{};
  for (int i = 0; i < kPaletteSize; ++i) {
    const RgbQuad q = image.GetPaletteColor(i);
    lut[i] =
        (look.tickMaskShown && slot.ticked[i]) ? look.maskColor : ScreenRgb(q.red, q.green, q.blue);
  }
  return lut;
}

// The design's knots of one screen row, for the columns [from, to).
void DesignSpan(const DesignImage& design, const Lut& lut, const uint8_t* row, const int* columns,
                int from, int to, ScreenPixel* out) {
  // A true-colour row holds three bytes a knot, blue first, so the table is not read for it and
  // may stay zeroed.
  if (design.IsIndexed()) {
    for (int i = from; i < to; ++i) out[i] = lut[row[columns[i]]];
  } else {
    for (int i = from; i < to; ++i) {
      const uint8_t* p = row + size_t(columns[i]) * 3;
      out[i] = ScreenRgb(p[2], p[1], p[0]);
    }
  }
}

ScreenPixel DesignPixel(const DesignImage& design, const Lut& lut, const uint8_t* row, int x) {
  if (design.IsIndexed()) return lut[row[x]];
  const uint8_t* p = row + size_t(x) * 3;
  return ScreenRgb(p[2], p[1], p[0]);
}

}  // namespace

// Clips to the zoomed design and never returns a negative size. With left -10, width 100 and 50
// knots at zoom 1.25, the extent is 62, so the result starts at 0 and is 62 wide.
FrameArea DisplayedPart(const CDemoDoc& doc, const FrameArea& area, double zoom) {
  const DesignImage* design = doc.Background();
  if (!design || !design->IsValid()) return {area.left, area.top, 0, 0};
  const int right = std::min(area.left + area.width, DisplayedExtent(design->GetWidth(), zoom));
  const int bottom = std::min(area.top + area.height, DisplayedExtent(design->GetHeight(), zoom));
  const int left = std::max(area.left, 0), top = std::max(area.top, 0);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// pixels addresses the top-left pixel of area, not of the clipped part, and stride counts pixels,
// not bytes. Pixels of area outside the design are left untouched, so the caller fills them.
void RenderKnotFrame(const CDemoDoc& doc, const FrameArea& area, const FrameLook& look,
                     ScreenPixel* pixels, ptrdiff_t stride) {
  const FrameArea part = DisplayedPart(doc, area, look.zoom);
  if (part.width <= 0 || part.height <= 0) return;
  const DesignImage& design = *doc.Background();
  const int w = design.GetWidth(), h = design.GetHeight();
  const Lut designLut = design.IsIndexed() ? PaletteLut(design, doc.Slot(0), look) : Lut{};

  // The knot column of every screen column, once per frame.
  const int dx = part.left - area.left, dy = part.top - area.top;
  std::vector<int> columns(size_t(part.width));
  for (int i = 0; i < part.width; ++i)
    columns[i] = std::min(w - 1, FrameKnotColumn(part.left + i, look.zoom));

  // The screen columns over the floating layer form one span, as columns only grow.
  const LayerSlot& floating = doc.Slot(1);
  const DesignImage* layer =
      floating.image && floating.image->IsValid() ? floating.image.get() : nullptr;
  // The span is half-open and stays empty without a layer. At zoom 2 the columns run 0, 0, 1, 1,
  // 2, 2, 3, 3; a layer at offset 1, two knots wide, covers screen columns 2 to 5, so the span is
  // [2, 6).
  int spanFrom = 0, spanTo = 0;
  Lut layerLut{};
  std::array<bool, kPaletteSize> layerClear{};
  if (layer) {
    const int lx0 = floating.offsetX, lx1 = floating.offsetX + layer->GetWidth();
    spanFrom = int(std::lower_bound(columns.begin(), columns.end(), lx0) - columns.begin());
    spanTo = int(std::lower_bound(columns.begin(), columns.end(), lx1) - columns.begin());
    if (layer->IsIndexed()) {
      layerLut = PaletteLut(*layer, floating, look);
      // An entry with the reserved byte of an empty card slot lets the design show through.
      for (int i = 0; i < kPaletteSize; ++i)
        layerClear[i] = layer->GetPaletteColor(i).reserved == kDisabledReserved;
    }
  }

  for (int j = 0; j < part.height; ++j) {
    // Knot rows count from the bottom, so ky falls as j grows: with 100 rows at zoom 2, screen row
    // 0 shows knot row 99. The clamp keeps RawRow inside the design.
    const int ky = std::min(h - 1, FrameKnotRow(part.top + j, look.zoom, h));
    const uint8_t* designRow = design.RawRow(ky);
    ScreenPixel* out = pixels + (dy + j) * stride + dx;
    // The layer's offset is counted in knots from the design's bottom row and may be negative;
    // rows below or above the layer show the design alone.
    const int ly = layer ? ky - floating.offsetY : -1;
    if (!layer || ly < 0 || ly >= layer->GetHeight() || spanFrom >= spanTo) {
      DesignSpan(design, designLut, designRow, columns.data(), 0, part.width, out);
      continue;
    }
    DesignSpan(design, designLut, designRow, columns.data(), 0, spanFrom, out);
    const uint8_t* layerRow = layer->RawRow(ly);
    if (layer->IsIndexed()) {
      for (int i = spanFrom; i < spanTo; ++i) {
        const uint8_t index = layerRow[columns[i] - floating.offsetX];
        // The hole test comes before the layer's table, so a ticked empty slot still shows the
        // design, not the mask colour. The span bounds keep the layer's column index within its
        // row.
        out[i] = layerClear[index] ? DesignPixel(design, designLut, designRow, columns[i])
                                   : layerLut[index];
      }
    } else {
      for (int i = spanFrom; i < spanTo; ++i) {
        const uint8_t* p = layerRow + size_t(columns[i] - floating.offsetX) * 3;
        // Pure black in a true-colour layer is the transparent mark of a copy.
        out[i] = (p[0] | p[1] | p[2]) == 0 ? DesignPixel(design, designLut, designRow, columns[i])
                                           : ScreenRgb(p[2], p[1], p[0]);
      }
    }
    DesignSpan(design, designLut, designRow, columns.data(), spanTo, part.width, out);
  }
}

}  // namespace nilgo
