#pragma once
// The carpet file of the older reader device ("nk"): a small header, one scrambled byte per
// knot from the bottom row up, then the colours as blue, green, red triplets.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

// The one-byte mask the writer, this reader and the device sender share.
inline constexpr uint8_t kCarpetFileMask = 0xA7;
inline constexpr size_t kCarpetFileHeaderSize = 24;
inline constexpr char kCarpetFileNotFound[] = "NK File not found";

struct CarpetFileContent {
  DesignImage image;
  std::string latinName;  // up to 15 characters
};

// Checks that the bytes hold every knot and colour the header announces before anything is
// allocated; a short or inconsistent file gives false with the reason.
bool ReadCarpetFile(std::span<const uint8_t> bytes, CarpetFileContent& out, std::string& error);

inline constexpr char kCarpetFileTooLarge[] =
    "a carpet file holds at most 65535 knots a row and 65535 rows";

// What keeps the design out of a carpet file, whose header holds its sizes in 16 bits: empty
// when it fits, else kCarpetFileTooLarge (the sizes would be cut to a wrong carpet).
std::string CarpetFileFault(const DesignImage& image);

// The file the reader device and the sender expect, including the trailing table of 513
// counting values. Each name character is the low 8 bits of its UTF-16 unit, at most 15 of
// them; colors is how many colour triplets follow the knots (the image's colour count when
// negative). Empty when CarpetFileFault names a fault.
std::vector<uint8_t> WriteCarpetFile(const DesignImage& image, const std::string& latinName,
                                     int colors = -1);

}  // namespace nilgo
