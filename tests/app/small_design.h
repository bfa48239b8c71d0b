#pragma once
// A small new 8-bit design for the program's tests: white and four more colours, the knot
// (x, y) with palette index (x + y) mod 5, its colour card rebuilt.
#include <memory>
#include <string>

#include "core/imaging/dimensions_dialog.h"
#include "core/io/new_design.h"
#include "core/model/demo_doc.h"

namespace nilgo::testing {

inline std::unique_ptr<CDemoDoc> MakeSmallDesign(int w, int h) {
  DimensionsDialogState state = NewDesignState();
  state.EditWidthKnots(std::to_string(w));
  state.EditHeightKnots(std::to_string(h));
  std::unique_ptr<CDemoDoc> doc = MakeNewDesign(state, MakeColor(255, 255, 255));
  for (uint32_t c :
       {MakeColor(200, 0, 0), MakeColor(0, 200, 0), MakeColor(0, 0, 200), MakeColor(10, 20, 30)})
    doc->AddColor(c);
  DesignImage& image = *doc->Background();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixelIndex(x, y, uint8_t((x + y) % 5));
  doc->RebuildColorCard();
  return doc;
}

}  // namespace nilgo::testing
