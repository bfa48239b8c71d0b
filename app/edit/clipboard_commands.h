#pragma once
// Copy and paste of a design through the system clipboard. Copy offers the selected region in
// three forms: the program's own type (the design image with its colour card, exact), a picture
// with its palette for other programs, and SVG standing in for a vector picture. Paste prefers
// them in that order, which is core's order of clipboard forms (clip_data.h); a new design
// from the clipboard reads the same forms in the same order.
#include <QPoint>
#include <memory>
#include <optional>

#include "core/edit/clip_data.h"

class QMimeData;
class QWidget;

namespace nilgo {

class CDemoDoc;
class DesignImage;
class Prompt;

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

// The picture of data in the first form of kClipFormOrder that it holds and that reads, with
// transparent pixels as transparency says; the form taken, or nothing.
std::optional<ClipForm> ReadClipPicture(const QMimeData& data, Transparency transparency,
                                        DesignImage& picture);

// A new design from data: its picture laid on white. Null when data holds no picture.
std::unique_ptr<DesignImage> NewDesignFromMimeData(const QMimeData* data);

// Whether data (by default the clipboard's) holds a form a paste or a new design can use.
bool ClipboardHasPicture(const QMimeData* data);
bool ClipboardHasPicture();

}  // namespace nilgo
