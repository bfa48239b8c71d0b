#pragma once
// The plain print of the picture: the design scaled to fit the page, on one page.
#include "core/print/page_layout.h"

namespace nilgo {

class PictureLayout : public PageLayout {
 public:
  int Kind() const override { return kPrintPicture; }
  void LayOut(CXDC& cursor, const PageContext& context) override;
};

// Where the picture goes on a page of W × H: its box starts at (500, 500) and its far corner
// is the fitted size itself, as the workshops' printouts have it (not 500 further on).
PageRect PicturePlace(int width, int height, int pageWidth, int pageHeight);

}  // namespace nilgo
