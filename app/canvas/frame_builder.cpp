#include "app/canvas/frame_builder.h"

#include <array>

namespace nilgo {

namespace {

// The diagonal cross hatch (an 8 × 8 tile whose two diagonals are grey) written straight into
// the pixels: a painter's pattern fill costs more than all the knots of a frame.
void FillBackground(QImage& frame, const QRect& local, QPoint origin) {
  if (local.isEmpty()) return;
  const ScreenPixel grey =
      ScreenRgb(kBackgroundHatchGrey, kBackgroundHatchGrey, kBackgroundHatchGrey);
  const ScreenPixel white = ScreenRgb(255, 255, 255);
  for (int y = local.top(); y <= local.bottom(); ++y) {
    // Two's complement makes "& 7" a true modulo 8, left of the origin too.
    const int ty = (y - origin.y()) & 7;
    std::array<ScreenPixel, 8> tile;
    for (int tx = 0; tx < 8; ++tx) tile[tx] = (tx == ty || tx == 7 - ty) ? grey : white;
    auto* out = reinterpret_cast<ScreenPixel*>(frame.scanLine(y));
    for (int x = local.left(); x <= local.right(); ++x) out[x] = tile[(x - origin.x()) & 7];
  }
}

}  // namespace

void BuildFrame(const CDemoDoc& doc, const FrameLook& look, QPoint scroll, const QRect& windowRect,
                QImage& frame) {
  const FrameArea area{windowRect.left() + scroll.x(), windowRect.top() + scroll.y(),
                       windowRect.width(), windowRect.height()};
  const FrameArea part = DisplayedPart(doc, area, look.zoom);
  // The hatch stays fixed to the design's origin, so scrolling does not make it crawl.
  const QPoint origin(-area.left, -area.top);
  // Only what the design leaves uncovered gets the background: the band to its right and the
  // band below it.
  const int coveredRight = part.width > 0 ? part.left + part.width - area.left : 0;
  const int coveredBottom = part.height > 0 ? part.top + part.height - area.top : 0;
  if (part.width <= 0 || part.height <= 0) {
    FillBackground(frame, QRect(0, 0, area.width, area.height), origin);
    return;
  }
  FillBackground(frame, QRect(coveredRight, 0, area.width - coveredRight, area.height), origin);
  FillBackground(frame, QRect(0, coveredBottom, coveredRight, area.height - coveredBottom), origin);
  auto* pixels = reinterpret_cast<ScreenPixel*>(frame.bits());
  RenderKnotFrame(doc, area, look, pixels, frame.bytesPerLine() / 4);
}

}  // namespace nilgo
