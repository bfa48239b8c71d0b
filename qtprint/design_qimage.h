#pragma once
// The one converter between design images and QImages: for the pictures the program hands out
// and takes in (the clipboard, the screen, a scanner, a drawing), the pages it prints and the
// pictures its dialogs show. Rows of a design run bottom-up, a QImage's top-down.
#include <QImage>

#include "core/edit/clip_data.h"
#include "core/imaging/design_image.h"

namespace nilgo {

// What an empty card slot's knots show: nothing (other programs see through them), or the
// slot's own colour (a page or a preview shows every knot as its palette says).
enum class EmptySlots { kSeeThrough, kOwnColour };

// Indexed designs become Format_Indexed8 with the palette as colour table; true colour
// becomes Format_RGB32. The picture's dots per metre are the design's densities.
QImage DesignToQImage(const DesignImage& image, EmptySlots emptySlots = EmptySlots::kSeeThrough);

// An 8-bit picture keeps its colour table; any other becomes 24-bit. A fully transparent pixel
// or colour-table entry becomes what transparency asks (the transparent mark of a layer, or
// white); a partly transparent one is laid on white. The density comes from the picture's dots
// per metre. False for a null picture.
bool QImageToDesign(const QImage& picture, Transparency transparency, DesignImage& image);

}  // namespace nilgo
