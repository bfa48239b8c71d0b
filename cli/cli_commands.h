#pragma once
// The commands of nilgo-cli. Each writes its report to out, its errors to err, and returns the
// process exit status; a failing command writes no file.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
