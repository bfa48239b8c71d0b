#pragma once
// What the main window asks of the application object: the settings, the messages and dialogs,
// the program's folders, the text tool's settings and the application's own commands. The
// application owns the main window and hands itself over as this, so the window never needs
// the application's class.
#include <QString>

#include "app/common/dialog_runner.h"
#include "app/shell/profile_values.h"
#include "core/imaging/text_record.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

namespace nilgo {

class ProgramServices {
 public:
  virtual ~ProgramServices() = default;

  virtual CarpetSettings& Settings() = 0;
  virtual Prompt& Messages() = 0;
  virtual DialogRunner& Dialogs() = 0;
  virtual GeneralValues& General() = 0;

  // Folders, each ending with a separator except the AutoRecover folder.
  virtual const QString& ProgramFolder() const = 0;
  virtual const QString& ResourceFolder() const = 0;
  virtual const QString& DataFolder() const = 0;
  virtual const QString& TempFolder() const = 0;
  virtual const QString& AutoRecoverFolder() const = 0;

  // The text tool's settings, kept for the whole run.
  virtual const TextRecord& TextTool() const = 0;
  virtual void SetTextTool(const TextRecord& record) = 0;
  // "carpet1", "carpet2", ... for each new untitled design.
  virtual QString NextUntitledTitle() = 0;

  // --- application commands ---------------------------------------------------------------
  virtual void NewDesign() = 0;
  virtual void OpenDesign() = 0;
  virtual void SampleDesign() = 0;
  virtual void CloseAll() = 0;
  virtual void ShowDataFolder() = 0;
  virtual void ShowProgramFolder() = 0;
  virtual void ShowHelp(const QString& topic = {}) = 0;
  virtual void PrintSetup() = 0;
  virtual void OpenWebSite() = 0;
  virtual void About() = 0;
  // Ends every auxiliary program started at start-up (closing the main window does this).
  virtual void EndAuxiliaryPrograms() = 0;
};

}  // namespace nilgo
