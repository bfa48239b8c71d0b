#pragma once
// nilgo-cli weaving-stats: the weaver's figures of a design, row by row.
#include <iosfwd>
#include <string>
#include <vector>

#include "core/photo/weaving_figures.h"

namespace nilgo::cli {

// The weaver's figures in the tool's text form: totals, the weaving time, then one line a row.
void WriteWeavingFiguresText(std::ostream& out, const WeavingFigures& f, const WeavingRates& rates);
// The same as one JSON object, its lines after the first indented by indent; no final newline.
void WriteWeavingFiguresJson(std::ostream& out, const WeavingFigures& f, const WeavingRates& rates,
                             const std::string& indent);

int WeavingStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
