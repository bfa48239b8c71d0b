#pragma once
// Copy and paste of a design through the system clipboard. Copy offers the selected region in
// three forms: the program's own type (the design image with its colour card, exact), a picture
// with its palette for other programs, and SVG standing in for a vector picture. Paste prefers
// them in that order.
#include <QPoint>

class QMimeData;
class QWidget;

namespace nilgo {

class CDemoDoc;
class Prompt;

inline constexpr char kBmpMimeType[] = "image/bmp";
inline constexpr char kSvgMimeType[] = "image/svg+xml";

// The clipboard content of a copy of doc (nothing without a design).
QMimeData* MakeCopyMimeData(const CDemoDoc& doc);

// Puts the copy on the clipboard; when the clipboard does not take it, says so through prompt.
bool CopyDesign(const CDemoDoc& doc, Prompt& prompt);

// What a paste did.
enum class PasteOutcome { Nothing, FloatingLayer, ReplacedDesign };

// A picture on the clipboard becomes the floating layer at the top-left corner of the visible
// part of the canvas (scroll position and zoom); a vector picture alone replaces the design
// (one undo step). In every case the design's selection is cleared and the views redrawn.
PasteOutcome PasteIntoDesign(CDemoDoc& doc, QPoint scroll, double zoom);

// The same choice for a mime data object (tests, drops).
PasteOutcome PasteMimeData(CDemoDoc& doc, const QMimeData& data, QPoint scroll, double zoom);

// Whether the clipboard holds anything a paste can use.
bool ClipboardHasPicture();

}  // namespace nilgo
