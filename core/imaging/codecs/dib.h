#pragma once
// The device-independent bitmap: an info header, a palette and rows bottom-up padded to four
// bytes. A BMP file is a 14-byte file header in front of one, an icon keeps one (with a
// transparency mask under it) per image, and the clipboard exchanges one as it is. This is the
// one reader and the one writer of it, so every one of those reads the same depths and
// compressions under the same limits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

inline constexpr uint32_t kDibCoreHeaderSize = 12;
inline constexpr uint32_t kDibInfoHeaderSize = 40;

// How a container holds its bitmap.
struct DibLayout {
  // Where the first row starts, counted from the start of the bitmap; 0 when the rows follow
  // the header, the colour masks and the palette at once (a packed bitmap, as the clipboard
  // holds it). A BMP file says where in its file header.
  size_t pixelOffset = 0;
  // Icons give one height for the colour rows and the 1-bit mask under them together.
  bool heightIncludesMask = false;
};

// Reads a bitmap of 1, 4, 8 (the palette kept with its reserved bytes), 16, 24 or 32 bits per
// pixel: uncompressed, with bit fields, or run-length (8 and 4 bits); the core header of
// 12 bytes and the info headers of 40 to 124 bytes; rows bottom-up or top-down. Up to 8 bits
// give an 8-bit image, more a 24-bit one. Every size is checked against the bytes, and a
// raster against the common cap on knots, before anything is allocated. The colour card is not
// rebuilt. On failure error says why, for the caller to put its format's name in front.
bool ReadDib(std::span<const uint8_t> bytes, const DibLayout& layout, DesignImage& image,
             std::string& error);

// Appends the packed bitmap of an 8-bit or 24-bit image: a 40-byte header with the image's
// densities, colour count and important colours, the palette with its reserved bytes (an 8-bit
// image without a colour count writes all 256 entries), then the rows. With
// heightIncludesMask the header's height is doubled and an all-opaque mask follows the rows.
// Nothing is appended for an image without a raster.
void AppendDib(const DesignImage& image, const DibLayout& layout, std::vector<uint8_t>& out);

// The bytes AppendDib writes for the image, and where its rows start.
uint64_t DibSize(const DesignImage& image, const DibLayout& layout = {});
uint64_t DibRowsOffset(const DesignImage& image);

}  // namespace nilgo
