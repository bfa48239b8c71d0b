#pragma once
// The print commands of a design: the plain picture print and the coded map. Each opens the
// job's print preview over the design's view; the coded map first checks the colour
// numbering and asks for its range of rows and knots.
#include <functional>

class QWidget;

namespace nilgo {

class CDemoDoc;
class CodingRangeDialog;
class PrintPreviewWindow;
class Prompt;
struct CarpetSettings;

// Whether the design can be printed as a map: an 8-bit background and no floating layer.
bool CanPrintMap(const CDemoDoc* doc);

// Opens the preview of the plain picture print over parent; the window closes with parent.
PrintPreviewWindow* PrintPicturePreview(QWidget* parent, const CDemoDoc& doc,
                                        const CarpetSettings& settings);

// The coded map: the colour-numbering check (its message through prompt, and no job when it
// fails), then the range dialog (no job when it is cancelled), then the preview. askRange
// runs the dialog; by default it is shown modally.
PrintPreviewWindow* PrintCodedMapPreview(
    QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings, Prompt& prompt,
    const std::function<bool(CodingRangeDialog&)>& askRange = {});

}  // namespace nilgo
