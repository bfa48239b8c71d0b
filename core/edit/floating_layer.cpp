#include "core/edit/floating_layer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "core/imaging/color_mapping.h"

namespace nilgo {

namespace {

bool IsTransparentColor(uint32_t color, bool trueColorLayer) {
  if (ColorD(color) == kDisabledReserved) return true;
  return trueColorLayer && (color & 0xFFFFFFu) == 0;
}

// The design's selection mask and its outline both go. The knot counts of an indexed design
// covered only the selected knots, so they are counted again over the whole raster.
void ClearDesignSelection(CDemoDoc& doc) {
  doc.selection.Clear();
  DesignImage* design = doc.Background();
  if (!design || !design->SelectionIsValid()) return;
  design->SelectionDelete();
  if (design->IsIndexed()) design->RebuildColorCard();
}

void ReleaseLayer(CDemoDoc& doc) {
  LayerSlot& slot = doc.Slot(1);
  slot.image.reset();
  slot.offsetX = slot.offsetY = 0;
  slot.ClearMarks();
  doc.activeLayer = 0;
}

// What one layer colour becomes in the design: nothing (transparent, or no card colour to map
// to), a palette index, or the colour itself.
struct KnotWrite {
  bool write = false;
  uint8_t index = 0;
  uint32_t color = 0;
};

class LayerColorMap {
 public:
  LayerColorMap(CDemoDoc& doc, const DesignImage& design, bool trueColorLayer)
      : design_(design), trueColorLayer_(trueColorLayer) {
    if (design.IsIndexed()) {
      // Eligible colours of the design itself, whatever layer the card window showed last.
      doc.Slot(0).RebuildActiveColors();
      mapper_ = std::make_unique<CardColorMapper>(design, doc.Slot(0).activeColors, doc.metric);
    }
  }

  KnotWrite Map(uint32_t color) {
    KnotWrite w;
    if (IsTransparentColor(color, trueColorLayer_)) return w;
    if (!design_.IsIndexed()) {
      w.write = true;
      w.color = color;
      return w;
    }
    const int index = mapper_->Map(color);
    if (index < 0) return w;  // an empty card: the knot keeps its colour
    w.write = true;
    w.index = uint8_t(index);
    return w;
  }

 private:
  const DesignImage& design_;
  bool trueColorLayer_;
  std::unique_ptr<CardColorMapper> mapper_;
};

void WriteLayer(CDemoDoc& doc, const DesignImage& layer, int offsetX, int offsetY,
                DesignImage& design) {
  LayerColorMap map(doc, design, !layer.IsIndexed());
  // An 8-bit layer has at most 256 colours: each is mapped once.
  std::array<KnotWrite, kPaletteSize> byIndex{};
  if (layer.IsIndexed())
    for (int i = 0; i < kPaletteSize; ++i)
      byIndex[i] = map.Map(ColorFromQuad(layer.RawPalette()[i]));
  // Only the part of the layer that lies on the design.
  const int x0 = std::max(0, -offsetX),
            x1 = std::min(layer.GetWidth(), design.GetWidth() - offsetX);
  const int y0 = std::max(0, -offsetY),
            y1 = std::min(layer.GetHeight(), design.GetHeight() - offsetY);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = layer.RawRow(y);
    for (int x = x0; x < x1; ++x) {
      const KnotWrite w = layer.IsIndexed()
                              ? byIndex[row[x]]
                              : map.Map(MakeColor(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]));
      if (!w.write) continue;
      if (design.IsIndexed())
        design.SetPixelIndex(offsetX + x, offsetY + y, w.index);
      else
        design.SetPixelColor(offsetX + x, offsetY + y, w.color);
    }
  }
}

}  // namespace

bool IsTransparentLayerPixel(const DesignImage& layer, int x, int y) {
  return IsTransparentColor(layer.GetPixelColor(x, y), !layer.IsIndexed());
}

bool HasFloatingLayer(const CDemoDoc& doc) { return doc.Slot(1).image != nullptr; }

void PasteAsFloatingLayer(CDemoDoc& doc, DesignImage picture, int hScroll, int vScroll,
                          double zoom) {
  LayerSlot& slot = doc.Slot(1);
  slot.image.reset();
  const double factor = zoom > 0 ? zoom : 1.0;
  const int designHeight = doc.HasDesign() ? doc.Background()->GetHeight() : 0;
  picture.SelectionDelete();
  slot.offsetX = int(hScroll / factor);
  slot.offsetY = designHeight - int(vScroll / factor) - picture.GetHeight();
  slot.image = std::make_unique<DesignImage>(std::move(picture));
  slot.ClearMarks();
  doc.activeLayer = 1;
  ClearDesignSelection(doc);
  // The card window now shows the layer's colours.
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintAll);
}

void MoveFloatingLayer(CDemoDoc& doc, int dx, int dy) {
  LayerSlot& slot = doc.Slot(1);
  if (!slot.image) return;
  slot.offsetX += dx;
  slot.offsetY += dy;
  doc.UpdateAllViews(kHintAll);
}

void PasteAsDesign(CDemoDoc& doc, DesignImage picture) {
  DiscardFloatingLayer(doc);
  UndoStep step(doc);
  doc.SetBackground(std::make_unique<DesignImage>(std::move(picture)));
}

bool MergeFloatingLayer(CDemoDoc& doc) {
  LayerSlot& slot = doc.Slot(1);
  if (!slot.image) return false;
  // Recorded although the layer is still active (the document records nothing then): the
  // merge must be undone in one step.
  UndoStep step(doc, true);
  if (DesignImage* design = doc.Background(); design && design->IsValid())
    WriteLayer(doc, *slot.image, slot.offsetX, slot.offsetY, *design);
  ReleaseLayer(doc);
  // The knot writes kept the counts exact, so the list only needs to follow the design again.
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
  return true;
}

bool DiscardFloatingLayer(CDemoDoc& doc) {
  if (!doc.Slot(1).image) return false;
  ReleaseLayer(doc);
  doc.RefreshColorCardList();
  doc.UpdateAllViews(kHintAll);
  return true;
}

}  // namespace nilgo
