#pragma once
// A design image as bytes, exactly: knots, palette with its reserved bytes, colour count,
// densities, selection mask and box, and the colour card with its names and materials. The undo
// history keeps states in this form and the program's own clipboard type carries it, so the
// reader treats its input as hostile: every size is checked against the bytes before anything
// is allocated.
//
// Layout (little-endian): an 80-byte header, then three zstd frames: the card block (palette,
// names, materials, colour card), the knot plane and, when there is a selection, the mask plane.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/design_image.h"

namespace nilgo {

std::vector<uint8_t> SerializeDesignImage(const DesignImage& image);
// On failure image is left empty (Destroy) and error says why.
bool DeserializeDesignImage(std::span<const uint8_t> bytes, DesignImage& image, std::string& error);

// --- pieces the undo history builds its compact states from --------------------------------

// One zstd frame (level 1) that records the size of its content; contexts are reused per thread.
std::vector<uint8_t> CompressFrame(std::span<const uint8_t> bytes);
// True when the frame is one whole frame that yields exactly out.size() bytes.
bool DecompressFrame(std::span<const uint8_t> frame, std::span<uint8_t> out);
// zstd cannot expand a frame by more than this (a 4-byte run block stands for 128 KiB), so a
// frame that claims more is refused before its output is allocated.
inline constexpr uint64_t kMaxFrameExpansion = 32768;

// Everything but the two planes: the header (sizes, depth, colour counts, densities, selection
// box) and the card block.
struct ImageShell {
  int32_t width = 0, height = 0, bpp = 0;
  int32_t numColors = 0, importantColors = 0;
  int32_t xdpm = 0, ydpm = 0;
  bool hasMask = false;
  KnotBox selectionBox{};
  std::vector<uint8_t> card;  // the card block, decompressed
  size_t PlaneBytes() const { return size_t(width) * size_t(height) * size_t(bpp / 8); }
  size_t MaskBytes() const { return size_t(width) * size_t(height); }
};
std::vector<uint8_t> SerializeImageShell(const DesignImage& image);
bool ParseImageShell(std::span<const uint8_t> bytes, ImageShell& shell, std::string& error);
// Sets palette, colour counts, densities, names, materials and colour card from the shell; the
// planes and the selection are the caller's.
void ApplyImageShell(const ImageShell& shell, DesignImage& image);

}  // namespace nilgo
