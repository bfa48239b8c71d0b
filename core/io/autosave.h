#pragma once
// Automatic saving into the AutoRecover folder and what happens to designs reopened from it.
#include <string>

#include "core/model/demo_doc.h"

namespace nilgo {

// Seconds for the m_AutosavePeriod index: off, 5, 10, 15, 30 minutes, one hour.
int AutosavePeriodFor(int index);

// The one-second tick of a design's view. Times are seconds since the view started. The first
// tick past the period only starts the clock; each later one past it asks for a save, so a
// design open for 25 minutes with a 10-minute period is first saved at the 20-minute mark.
class AutosaveTicker {
 public:
  // True when the design should be saved now.
  bool Tick(double now, int periodSeconds, const std::string& autosaveName);
  void Reset() { last_ = 0; }

 private:
  double last_ = 0;  // 0: the clock has not started
};

// A design with no automatic-save name that differs from any file (a new design, the photo's
// design, the sample once changed) gets one, so the automatic save covers it as it covers a
// design opened from a file: made from the name its first save would propose, as a BMP, which
// keeps the whole design. A design with a name keeps it.
void GiveAutosaveName(CDemoDoc& doc, int randomNumber);

// Removes the automatic-save file of doc and its companion from the folder, when present.
void DeleteAutosave(const CDemoDoc& doc, const std::string& autoRecoverFolder);

// For a design reopened from the AutoRecover folder: it becomes an unsaved design whose
// automatic-save name is the reopened file's, so its next automatic save replaces that file.
// The file and its companion stay until then, or until the user saves the design or closes it
// (DeleteAutosave): a second crash before that recovers the same work again.
void AfterRecover(CDemoDoc& doc, const std::string& reopenedPath);

}  // namespace nilgo
