#pragma once
// nilgo-cli print: the printed maps and reports of a design, written as PDF.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

// print coded-map DESIGN -o OUT.pdf [--rows A-B] [--knots A-B] [--settings FILE]
// print checkered|traditional|colour-card|palette-report|brief-report DESIGN -o OUT.pdf
//       [--settings FILE]
// print picture DESIGN -o OUT.pdf [--settings FILE]
int Print(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
