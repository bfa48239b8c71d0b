#pragma once
// The one converter between design images and QImages, for every picture that comes from
// outside the program (the clipboard, the screen, a scanner, a drawing) and for the pictures
// the program hands out. Rows of a design run bottom-up, a QImage's top-down.
#include <QByteArray>
#include <QImage>
#include <memory>

#include "core/edit/clip_data.h"
#include "core/imaging/design_image.h"

namespace nilgo {

// Indexed designs become Format_Indexed8 with the palette as colour table (an empty card
// slot's entry fully transparent, so other programs see through it); true colour becomes
// Format_RGB32.
QImage DesignToQImage(const DesignImage& image);

// An 8-bit picture keeps its colour table; any other becomes 24-bit. A fully transparent pixel
// or colour-table entry becomes what transparency asks (the transparent mark of a layer, or
// white); a partly transparent one is laid on white. The density comes from the picture's dots
// per metre. False for a null picture.
bool QImageToDesign(const QImage& picture, Transparency transparency, DesignImage& image);

// A new design from a picture of the screen or the scanner, laid on white; null for a null
// picture.
std::unique_ptr<DesignImage> NewDesignFromPicture(const QImage& picture);

// A drawing rendered on white at its own size; a null picture when the drawing does not read
// or gives itself no size.
QImage RenderDrawing(const QByteArray& svg);

}  // namespace nilgo
