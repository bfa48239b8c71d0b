#include "core/imaging/dimensions_dialog.h"

#include "core/imaging/density_units.h"

namespace nilgo {
namespace {

int rememberedResizeMethod = 0;

}  // namespace

int RememberedResizeMethod() { return rememberedResizeMethod; }

void RememberResizeMethod(int index) {
  if (index >= 0 && index < kResizeMethodCount) rememberedResizeMethod = index;
}

void DimensionsDialogState::Open(const DimensionsOpening& opening) {
  width_ = opening.width;
  height_ = opening.height;
  density_ = opening.density;
  aspectRatio_ = opening.aspectRatio;
  keepRatio_ = opening.keepRatio;
  keepRealSize_ = false;
  unit_ = 0;
  resizeMethod_ = RememberedResizeMethod();
  carpetName_ = opening.carpetName;
  carpetNameLatin_ = opening.carpetNameLatin;
  file_ = opening.file;
  identifier_ = opening.identifier;
  legend_ = opening.legend;
  widthKnotsBox_ = std::to_string(width_);
  heightKnotsBox_ = std::to_string(height_);
  WidthCmFromKnots();
  HeightCmFromKnots();
  ShowDensity();
  ShowTotals();
}

void DimensionsDialogState::EditWidthKnots(std::string_view text) {
  if (!KnotBoxesEnabled()) return;
  widthKnotsBox_ = text;
  width_ = TruncateToInt(ReadNumber(text));
  WidthCmFromKnots();
  if (keepRatio_) HeightFromWidth();
  ShowTotals();
}

void DimensionsDialogState::EditHeightKnots(std::string_view text) {
  if (!KnotBoxesEnabled()) return;
  heightKnotsBox_ = text;
  height_ = TruncateToInt(ReadNumber(text));
  HeightCmFromKnots();
  if (keepRatio_) {
    // Truncated with no half-knot rounding, unlike height from width: sizes already chosen
    // with this dialog depend on the exact counts of both directions.
    width_ = TruncateToInt(height_ * aspectRatio_);
    widthKnotsBox_ = std::to_string(width_);
    WidthCmFromKnots();
  }
  ShowTotals();
}

void DimensionsDialogState::EditWidthCm(std::string_view text) {
  widthCmBox_ = text;
  widthCm_ = ReadNumber(text);
  if (keepRatio_) {
    heightCm_ = widthCm_ / aspectRatio_;
    heightCmBox_ = CentimetreText(heightCm_);
  }
  AfterCentimetreEdit();
}

void DimensionsDialogState::EditHeightCm(std::string_view text) {
  heightCmBox_ = text;
  heightCm_ = ReadNumber(text);
  if (keepRatio_) {
    widthCm_ = heightCm_ * aspectRatio_;
    widthCmBox_ = CentimetreText(widthCm_);
  }
  AfterCentimetreEdit();
}

void DimensionsDialogState::EditDensity(std::string_view text) {
  densityBox_ = text;
  const int d = KnotsPerMetreFrom(unit_, ReadNumber(text));
  if (d >= 1) {
    density_ = uint32_t(d);
    WidthCmFromKnots();
    HeightCmFromKnots();
  }
  ShowTotals();
}

void DimensionsDialogState::SelectUnit(int unit) {
  if (unit < 0 || unit >= kDensityUnitCount) return;
  unit_ = unit;
  ShowDensity();
}

// The sections and area lines follow the box edits only; switching keep ratio on leaves them
// as they stood until the next edit.
void DimensionsDialogState::SetKeepRatio(bool on) {
  if (!KeepRatioEnabled() || on == keepRatio_) return;
  keepRatio_ = on;
  if (on) HeightFromWidth();
}

// Ticking the box changes only the states: the counts stay as they are, and keep ratio is
// switched on without fitting the height to the width.
void DimensionsDialogState::SetKeepRealSize(bool on) {
  keepRealSize_ = on;
  if (on) keepRatio_ = true;
}

void DimensionsDialogState::SelectResizeMethod(int index) {
  if (index >= 0 && index < kResizeMethodCount) resizeMethod_ = index;
}

void DimensionsDialogState::WidthCmFromKnots() {
  widthCm_ = CentimetresFrom(width_, density_);
  widthCmBox_ = CentimetreText(widthCm_);
}

void DimensionsDialogState::HeightCmFromKnots() {
  heightCm_ = CentimetresFrom(height_, density_);
  heightCmBox_ = CentimetreText(heightCm_);
}

void DimensionsDialogState::ShowDensity() { densityBox_ = DensityText(unit_, density_); }

void DimensionsDialogState::HeightFromWidth() {
  height_ = TruncateToInt(width_ / aspectRatio_ + 0.5);
  heightKnotsBox_ = std::to_string(height_);
  HeightCmFromKnots();
}

// A size typed in centimetres either keeps the knots and changes the density (real size kept,
// derived from the width) or keeps the density and changes the knots.
void DimensionsDialogState::AfterCentimetreEdit() {
  if (keepRealSize_) {
    // A width of 0 cm (an emptied box while typing) would give no density at all; the
    // previous density stays then, as it does for the density box.
    const int d = TruncateToInt(width_ * 100.0 / widthCm_);
    if (d >= 1) density_ = uint32_t(d);
    ShowDensity();
  } else {
    width_ = TruncateToInt(density_ * widthCm_ / 100);
    height_ = TruncateToInt(density_ * heightCm_ / 100);
    widthKnotsBox_ = std::to_string(width_);
    heightKnotsBox_ = std::to_string(height_);
  }
  ShowTotals();
}

void DimensionsDialogState::ShowTotals() {
  sectionsBox_ = SectionsText(width_, height_);
  areaBox_ = AreaText(widthCm_, heightCm_);
}

DimensionsDialogState NewDesignState() {
  DimensionsOpening opening;
  opening.width = kNewDesignWidth;
  opening.height = kNewDesignHeight;
  opening.density = kNewDesignDensity;
  opening.aspectRatio = double(kNewDesignWidth) / kNewDesignHeight;
  opening.keepRatio = false;
  opening.carpetName = kNewDesignName;
  opening.carpetNameLatin = kNewDesignNameLatin;
  return DimensionsDialogState(opening);
}

}  // namespace nilgo
