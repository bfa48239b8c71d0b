#pragma once
// nilgo-cli device … and export checkered: the files for the maker's reader devices and the
// checkered rows' text. Every file is written whole in one step at the end, so a failing command leaves
// nothing behind.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

int Device(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// export checkered DESIGN -o FILE [--per-line L], args after the kind.
int ExportCheckered(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
