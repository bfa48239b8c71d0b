#pragma once
// What the status bar says about the knot under the pointer, by the current tool: the message
// pane's text, whether the load-time pane is cleared, and the colour for the swatch pane.
#include <cstdint>
#include <string>

#include "core/model/demo_doc.h"

namespace nilgo {

inline constexpr char kMoveToolReadout[] = "براي حركت دادن تصوير دكمه سمت چپ ماس را بگيريد";
inline constexpr char kSelectionBoxReadout[] = "انتخاب محدوده از ارتفاع %d تا %d  و عرض %d تا %d";
inline constexpr char kSelectionPointReadout[] = "انتخاب محدوده از ارتفاع %d و عرض %d";
inline constexpr char kKnotPositionReadout[] = "ارتفاع: %d   عرض: %d    ";
inline constexpr char kColorCodeReadout[] = "شماره رنگ: %d ";
inline constexpr char kTrueColorReadout[] = "مشخصات رنگ: (%d,%d,%d)%c";

struct KnotReadout {
  std::string message;         // the message pane's new text
  bool clearLoadPane = false;  // the load-time pane is emptied
  bool paintSwatch = false;    // the swatch pane shows swatchColor
  uint32_t swatchColor = 0;    // colour value (R in the low byte)
};

// Read-out for knot (x, y) of the active layer with the given current tool. While a floating
// layer is being placed it only asks for merge or discard. Rows and columns are shown from 1.
KnotReadout MakeKnotReadout(const CDemoDoc& doc, int tool, int x, int y);

// printf of the read-out formats into a std::string.
std::string FormatReadout(const char* format, ...);

}  // namespace nilgo
