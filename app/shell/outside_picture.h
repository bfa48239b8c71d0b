#pragma once
// Pictures that come from outside the program (the clipboard, the screen, a scanner) turned
// into design images: an indexed picture keeps its palette, anything else becomes true colour.
#include <QImage>
#include <memory>

#include "imaging/design_image.h"

class QMimeData;

namespace nilgo {

// Null for a null picture. Transparent pixels are laid on white first.
std::unique_ptr<DesignImage> DesignImageFromPicture(const QImage& picture);

// What a new design from the clipboard takes, in order of preference: the program's own design
// image with its colour card, a bitmap, or a drawing (SVG, rendered on white).
bool ClipboardHasPicture(const QMimeData* data);
std::unique_ptr<DesignImage> DesignImageFromClipboard(const QMimeData* data);

}  // namespace nilgo
