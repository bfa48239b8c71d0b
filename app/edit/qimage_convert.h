#pragma once
// Design images as QImages and back, for the clipboard and for pictures Qt decodes. Rows of a
// design run bottom-up, a QImage's top-down.
#include <QImage>

#include "imaging/design_image.h"

namespace nilgo {

// Indexed designs become Format_Indexed8 with the palette as colour table (an empty card
// slot's entry fully transparent, so other programs see through it); true colour becomes
// Format_RGB32.
QImage DesignToQImage(const DesignImage& image);

// An 8-bit QImage keeps its colour table (fully transparent entries become empty slots); any
// other becomes 24-bit, with fully transparent pixels black, the transparent mark of a
// true-colour layer. The density comes from the picture's dots per metre. False for a null
// picture.
bool QImageToDesign(const QImage& picture, DesignImage& image);

}  // namespace nilgo
