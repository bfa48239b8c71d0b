#pragma once
// The coded-map notation: the weaver's text form of a design, shared by every coded map of the
// system. Rows are numbered from 1 at the bottom, knots from 1 at the left, colours by palette
// index + 1. Each row is a line "*r"; each colour that occurs in it a line "/c" followed on
// the same line by " k" for every knot of that colour, left to right. Every line begins with a
// line break, so a text begins with an empty line.
#include <string>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"

namespace nilgo {

// The colour numbers a colour-priority text runs over: 1 up to the number of colours in the
// colour card, or up to the highest colour a knot uses when that is higher (knots of a colour
// left beyond an unrenumbered card would otherwise vanish from the text without a word).
int NotationColorCount(const CDemoDoc& doc);

// Appends the notation of rows firstRow..lastRow (1-based, inclusive) of an indexed image to
// out, colours 1..colorCount, every knot listed singly, colour 1 included; line breaks are
// carriage return + line feed, as plain-text exports are written.
void AppendCodedMapRows(const DesignImage& image, int colorCount, int firstRow, int lastRow,
                        std::string& out);

// The whole colour-priority text of the design's background layer.
std::string ColorPriorityText(const CDemoDoc& doc);

// Writes that text to path, replacing the file in one step; false with error when the design
// has no indexed background or the file cannot be written (the old file then stays).
bool WriteColorPriorityFile(const CDemoDoc& doc, const std::string& path, std::string& error);

}  // namespace nilgo
