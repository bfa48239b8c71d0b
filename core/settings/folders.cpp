/*
 * Derives each path afresh from the environment on every call; the AutoRecover and settings paths
 * are appended to DataFolder and rely on its trailing slash.
 */
#include "core/settings/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace nilgo {

namespace {

std::string WithSeparator(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace

std::string DataFolder() {
  // An empty variable counts as unset; a value of /tmp/t gives /tmp/t/, with no NilgoCarpet added.
  if (const char* override = std::getenv("NILGO_DATA_DIR"); override && *override)
    return WithSeparator(override);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return WithSeparator(std::string(xdg) + "/NilgoCarpet");
  const char* home = std::getenv("HOME");
  return WithSeparator(std::string(home && *home ? home : ".") + "/.local/share/NilgoCarpet");
}

std::string AutoRecoverFolder() { return DataFolder() + "AutoRecover/"; }

std::string SettingsFilePath() { return DataFolder() + "nilgocarpet.ini"; }

bool EnsureDataFolders() {
  std::error_code ec;
  std::filesystem::create_directories(AutoRecoverFolder(), ec);
  // create_directories returns false for a folder that already exists, so success is judged by
  // what is there.
  return std::filesystem::is_directory(AutoRecoverFolder(), ec);
}

}  // namespace nilgo
