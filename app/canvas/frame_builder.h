#pragma once
// The off-screen picture of a canvas area: the hatched background around the design and the
// knots under every pixel of the rest. The view paints through it and the benchmark measures
// it, so both see the same work.
#include <QImage>
#include <QPoint>
#include <QRect>

#include "core/model/knot_frame.h"

namespace nilgo {

// The window around the design: a diagonal cross hatch of grey 191 on white.
inline constexpr int kBackgroundHatchGrey = 191;

// Fills frame (Format_RGB32, at least windowRect's size) with the view's picture of windowRect,
// a rectangle of the window scrolled to scroll; frame's pixel (0, 0) is windowRect's top-left.
void BuildFrame(const CDemoDoc& doc, const FrameLook& look, QPoint scroll, const QRect& windowRect,
                QImage& frame);

}  // namespace nilgo
