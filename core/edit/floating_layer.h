#pragma once
// The floating layer: a pasted picture (layer 1 of the document) that lies over the design
// until it is merged into it or discarded. Its offset is where the picture's bottom-left pixel
// lies on the design, in knots from the left and from the bottom.
#include <cstdint>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"

namespace nilgo {

// A pixel of the layer lets the design show through when its colour carries the reserved byte
// of an empty card slot (for an 8-bit layer, the byte of its palette entry), and in a
// true-colour layer also when it is pure black.
bool IsTransparentLayerPixel(const DesignImage& layer, int x, int y);

bool HasFloatingLayer(const CDemoDoc& doc);

// Replaces any floating layer by picture, placed at the top-left corner of the visible part of
// the canvas: x = hScroll / zoom and y = design height - vScroll / zoom - picture height, both
// divisions truncated. The layer becomes the active one and the design's selection is cleared.
void PasteAsFloatingLayer(CDemoDoc& doc, DesignImage picture, int hScroll, int vScroll,
                          double zoom);
void MoveFloatingLayer(CDemoDoc& doc, int dx, int dy);
// Writes every pixel of the layer that is not transparent into the design (one undo step) and
// releases the layer. An indexed design takes the eligible card colour nearest to the pixel;
// a pixel for which the card has no eligible colour at all leaves its knot as it was. False
// when there is no floating layer.
bool MergeFloatingLayer(CDemoDoc& doc);
// Releases the layer without touching the design; false when there is none.
bool DiscardFloatingLayer(CDemoDoc& doc);
// A pasted drawing replaces the design as a whole, as one undo step; a layer still floating
// over the old design has nothing left to lie on and is discarded.
void PasteAsDesign(CDemoDoc& doc, DesignImage picture);

}  // namespace nilgo
