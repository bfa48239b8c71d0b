/*
 * Builds the status bar's read-out from the document, the current tool and a knot, leaving the
 * document unchanged. The tool selects a format that FormatReadout fills in. For the zoom, tick,
 * fill, pen and picker tools, the active layer's pixel then adds its colour to the text and sets
 * the swatch.
 */
#include "core/tools/knot_readout.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/edit/edit_commands.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

// The right-to-left mark ends the true-colour read-out so the closing parenthesis stays with
// the numbers in a right-to-left pane.
constexpr char kRightToLeftMark[] = "\xE2\x80\x8F";

std::string TrueColorText(uint32_t color) {
  std::string format = kTrueColorReadout;
  // The mark is three bytes in UTF-8, more than one %c can print, so it goes in as a string.
  format.replace(format.find("%c"), 2, "%s");
  return FormatReadout(format.c_str(), ColorR(color), ColorG(color), ColorB(color),
                       kRightToLeftMark);
}

}  // namespace

std::string FormatReadout(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, so the count is capped at the 511 bytes the
  // buffer can hold.
  return n < 0 ? std::string()
               : std::string(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
}

KnotReadout MakeKnotReadout(const CDemoDoc& doc, int tool, int x, int y) {
  KnotReadout out;
  if (doc.activeLayer == 1) {
    out.message = kMergeOrDiscardPrompt;
    return out;
  }
  out.clearLoadPane = true;
  const DesignImage* image = doc.Image();
  switch (tool) {
    case kToolMove:
      out.message = kMoveToolReadout;
      break;
    case kToolFreeSelect:
    case kToolRectSelect: {
      const DesignImage* background = doc.Background();
      if (background && background->SelectionIsValid()) {
        const KnotBox& box = doc.selection.selectionBox;
        // In a KnotBox bottom is the smaller row number, so it comes first: bottom 0 and top 9
        // read as 1 to 10.
        out.message = FormatReadout(kSelectionBoxReadout, box.bottom + 1, box.top + 1, box.left + 1,
                                    box.right + 1);
      } else {
        out.message = FormatReadout(kSelectionPointReadout, y + 1, x + 1);
      }
      break;
    }
    case kToolZoom:
    case kToolColorTick:
    case kToolFill:
    case kToolPen:
    case kToolColorPicker: {
      out.message = FormatReadout(kKnotPositionReadout, y + 1, x + 1);
      // Without a valid image the position is still shown and the swatch stays off.
      if (!image || !image->IsValid()) break;
      if (image->IsIndexed()) {
        const uint8_t index = image->GetPixelIndex(x, y);
        // The sum is an int, so index 255 shows as 256 and does not wrap.
        out.message += FormatReadout(kColorCodeReadout, index + 1);
        out.swatchColor = image->GetPaletteColorValue(index) & 0xFFFFFFu;
      } else {
        out.swatchColor = image->GetPixelColor(x, y) & 0xFFFFFFu;
        out.message += TrueColorText(out.swatchColor);
      }
      out.paintSwatch = true;
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace nilgo
