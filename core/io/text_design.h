#pragma once
// The text design ("dkb"): a free text header that names the size as width*height, then
// little-endian 32-bit records that choose a row, a colour, and the knots of that colour.
#include <cstdint>
#include <span>
#include <string>

#include "core/imaging/design_image.h"

namespace nilgo {

inline constexpr char kTextDesignNotOpened[] = "The file fscanf.out was not opened\n";
inline constexpr int kTextDesignDefaultSize = 500;

// Builds the knot raster; its palette stays all disabled until colours come from a picture.
// Records that name rows, columns or colours outside the raster write nothing. An empty file
// is refused ("The file is empty").
bool ReadTextDesign(std::span<const uint8_t> bytes, DesignImage& out, std::string& error);

}  // namespace nilgo
