#pragma once
// nilgo-cli speak: the virtual weaver's reading of a range of rows, as a sound file for the
// loom or as a list of its clips and waits.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

int Speak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
