#pragma once
// nilgo-cli from-picture: a photograph to a design of a few yarn colours.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

int FromPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
