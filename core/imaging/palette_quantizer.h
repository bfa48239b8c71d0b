#pragma once
// Turns a true-colour picture into an 8-bit one for formats that hold only a palette. A picture
// with few enough colours keeps them exactly; a richer one gets a median-cut palette.
#include "core/imaging/design_image.h"

namespace nilgo {

// result becomes an 8-bit image of the same size and density whose palette has at most
// maxColors (1..256) entries, each with reserved byte 0. An 8-bit source is copied as it is.
bool QuantizeTo8Bit(const DesignImage& source, int maxColors, DesignImage& result);

}  // namespace nilgo
