#pragma once
// The application object: start-up (folders, the installation check, settings, the main window,
// the designs named on the command line, recovery of designs left by a run that ended abnormally,
// the auxiliary programs) and the application's own commands (new, open, sample design, close
// all, the folder shortcuts, help, print setup, about, the maker's web site).
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/common/dialog_runner.h"
#include "app/shell/profile_values.h"
#include "app/shell/program_services.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

class QProcess;

namespace nilgo {

class CMainFrame;
class HelpWindow;

struct AppOptions {
  // The executable's folder when empty.
  QString programFolder;
  // Where the logo, the help pages and the sample design are looked for, in order; when empty:
  // the program folder, ../share/nilgo beside it (an installed program) and the source tree's
  // resources (a program run from its build folder).
  QStringList resourceFolders;
  // Start-up messages; message boxes when null.
  Prompt* prompt = nullptr;
  // Every dialog and question of the windows; the real dialogs when null (tests script them).
  DialogRunner* dialogs = nullptr;
  bool startAuxiliaryPrograms = true;
  bool showWindow = true;
};

class CDemoApp : public QObject, public ProgramServices {
  Q_OBJECT
 public:
  explicit CDemoApp(AppOptions options = {});
  ~CDemoApp() override;

  // The start-up steps; false when the program must end (the reason has been shown). Every
  // entry of files is a design to open, in order.
  bool Start(const QStringList& files);
  // Loads Qt's Persian translations of its standard buttons and dialogs (once per run); false
  // when the catalogue is not installed, and the standard texts then stay English.
  static bool InstallQtTranslations();

  CMainFrame* MainFrame() const { return frame_.get(); }
  CarpetSettings& Settings() override { return settings_; }
  Prompt& Messages() override;
  DialogRunner& Dialogs() override;

  // Folders, each ending with a separator except the AutoRecover folder.
  const QString& ProgramFolder() const override { return programFolder_; }
  const QString& ResourceFolder() const override { return resourceFolder_; }
  const QString& DataFolder() const override { return dataFolder_; }
  const QString& TempFolder() const override { return tempFolder_; }
  const QString& AutoRecoverFolder() const override { return autoRecoverFolder_; }
  QString HelpFolder() const { return resourceFolder_ + QStringLiteral("help"); }

  bool IsFirstInstance() const { return firstInstance_; }
  int AuxiliaryProgramCount() const { return int(auxiliary_.size()); }
  // The text tool's settings, kept for the whole run; the text dialog's confirmation replaces
  // them.
  const TextRecord& TextTool() const override { return textTool_; }
  void SetTextTool(const TextRecord& record) override { textTool_ = record; }
  GeneralValues& General() override { return general_; }
  // "carpet1", "carpet2", ... for each new untitled design.
  QString NextUntitledTitle();

  // --- application commands ---------------------------------------------------------------
  void NewDesign() override;
  void OpenDesign() override;
  void SampleDesign() override;
  void CloseAll() override;
  void ShowDataFolder() override;
  void ShowProgramFolder() override;
  void ShowHelp(const QString& topic = {}) override;
  void PrintSetup() override;
  void OpenWebSite() override;
  void About() override;
  HelpWindow* Help() const;

  // Ends every auxiliary program started at start-up (closing the main window does this).
  void EndAuxiliaryPrograms() override;

  static QStringList DefaultResourceFolders(const QString& programFolder);
  // Names, right-to-left direction and a font that shapes Persian well, for the whole program.
  static void ApplyLook();

 private:
  bool FixFolders();
  void RecoverDesigns();
  void StartAuxiliaryPrograms();

  AppOptions options_;
  SilentPrompt silent_;
  std::unique_ptr<Prompt> boxes_;
  std::unique_ptr<DialogRunner> realDialogs_;
  QString programFolder_, resourceFolder_, dataFolder_, tempFolder_, autoRecoverFolder_;
  CarpetSettings settings_;
  TextRecord textTool_;
  GeneralValues general_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<QLockFile> instanceLock_;
  bool firstInstance_ = false;
  std::vector<QProcess*> auxiliary_;
  QPointer<HelpWindow> help_;
  int untitledCount_ = 0;
};

}  // namespace nilgo
