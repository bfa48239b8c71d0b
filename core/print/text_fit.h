#pragma once
// Fitting a text to the box a page gives it. Every text a layout puts in a box of its own (the
// footer, the properties block's cells and frame, report headings, colour-card labels) goes
// through here, so none runs out of its box, over its neighbour or off the sheet, whatever the
// paper and whatever the user typed:
//   1. in its own font when it fits;
//   2. else in the smaller font;
//   3. else, in the smaller font, a single line is cut at the last character that fits and
//      ends in an ellipsis, and a box of several lines holds the words that fit, the last of
//      them followed by an ellipsis: the text is cut at a line, never drawn past the box.
#include <string>
#include <string_view>

#include "core/print/surface.h"

namespace nilgo {

// The ellipsis that ends a shortened text (U+2026).
inline constexpr char kFitEllipsis[] = "\u2026";
// No label is printed smaller than this (tenths of a point): 6 pt is read at arm's length.
inline constexpr int kSmallestLabelSize = 60;

// The smaller font of a box's text: two thirds of its size (the 12 pt table and card labels
// become the 8 pt label font), never below 6 pt.
PrintFont SmallerFont(const PrintFont& font);

struct FittedText {
  std::string text;  // what is drawn: the whole text or its shortened head
  PrintFont font;    // the font it is drawn in
  int width = 0;     // one line: its width; several: the box's width
  int height = 0;    // the height it takes
  bool shortened = false;
};

// How the text fits a box width × height. A box of one line (lines false) takes the text on
// one line, its line breaks included; a box of several lines breaks it at spaces and at its
// line breaks. Leaves `font` selected on the surface.
FittedText FitText(Surface& surface, std::string_view text, int width, int height,
                   const PrintFont& font, bool lines);

// Fits the text to the box and draws it there with the flags of DrawTextBox (kWordWrap makes
// it a box of several lines). Leaves `font` selected.
void DrawFittedText(Surface& surface, const PageRect& box, std::string_view text, unsigned flags,
                    const PrintFont& font);

// Fits one line to width and draws it with its top at y; x as for Surface::DrawText. Leaves
// `font` selected.
void DrawFittedLine(Surface& surface, int x, int y, int width, std::string_view text,
                    const PrintFont& font, unsigned align = kAlignLeft);

}  // namespace nilgo
