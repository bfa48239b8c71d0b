#pragma once
// nilgo-cli import-coded: a design typed from its coded-map text.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

// import-coded TEXT --card DESIGN -o OUT [--knots WxH]
int ImportCoded(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
