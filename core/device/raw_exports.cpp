/*
 * Turns an indexed design into tab-separated colour numbers, built in memory as one text and then
 * written to a file, with the outcome told through the prompt.
 */
#include "core/device/raw_exports.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {

int KnotsPerLine(const std::string& typed, int designWidth) {
  const std::string digits = AsciiDigits(typed);
  const char* text = digits.c_str();
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Infinity and NaN parse as numbers too, so they are caught here; 0.5 also falls back.
  if (end == text || !std::isfinite(value) || !(value >= 1)) return designWidth;
  // Clamped first, since converting a double beyond int's range is undefined; 12.7 gives 12.
  return value >= 2147483647.0 ? 2147483647 : int(value);
}

std::string CheckeredRowsText(const DesignImage& image, int perLine) {
  std::string text;
  if (!image.IsValid() || !image.IsIndexed()) return text;
  const int w = image.GetWidth();
  // Keeps the remainder below from dividing by zero.
  if (perLine < 1) perLine = w;
  // Index 255 prints as 256, so a knot takes at most four bytes with its tab.
  text.reserve(size_t(image.GetHeight()) * (size_t(w) * 4 + 16));
  for (int y = image.GetHeight() - 1; y >= 0; --y) {
    text += "\r\nRow " + std::to_string(y + 1) + "\t";
    const uint8_t* row = image.RawRow(y);
    for (int x = 0; x < w; ++x) {
      if (x > 0 && x % perLine == 0) text += "\r\n\t";
      text += std::to_string(int(row[x]) + 1);
      text += '\t';
    }
  }
  return text;
}

bool ExportCheckeredRows(const DesignImage& image, const std::string& path, int perLine,
                         Prompt& prompt) {
  const std::string text = CheckeredRowsText(image, perLine);
  std::string error;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!WriteFileAtomically(path, bytes, error)) {
    prompt.Message(kOutputFileError);
    return false;
  }
  prompt.Message(kExportDoneMessage);
  return true;
}

}  // namespace nilgo
