#pragma once
// Pictures from outside the program made into designs: the screen, a scanner, a drawing of
// the clipboard. The conversion itself is qtprint/design_qimage's.
#include <QByteArray>
#include <QImage>
#include <memory>

#include "core/imaging/design_image.h"
#include "qtprint/design_qimage.h"

namespace nilgo {

// A new design from a picture of the screen or the scanner, laid on white; null for a null
// picture.
std::unique_ptr<DesignImage> NewDesignFromPicture(const QImage& picture);

// A drawing rendered on white at its own size; a null picture when the drawing does not read
// or gives itself no size.
QImage RenderDrawing(const QByteArray& svg);

}  // namespace nilgo
