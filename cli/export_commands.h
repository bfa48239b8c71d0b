#pragma once
// nilgo-cli export: the plain-text exports of a design.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

// export priority DESIGN -o FILE: the colour-priority text (the coded-map notation);
// export checkered DESIGN -o FILE [--per-line L]: every row's colour numbers.
int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
