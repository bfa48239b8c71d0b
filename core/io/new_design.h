#pragma once
// A blank design as the new-design command makes it from the confirmed dimensions dialog.
#include <cstdint>
#include <memory>

#include "core/imaging/dimensions_dialog.h"
#include "core/model/demo_doc.h"

namespace nilgo {

// An untitled, modified document holding an 8-bit raster of the dialog's size and density and
// the dialog's names. Its colour card holds one colour, activeColor in slot 0, and every knot
// has that colour, so the weaver's first colour code is 1. Null when the raster cannot be made
// (a size the dialog should not have let through).
std::unique_ptr<CDemoDoc> MakeNewDesign(const DimensionsDialogState& confirmed,
                                        uint32_t activeColor);

}  // namespace nilgo
