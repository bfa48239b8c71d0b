#pragma once
// The animated selection outline ("marching ants"): which screen pixels the outline covers and
// which of the two colours each takes in a given phase. Stepping the phase every few hundred
// milliseconds makes the dashes appear to move.
#include <functional>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/canvas_geometry.h"

namespace nilgo {

inline constexpr int kAntsPhases = 8;

// Walks every segment between consecutive outline points, from the centre of one knot's cell
// to the centre of the next (document coordinates), pixel by pixel without the segment's end
// point. Segments touching a point with negative x are skipped: those points separate
// outlines. One counter runs over the whole outline, starting at phase and going 1..8 round;
// counts 5..8 are dark, 1..4 light. Nothing is walked for fewer than 3 points.
// Only the pixels inside visible (document coordinates, right and bottom one past) are walked
// and plotted; the counter passes over the rest arithmetically, so the dashes are the same as
// for a whole walk and an outline far larger than the window costs only what the window shows.
void WalkAntsOutline(const std::vector<KnotPoint>& outline, double zoom, int height, int phase,
                     const CellRect& visible,
                     const std::function<void(int x, int y, bool dark)>& plot);

}  // namespace nilgo
