#pragma once
// The design image: a knot raster (8-bit indexed, one pixel per knot) with its palette, density
// and the colour card that travels with it by value. A design image may also hold a 24-bit true
// colour picture, which has no colour card. Rows are addressed bottom-up: y = 0 is the first
// row woven. Every knot write of an 8-bit image passes through SetPixelIndex so the per-colour
// knot counts stay exact without rescanning.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/ccolor.h"

namespace nilgo {

// A box of knots, all four edges inclusive; top is the highest row (y grows upward).
struct KnotBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return top - bottom + 1; }
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
  friend bool operator==(const KnotBox&, const KnotBox&) = default;
};

struct KnotPoint {
  int x = 0, y = 0;
  friend bool operator==(const KnotPoint&, const KnotPoint&) = default;
};

inline constexpr int kColorNameUnits = 100;     // 99 characters and the terminating zero
inline constexpr int kDefaultDotsPerMetre = 3780;
inline constexpr int kPaletteSize = 256;
// No file of ours may ask for more knots than this (a 16384 x 16384 raster); a carpet of
// 10 m at 1000 knots per metre has 10^8 knots, well below.
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

using ProgressFn = std::function<void(int percent)>;

class DesignImage {
 public:
  DesignImage();

  // --- raster ---------------------------------------------------------------------------
  // Creates a raster of the given size: every knot 0 (or black), every palette entry the
  // disabled sentinel. bpp is 8 or 24. Fails (with a last-error text) on other depths,
  // non-positive sizes or a raster too large to hold.
  bool Create(int width, int height, int bpp);
  void Destroy();
  bool IsValid() const { return width_ > 0 && height_ > 0; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBpp() const { return bpp_; }
  bool IsIndexed() const { return bpp_ == 8; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Index of a knot. Outside the raster the knot at (0, 0) is returned, which callers that
  // look at neighbours rely on.
  uint8_t GetPixelIndex(int x, int y) const;
  // The one knot write: ignored outside the raster or outside an existing selection; keeps
  // the old and the new colour's knotCount exact.
  void SetPixelIndex(int x, int y, uint8_t index);
  // The same write for the knots x0..x1 of row y, for tools that change whole runs (the fill).
  void SetPixelRun(int y, int x0, int x1, uint8_t index);
  // 8-bit: the knot's palette entry as a colour value, reserved byte included; 24-bit: the
  // pixel's colour (D byte 0). Outside the raster: 0.
  uint32_t GetPixelColor(int x, int y) const;
  // 8-bit: writes GetNearestIndex(colour) through SetPixelIndex; 24-bit: stores R, G, B.
  void SetPixelColor(int x, int y, uint32_t color);

  // Raw rows for the core's fast loops. Writes through these bypass the knot counts and the
  // selection; whoever uses them rebuilds the colour card afterwards.
  const uint8_t* RawRow(int y) const { return pixels_.data() + size_t(y) * stride_; }
  uint8_t* RawRow(int y) { return pixels_.data() + size_t(y) * stride_; }
  size_t Stride() const { return stride_; }
  const std::vector<uint8_t>& RawPixels() const { return pixels_; }

  // --- palette --------------------------------------------------------------------------
  int GetNumColors() const { return numColors_; }
  // Sets how many palette entries are in use (loaders); entries beyond stay as they are.
  void SetNumColors(int count);
  int GetImportantColors() const { return importantColors_; }
  void SetImportantColors(int count) { importantColors_ = count; }
  RgbQuad GetPaletteColor(int index) const;
  // An 8-bit image's colour count grows to take a colour written past it (the slots passed
  // over stay empty); an empty slot written there changes nothing.
  void SetPaletteColor(int index, RgbQuad quad);
  // By 32-bit colour value: the D byte goes to and comes from the reserved byte.
  uint32_t GetPaletteColorValue(int index) const { return ColorFromQuad(GetPaletteColor(index)); }
  void SetPaletteColorValue(int index, uint32_t color) { SetPaletteColor(index, QuadFromColor(color)); }
  // All 256 entries, those beyond the colour count included, for exact copies of the state.
  const std::array<RgbQuad, kPaletteSize>& RawPalette() const { return palette_; }
  void SetRawPalette(const std::array<RgbQuad, kPaletteSize>& palette) { palette_ = palette; }
  // Index 0..n-1 (n = important colours when set, else the colour count) with the smallest
  // squared RGB distance; ties go to the lowest index. Disabled slots compete as black.
  int GetNearestIndex(uint32_t color) const;
  // The same search over the enabled entries only, so a resampled or bordered design never
  // gets knots of an empty card slot; falls back to GetNearestIndex when no entry is enabled.
  int GetNearestEnabledIndex(uint32_t color) const;

  // --- density --------------------------------------------------------------------------
  int GetXDPM() const { return xdpm_; }
  int GetYDPM() const { return ydpm_; }
  void SetXDPM(int dpm) { xdpm_ = dpm > 0 ? dpm : kDefaultDotsPerMetre; }
  void SetYDPM(int dpm) { ydpm_ = dpm > 0 ? dpm : kDefaultDotsPerMetre; }

  // --- selection ------------------------------------------------------------------------
  bool SelectionIsValid() const { return !selection_.empty(); }
  void SelectionDelete();
  // Starts an empty selection mask (nothing selected yet).
  void SelectionCreate();
  KnotBox SelectionGetBox() const { return selectionBox_; }
  // Membership of one knot: without a selection every knot is inside.
  bool SelectionIsInside(int x, int y) const;
  // The knots inside the closed polygon or on its edges join the mask. A point with x = -1
  // ends one outline and starts the next.
  bool SelectionAddPolygon(const KnotPoint* points, int count, uint8_t level = 255);
  bool SelectionAddRect(const KnotBox& box, uint8_t level = 255);
  // One byte per knot, rows bottom-up; empty when there is no selection.
  const std::vector<uint8_t>& SelectionMask() const { return selection_; }
  // Takes a stored mask with its box as they were (empty mask: no selection). Refused when the
  // mask does not have one byte per knot.
  bool SetSelectionMask(std::vector<uint8_t> mask, const KnotBox& box);

  // --- whole-raster operations ----------------------------------------------------------
  // Bilinear resample; an 8-bit raster goes through the nearest enabled palette entry.
  // Palette, density and the colour card arrays stay.
  bool Resample(int newWidth, int newHeight);
  bool Mirror();
  bool Flip();
  bool RotateLeft();
  bool RotateRight();
  // Borders of new knots around the raster, which take the palette entry nearest to colour.
  bool Expand(int left, int top, int right, int bottom, uint32_t color);
  // A raster of the box's knots (clipped to the raster).
  bool Crop(const KnotBox& box);
  // Besides the raster (and optionally the selection mask), takes over colorNames and
  // colorMaterials; the colour card itself is rebuilt by the receiver.
  void Copy(const DesignImage& src, bool copyPixels = true, bool copySelection = true);
  // Moves raster, palette and header out of src, leaving it empty; this image's colour-card
  // arrays stay as they were.
  void Transfer(DesignImage& src);
  // Converts an 8-bit raster to 24-bit in place; the colour card no longer applies.
  bool IncreaseBpp24();

  const std::string& GetLastError() const { return lastError_; }
  void SetLastError(std::string text) { lastError_ = std::move(text); }

  // --- colour card ----------------------------------------------------------------------
  std::u16string ColorName(int index) const;
  // Keeps at most 99 code units (never half of a surrogate pair).
  void SetColorName(int index, std::u16string_view name);
  int32_t ColorMaterial(int index) const { return colorMaterials[index & 0xFF]; }
  void SetColorMaterial(int index, int32_t kind) { colorMaterials[index & 0xFF] = kind; }

  // Recomputes every CColor from the palette, the knot counts (only selected knots when a
  // selection exists) and the top-row first columns.
  void RebuildColorCard(const ProgressFn& progress = {});
  bool TopRowLegendValid() const;
  // Number of enabled colour-card entries.
  int EnabledColorCount() const;
  // Knots per colour counted from the raster (or the selection), for checks of the counts.
  std::array<int64_t, kPaletteSize> CountKnotsSlow() const;

  std::array<std::array<char16_t, kColorNameUnits>, kPaletteSize> colorNames{};
  std::array<int32_t, kPaletteSize> colorMaterials{};
  std::array<CColor, kPaletteSize> colorCard{};

 private:
  size_t Offset(int x, int y) const { return size_t(y) * stride_ + size_t(x) * (bpp_ / 8); }
  void ResetPaletteToDisabled();
  void UpdateSelectionBox();
  void FillPolygon(const KnotPoint* points, int count, uint8_t level);
  void ReplaceRaster(int width, int height, std::vector<uint8_t> pixels);

  int width_ = 0, height_ = 0, bpp_ = 0;
  size_t stride_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<RgbQuad, kPaletteSize> palette_{};
  int numColors_ = 0;
  int importantColors_ = 0;
  int xdpm_ = kDefaultDotsPerMetre, ydpm_ = kDefaultDotsPerMetre;
  std::vector<uint8_t> selection_;  // empty: no selection; else one byte per knot
  KnotBox selectionBox_{};
  std::string lastError_;
};

}  // namespace nilgo
