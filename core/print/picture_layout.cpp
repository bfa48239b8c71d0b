/*
 * Scales the design to the page's room without distorting it, and draws it only while the cursor
 * is on the page being rendered.
 */
#include "core/print/picture_layout.h"

#include <cstdint>

#include "core/imaging/design_image.h"

namespace nilgo {

PageRect PicturePlace(int width, int height, int pageWidth, int pageHeight) {
  const int64_t w = width, h = height;
  const int64_t roomW = pageWidth - 500, roomH = pageHeight - 1000;
  int64_t fw = roomW, fh = roomH;
  // Cross-multiplying avoids rounded ratios: 2000 × 1000 knots in 20000 × 29000 of room fill the
  // width and get height 10000.
  if (h * roomW < w * roomH)
    fh = h * roomW / w;
  else
    fw = w * roomH / h;
  return {500, 500, int(fw), int(fh)};
}

void PictureLayout::LayOut(CXDC& cursor, const PageContext& context) {
  if (!cursor.OnTarget()) return;
  cursor.surface().DrawImage(PicturePlace(context.image.GetWidth(), context.image.GetHeight(),
                                          cursor.PageWidth(), cursor.PageHeight()),
                             context.image);
}

}  // namespace nilgo
