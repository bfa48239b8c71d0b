#pragma once
// nilgo-cli weaving-stats: the weaver's figures of a design, row by row.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

int WeavingStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
