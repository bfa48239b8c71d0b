#pragma once
// The tools that change knots under the pointer: the round pen, the colour tick, the layer
// mover, the fill and the colour picker. Each is a function over the document; the canvas
// only turns mouse events into these calls and redraws what they report.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kNoColorChosenMessage[] = "هيچ رنگي انتخاب نشده است";

// The knots of a round dab of radius r = size - 1 centred on (cx, cy): for each row offset i
// from -r to r, the columns -h..h with h = floor(sqrt(r² - i²)). Only the knots on a raster of
// width × height are visited, so a pen far larger than the design costs no more than the
// design. Sizes below 1 visit nothing.
void ForEachDabKnot(int cx, int cy, int size, int width, int height,
                    const std::function<void(int x, int y)>& visit);

// One dab of the pen at canvas knot (x, y) on the active layer; on the floating layer the
// layer's offset is taken off, so the dab lands where it is seen. An 8-bit layer takes the
// eligible card colour nearest to the active colour; without one the message is shown once and
// nothing is painted (false). Knots outside the raster or the selection stay as they are.
// The views are told about the square of knots within a pen size of (x, y).
bool PenDab(CDemoDoc& doc, int x, int y, int penSize, uint32_t activeColor, Prompt& prompt);
// The press that begins a pen stroke: the stroke's one undo step and the modified mark, then
// its first dab. The dabs of the drag that follows add no further step.
bool PenPress(CDemoDoc& doc, int x, int y, int penSize, uint32_t activeColor, Prompt& prompt);

// The colour tick tool: the palette index of the design knot under (x, y) gets its tick set or
// cleared on the card shown (the active layer's), and the eligible colours follow. Does nothing on a true-colour design; returns true
// when a tick changed (the views have then been told).
bool TickColorUnder(CDemoDoc& doc, int x, int y, bool on);

// The layer mover: the floating layer (when it is the active one) moves by the knots the
// pointer moved since last; last becomes (x, y) in every case.
void MoveLayerStep(CDemoDoc& doc, KnotPoint& last, int x, int y);

// The colour a click of the picker takes: the active layer's colour seen at canvas knot
// (x, y). False where the layer has no pixel.
bool PickColor(const CDemoDoc& doc, int x, int y, uint32_t* color);

// The fill: the knots connected to canvas knot (x, y) through their four neighbours whose
// colour lies within tolerance of the clicked knot's colour (no R, G or B apart by more) take
// the eligible card colour nearest to the active colour. Only selected knots are filled or
// passed through. One undo step; false (with the message) when no colour is eligible, or when
// nothing would change.
bool FillAt(CDemoDoc& doc, int x, int y, uint32_t activeColor, int tolerance, Prompt& prompt);

}  // namespace nilgo
