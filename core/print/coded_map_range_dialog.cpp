/*
 * Backs the coded map's range dialog: the constructor takes the design's size from the document's
 * background, offers all of it and composes the information text, and Validate later holds the
 * edited fields to that same size.
 */
#include "core/print/coded_map_range_dialog.h"

#include <algorithm>

#include "core/model/demo_doc.h"
#include "core/print/print_engine.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"

namespace nilgo {

CDlgCodingSetting::CDlgCodingSetting(const CDemoDoc& doc) {
  const DesignImage* image = doc.Background();
  if (image && image->IsValid()) {
    width_ = image->GetWidth();
    height_ = image->GetHeight();
  }
  toRow = height_;
  toKnot = width_;
  const int rowsPer7Cm = image && image->IsValid() ? RowsPer7Cm(image->GetYDPM()) : 0;
  information_ =
      kRangeInfoName + doc.carpetName + "\n" +
      FormatText(kRangeInfoSizeFormat, "", int(doc.WidthCm()), int(doc.HeightCm()), rowsPer7Cm) +
      kRangeInfoHint;
}

bool CDlgCodingSetting::Validate(Prompt& prompt) const {
  // A range's end may not lie before its start: with 100 rows, from 40 to 30 is refused with the
  // bounds 40 and 100. Without a valid image the sizes stay 0, so even row 1 is refused.
  const struct {
    int value, low, high;
  } fields[] = {
      {fromRow, 1, height_},
      {toRow, std::max(fromRow, 1), height_},
      {fromKnot, 1, width_},
      {toKnot, std::max(fromKnot, 1), width_},
  };
  for (const auto& f : fields) {
    if (f.value < f.low || f.value > f.high) {
      prompt.Message(FormatText(kRangeBoundsMessage, "", f.low, f.high));
      return false;
    }
  }
  return true;
}

}  // namespace nilgo
