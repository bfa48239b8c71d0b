#pragma once
// The picture of a frame of the canvas, without any window: for every screen pixel of an area
// the knot under it, taken from the floating layer where that lies over the design and shows a
// colour, from the design elsewhere. One knot look-up per pixel, so a frame costs the same at
// every zoom.
#include <cstddef>
#include <cstdint>

#include "core/model/demo_doc.h"

namespace nilgo {

// A screen pixel as 0xFFRRGGBB (the layout of a 32-bit RGB picture).
using ScreenPixel = uint32_t;
inline constexpr ScreenPixel ScreenRgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

struct FrameArea {
  int left = 0, top = 0;  // document coordinates (window position plus scroll position)
  int width = 0, height = 0;
};

struct FrameLook {
  double zoom = 1.0;
  // Knots of ticked colours are shown in maskColor (the colour card's mask display).
  bool tickMaskShown = false;
  ScreenPixel maskColor = ScreenRgb(255, 0, 0);
};

// The part of the area that the design covers: [0, width × zoom) × [0, height × zoom),
// truncated, intersected with the area. Empty (width or height 0) without a design.
FrameArea DisplayedPart(const CDemoDoc& doc, const FrameArea& area, double zoom);

// Writes the pixels of the area that the design covers; pixels[0] is the area's top-left pixel
// and rows are stride pixels apart. Pixels outside the design are left as they were, so the
// caller fills the background around it first.
void RenderKnotFrame(const CDemoDoc& doc, const FrameArea& area, const FrameLook& look,
                     ScreenPixel* pixels, ptrdiff_t stride);

}  // namespace nilgo
