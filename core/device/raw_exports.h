#pragma once
// Plain-text exports of the knot raster for spreadsheets: ASCII, every line break written as
// carriage return and line feed, as a text-mode file of the system is.
#include <string>

#include "core/imaging/design_image.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kCheckeredFileName[] = "Excel.out";
inline constexpr char kOutputFileError[] = "Error on output file";
inline constexpr char kExportDoneMessage[] =
    "فايل مورد نظر ساخته شد؛ مي توانيد آن را با اکسل يا برنامه هاي مشابه باز کنيد";

// The knots-per-line value as typed: a decimal number truncated to a whole one; a value below 1
// (or no number) would divide by nothing and stands for the design width.
int KnotsPerLine(const std::string& typed, int designWidth);

// From the top row down: "\nRow %d\t", then "%d\t" per knot (colour number = index + 1), a
// "\n\t" before each knot whose 0-based position is a positive multiple of perLine.
std::string CheckeredRowsText(const DesignImage& image, int perLine);

// The checkered-rows command once its dialog is confirmed: the file replaced in one step, then
// the message of success, or "Error on output file" with nothing written.
bool ExportCheckeredRows(const DesignImage& image, const std::string& path, int perLine,
                         Prompt& prompt);

}  // namespace nilgo
