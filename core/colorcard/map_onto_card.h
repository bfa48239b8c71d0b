#pragma once
// A picture laid onto a colour card: the design a workshop weaves from a photograph with the
// yarns it has. The command-line tool's "map" and the program share this one rule, the same
// nearest-colour rule a merge of a floating layer writes with.
#include <memory>
#include <string>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"

namespace nilgo {

// A new 8-bit design of width × height knots, every knot index 0, that takes the card's palette,
// colour names, yarn kinds and density: the ground every design made on a card starts from.
// Null, with the reason, when the raster cannot be made.
std::unique_ptr<DesignImage> BlankDesignOnCard(const DesignImage& card, int width, int height,
                                               std::string& error);

// A new 8-bit design of the picture's size whose every knot is the eligible colour of card's
// design (its ticked colours, or every enabled one) nearest to the pixel by card's metric. The
// design takes the card's palette, colour names, yarn kinds and density; its colour card is
// rebuilt. Null, with the reason, when card's design is true colour or has no eligible colour.
std::unique_ptr<DesignImage> MapPictureOntoCard(const DesignImage& picture, CDemoDoc& card,
                                                std::string& error);

}  // namespace nilgo
