#pragma once
// Reads a coded-map text (the notation of coded_map_notation.h) back into a design. The text is
// held to the notation: rows ascend from 1 and every row of the design is present; within a row
// colours ascend and appear once, each on the card; within a colour knots ascend, and no knot of
// a row is listed twice. A run of knots may be given as "FIRST-LAST", as it is typed on the
// keypad. Knots a row does not list stay blank (colour 1). Every refusal names its line and
// column, so a typing slip in a long text can be found.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"

namespace nilgo {

struct CodedMapError {
  int line = 0;    // from 1; 0 when the fault is the card's or the size's, not the text's
  int column = 0;  // from 1, in bytes of the line
  std::string text;
  // "line 3, column 5: row 12 appears twice"; the text alone for a fault outside the text
  std::string Describe() const;
};

// Which colour numbers a text may use: colour c when onCard[c - 1].
using CardColors = std::array<bool, kPaletteSize>;
// The enabled entries of the design's colour card.
CardColors CardColorsOf(const CDemoDoc& card);

// Writes the knots the text lists into image (8-bit; its knots are expected blank), through its
// raw rows: the caller rebuilds the colour card. False with the first fault in error; the
// knots read before it are then written.
bool ReadCodedMap(std::string_view text, DesignImage& image, const CardColors& onCard,
                  CodedMapError& error);

// A new design of width × height knots on the colour card of card's design (its palette, names,
// yarn kinds and density) whose knots the text gives, its colour card rebuilt. Null with the
// fault in error when the text does not read; a width or height of 0 takes the card's own.
std::unique_ptr<DesignImage> DesignFromCodedMap(std::string_view text, const CDemoDoc& card,
                                                int width, int height, CodedMapError& error);

}  // namespace nilgo
