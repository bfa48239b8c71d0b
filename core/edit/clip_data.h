#pragma once
// What copy puts on the clipboard and what paste takes from it: the selected region of the
// design with the knots outside the selection marked transparent, as a device-independent
// bitmap (header, palette and rows bottom-up, the form other programs exchange) and, with its
// colour card, names and materials, in the program's own type (SerializeDesignImage bytes).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"

namespace nilgo {

inline constexpr char kDesignImageMimeType[] = "application/x-nilgo-design-image";
inline constexpr char kBmpMimeType[] = "image/bmp";
inline constexpr char kSvgMimeType[] = "image/svg+xml";
inline constexpr char kClipboardRefusedMessage[] = "Unable to set DIB clipboard data";

// The forms a picture on the clipboard may take, in the order paste and a new design from the
// clipboard both try them: the program's own form (the design image with its colour card,
// exact), a BMP file (the bitmap with its palette's reserved bytes, read here), any other
// picture the platform decodes, and a drawing (SVG, standing in for the metafile), rendered on
// white at its own size.
enum class ClipForm { kDesignImage, kBitmap, kPicture, kDrawing };
inline constexpr ClipForm kClipFormOrder[] = {ClipForm::kDesignImage, ClipForm::kBitmap,
                                              ClipForm::kPicture, ClipForm::kDrawing};

// Reads the two forms core knows by their bytes: the program's own and the BMP file. An
// indexed result has its colour card rebuilt. False (with the reason) for any other form or
// bytes that do not read.
bool ReadClipBytes(ClipForm form, std::span<const uint8_t> bytes, DesignImage& image,
                   std::string& error);
// The BMP form of a copy: a BMP file of the copy image.
std::vector<uint8_t> ClipBmpFile(const DesignImage& copy);

// What a transparent pixel of an outside picture becomes. A layer keeps it transparent, so the
// design shows through: the transparent mark (an empty palette slot, or black in true colour).
// A new design has nothing under it, so the picture is laid on white.
enum class Transparency { kMark, kWhite };

bool CanCopyDesign(const CDemoDoc& doc);

// The region of the selection's bounding box (right and top edges included), or the whole
// design when nothing is selected, cropped into a new image of the design's kind. Knots outside
// the selection, and in an indexed design knots of a disabled colour, become transparent: index
// T (T = number of enabled card colours, at most 255, whose palette entry is set to the empty
// slot value) or, in a true-colour design, black; a black pixel that stays becomes (0, 0, 1).
// Redraws the views. An empty image when there is no design.
DesignImage MakeCopyImage(const CDemoDoc& doc);

// The copy as a packed device-independent bitmap (imaging/codecs/dib.h): header, palette with
// reserved bytes, rows bottom-up. Empty for an image without a raster.
std::vector<uint8_t> ToDib(const DesignImage& image);
// A packed bitmap from the clipboard, read by the one bitmap reader, with its colour card
// rebuilt when it is indexed.
bool FromDib(std::span<const uint8_t> bytes, DesignImage& image, std::string& error);

}  // namespace nilgo
