#pragma once
// The text tool's lettering: the text record drawn one pixel per knot, and laid onto a design.
#include <QFont>
#include <QImage>

#include "core/imaging/text_record.h"
#include "core/model/demo_doc.h"
#include "core/util/prompt.h"

namespace nilgo {

// The record's face, weight, italic and underline as a Qt font; the size is the caller's.
QFont FontOfRecord(const TextFont& font);

// The record's text at knot resolution: the font's pixel size is the record's height, lines
// are aligned as the record says, letters are soft-edged only with smoothing. With the
// background on, a rounded box lies behind the text in the background colour, its alpha
// 1 - opacity (the opacity works as transparency); its corner radius is the rounding percentage
// of the record's height (at most half the box's height), and it reaches half that radius past
// the letters on either side so the corners do not cut them. Format_ARGB32, transparent where
// nothing is drawn, grown to letters that lean out of their box (italics). Null when there is
// nothing to draw.
QImage RenderTextKnots(const TextRecord& record);

// Draws the record and lays it onto the active layer of doc with its top-left corner on design
// knot (x, y), y counted from the bottom (PlaceKnotPicture says how colours become knots).
// False when nothing changed; the reason, if the user needs one, went to prompt.
bool PlaceText(CDemoDoc& doc, const TextRecord& record, int x, int y, Prompt& prompt);

}  // namespace nilgo
