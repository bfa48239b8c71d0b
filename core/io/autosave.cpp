/*
 * Decides when a design is saved automatically and looks after the file name used for it. Tick
 * asks for a save only when there is a name, and that name joined to the recovery folder also
 * locates the file to delete. A recovered design takes over the name of its file and loses its
 * path.
 */
#include "core/io/autosave.h"

#include <filesystem>
#include <system_error>

#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/util/text.h"

namespace nilgo {

int AutosavePeriodFor(int index) {
  static constexpr int kSeconds[] = {0, 300, 600, 900, 1800, 3600};
  return index >= 0 && index < 6 ? kSeconds[index] : 0;
}

bool AutosaveTicker::Tick(double now, int periodSeconds, const std::string& autosaveName) {
  if (periodSeconds <= 0) return false;
  if (AsciiLower(std::filesystem::path(autosaveName).extension().string()) == ".dkb") return false;
  if (now - last_ <= periodSeconds) return false;
  // The clock restarts even without a name, so a design named later waits for the current period
  // to end.
  const bool save = last_ > 0 && !autosaveName.empty();
  last_ = now;
  return save;
}

void GiveAutosaveName(CDemoDoc& doc, int randomNumber) {
  if (!doc.autosaveName.empty() || !doc.IsModified() || !doc.HasDesign()) return;
  std::string name = ProposedSaveName(doc, true);
  if (name.empty()) name = "design.bmp";
  doc.autosaveName = MakeAutosaveName(name, randomNumber);
}

void DeleteAutosave(const CDemoDoc& doc, const std::string& autoRecoverFolder) {
  if (autoRecoverFolder.empty() || doc.autosaveName.empty()) return;
  const std::filesystem::path file = std::filesystem::path(autoRecoverFolder) / doc.autosaveName;
  std::error_code ec;
  // A missing file is no error here, and a failed removal is ignored.
  std::filesystem::remove(file, ec);
  std::filesystem::remove(CompanionPath(file.string()), ec);
}

void AfterRecover(CDemoDoc& doc, const std::string& reopenedPath) {
  doc.autosaveName = std::filesystem::path(reopenedPath).filename().string();
  doc.SetModifiedFlag(true);
  doc.path.clear();
}

}  // namespace nilgo
