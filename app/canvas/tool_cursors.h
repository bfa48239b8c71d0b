#pragma once
// The cursors of the drawing tools. The pictures are drawn here, so they look the same on every
// desktop; each keeps its hot spot where the tool acts.
#include <QCursor>

namespace nilgo {

enum class ToolCursor {
  Hand,          // the move tool, hot spot (9, 9)
  PanZoomHand,   // the space bar held: a hand with a plus and a minus, hot spot (9, 9)
  Magnifier,     // the zoom tool: a glass with a plus, hot spot (5, 5)
  TickCrossHair, // the colour tick: a cross-hair with a ticked box, hot spot (8, 7)
  Eyedropper,    // the colour picker, hot spot (9, 6)
  SizeAll,       // over a selection handle
  CrossHair,     // every other case
};

QCursor MakeToolCursor(ToolCursor which);

// The round cursor of the pen and the stamp pen for a pen radius of a screen pixels: a circle
// of alternating dark and light pixels, which shows on any carpet colour, and a cross-hair
// while the circle is small.
QCursor RoundCursor(int a);

}  // namespace nilgo
