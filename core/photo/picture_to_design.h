#pragma once
// The command that turns an open true-colour picture into its design, as one undo step: undo
// brings the photograph back whole.
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"
#include "core/photo/colour_reduction.h"

namespace nilgo {

// The command is offered for a document whose design is a true-colour picture.
bool CanMakeDesignFromPicture(const CDemoDoc& doc);

// Puts design (an 8-bit result of ReduceColours) in place of the picture, records the step,
// rebuilds the colour card and redraws as after a change of size. False, changing nothing,
// when the command is not offered or design is not an 8-bit design.
bool MakeDesignFromPicture(CDemoDoc& doc, DesignImage design);

// The colours a design's card gives a reduction to keep: the ticked colours of its card, or
// every enabled one when none is ticked, in card order, with their names and yarn kinds.
// Empty for a true-colour picture or a document without a design.
std::vector<FixedColour> FixedColoursFromCard(const CDemoDoc& card);

}  // namespace nilgo
