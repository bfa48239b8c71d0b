#pragma once
// Where the program keeps its files on this system: the data folder ("NilgoCarpet" under the
// user's data home, or NILGO_DATA_DIR when set, which tests use), its AutoRecover folder, and
// the settings file. Paths end with a separator so names can be appended.
#include <string>

namespace nilgo {

std::string DataFolder();
std::string AutoRecoverFolder();
std::string SettingsFilePath();
// Creates the data and AutoRecover folders when missing; false when that is impossible.
bool EnsureDataFolders();

}  // namespace nilgo
