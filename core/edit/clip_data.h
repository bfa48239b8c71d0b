#pragma once
// What copy puts on the clipboard and what paste takes from it: the selected region of the
// design with the knots outside the selection marked transparent, as a device-independent
// bitmap (header, palette and rows bottom-up, the form other programs exchange) and, with its
// colour card, names and materials, in the program's own type (SerializeDesignImage bytes).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/design_image.h"
#include "model/demo_doc.h"

namespace nilgo {

inline constexpr char kDesignImageMimeType[] = "application/x-nilgo-design-image";
inline constexpr char kClipboardRefusedMessage[] = "Unable to set DIB clipboard data";

bool CanCopyDesign(const CDemoDoc& doc);

// The region of the selection's bounding box (right and top edges included), or the whole
// design when nothing is selected, cropped into a new image of the design's kind. Knots outside
// the selection, and in an indexed design knots of a disabled colour, become transparent: index
// T (T = number of enabled card colours, at most 255, whose palette entry is set to the empty
// slot value) or, in a true-colour design, black; a black pixel that stays becomes (0, 0, 1).
// Redraws the views. An empty image when there is no design.
DesignImage MakeCopyImage(const CDemoDoc& doc);

// A packed DIB: BITMAPINFOHEADER, palette with reserved bytes, rows bottom-up padded to four
// bytes. Empty for an image without a raster.
std::vector<uint8_t> ToDib(const DesignImage& image);
// Reads a packed DIB of 1, 4, 8 (palette kept with its reserved bytes), 16, 24 or 32 bits per
// pixel, uncompressed or with bit fields; rows bottom-up or top-down. Fewer than 16 bits give
// an 8-bit image, more a 24-bit one. Every size is checked against the bytes first.
bool FromDib(std::span<const uint8_t> bytes, DesignImage& image, std::string& error);

}  // namespace nilgo
