#pragma once
// The command that turns an open true-colour picture into a design of its own: the picture
// stays open and tied to its file, and the design is a new, unsaved one.
#include <memory>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"
#include "core/photo/colour_reduction.h"

namespace nilgo {

// Added to the name a design of a photo kept as a BMP proposes, so it never proposes the photo.
inline constexpr char kDesignSuffix[] = "-نقشه.bmp";

// The command is offered for a document whose design is a true-colour picture.
bool CanMakeDesignFromPicture(const CDemoDoc& doc);

// A new document holding design (an 8-bit result of ReduceColours) with its colour card and the
// picture's carpet names, modified and without a file; its first save proposes the picture's
// name as a BMP in the picture's folder, never the picture's own file. The picture's document
// is not changed. Null when the command is not offered or design is not an 8-bit design.
std::unique_ptr<CDemoDoc> MakeDesignFromPicture(const CDemoDoc& picture, DesignImage design);

// The colours a design's card gives a reduction to keep: the ticked colours of its card, or
// every enabled one when none is ticked, in card order, with their names and yarn kinds.
// Empty for a true-colour picture or a document without a design.
std::vector<FixedColour> FixedColoursFromCard(const CDemoDoc& card);

}  // namespace nilgo
