#pragma once
// Laying a drawn picture (the text tool's lettering) onto the knots of the active layer.
#include <cstdint>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/tools/pen_tools.h"  // kNoColorChosenMessage, shared with the pen
#include "core/util/prompt.h"

namespace nilgo {

// A picture at knot resolution: one pixel per knot, 4 bytes a pixel (R, G, B, alpha, not
// premultiplied), rows top first as they were drawn, width * 4 bytes a row.
struct KnotPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Lays the picture onto the active layer with its top-left pixel on design knot (x, y) (y
// counted from the bottom, so the picture runs downward from row y); the layer's offset is
// taken off, so on the floating layer the picture lands where it is seen.
//
// Fully transparent pixels leave their knot alone; a partly transparent one (soft letter
// edges, a see-through background) is blended over the knot's present colour first, so
// smoothing and transparency pick the card colours in between. On an 8-bit layer each colour
// becomes the nearest eligible card colour; a true-colour layer takes it as it is. Knots
// outside the raster or the selection stay as they are.
//
// One undo step. False when nothing changed: no image, nothing over the raster, or an 8-bit
// layer without eligible colours (which is said through prompt).
bool PlaceKnotPicture(CDemoDoc& doc, const KnotPicture& picture, int x, int y, Prompt& prompt);

}  // namespace nilgo
