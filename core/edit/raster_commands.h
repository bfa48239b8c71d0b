#pragma once
// The commands of the image menu that change the raster's shape: the dimensions command, which
// resamples the design to the dialog's size and density, mirror, flip, the quarter turns and
// the border. Each records the document's undo snapshot just before the background raster
// changes.
#include <optional>

#include "core/imaging/dimensions_dialog.h"
#include "core/util/prompt.h"

namespace nilgo {

class CDemoDoc;

inline constexpr char kMirrorMenuText[] = "آينه";
inline constexpr char kFlipMenuText[] = "واژگون";
inline constexpr char kRotateLeftMenuText[] = "دوران به چپ";
inline constexpr char kRotateRightMenuText[] = "دوران به راست";
inline constexpr char kAddBorderMenuText[] = "اضافه کردن حاشيه ...";
inline constexpr char kAddBorderTitle[] = "اضافه کردن حاشيه به تصوير";
inline constexpr char kBorderLeftLabel[] = "چپ";
inline constexpr char kBorderRightLabel[] = "راست";
inline constexpr char kBorderTopLabel[] = "بالا";
inline constexpr char kBorderBottomLabel[] = "پايين";
inline constexpr int kBorderDefaultLeft = 10;
inline constexpr int kBorderDefaultRight = 20;
inline constexpr int kBorderDefaultTop = 15;
inline constexpr int kBorderDefaultBottom = 15;

// The dialog as the dimensions command opens it for the design, or nothing without a design:
// the raster's size, its vertical density, keep ratio on (off for a raster of exactly
// 100 × 100), the names, the file and the top-row legend line.
std::optional<DimensionsDialogState> OpenDimensions(const CDemoDoc& doc);

// Takes over the confirmed dialog. Names first: when either differs, both are taken and the
// document is marked modified. Then, when width, height or horizontal density differ from the
// raster: both densities, the remembered resize method, an undo snapshot, the modified mark and
// a bilinear resample, then the colour card and the views. A resample to a width or height
// below 1 fails silently and leaves raster, palette and card as they were. Returns whether
// anything changed.
bool ApplyDimensions(CDemoDoc& doc, const DimensionsDialogState& confirmed);

// Each works on the active layer's image. On the background layer it records an undo snapshot
// and marks the document modified first; a failure of the raster operation is shown through
// prompt. Returns whether the operation succeeded (false without an image).
bool MirrorCommand(CDemoDoc& doc, Prompt& prompt);
bool FlipCommand(CDemoDoc& doc, Prompt& prompt);
bool RotateLeftCommand(CDemoDoc& doc, Prompt& prompt);
bool RotateRightCommand(CDemoDoc& doc, Prompt& prompt);
// Borders in knots on each side; the new knots take the palette entry nearest to white.
bool AddBorderCommand(CDemoDoc& doc, int left, int right, int top, int bottom,
                      Prompt& prompt);

}  // namespace nilgo
