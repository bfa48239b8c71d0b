#pragma once
// nilgo-cli device … and export …: the files for the maker's reader devices and the plain-text
// exports. Every file is written whole in one step at the end, so a failing command leaves
// nothing behind.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

int Device(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
