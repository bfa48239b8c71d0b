#include "core/io/recovery_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/imaging/codecs/image_types.h"

namespace nilgo {

std::vector<std::string> RecoveryEntries(const std::string& folder, size_t limit) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(fs::path(folder), error);
  if (error) return {};
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.empty() || name[0] == '.' || TypeFromPath(name) == kTypeNone ||
        !it->is_regular_file(typeError))
      continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  if (names.size() > limit) names.resize(limit);
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back((fs::path(folder) / name).string());
  return paths;
}

}  // namespace nilgo
