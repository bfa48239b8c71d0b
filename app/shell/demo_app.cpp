#include "app/shell/demo_app.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QTranslator>
#include <QUrl>

#include "app/canvas/demo_view.h"
#include "app/dialogs/dimensions_dialog.h"
#include "app/print/print_commands.h"
#include "app/shell/design_window.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/help_window.h"
#include "app/shell/main_frame.h"
#include "app/shell/message_prompt.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_texts.h"
#include "core/io/autosave.h"
#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/io/new_design.h"
#include "core/io/recovery_walk.h"
#include "core/settings/folders.h"

#ifndef NILGO_SOURCE_DIR
#define NILGO_SOURCE_DIR ""
#endif

namespace nilgo {

namespace {

QString WithSeparator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// At most this many auxiliary programs are started, whatever the program folder holds.
constexpr int kMaxAuxiliaryPrograms = 10;

}  // namespace

CDemoApp::CDemoApp(AppOptions options) : options_(std::move(options)) {}

CDemoApp::~CDemoApp() {
  EndAuxiliaryPrograms();
  delete help_;
  frame_.reset();
}

QStringList CDemoApp::DefaultResourceFolders(const QString& programFolder) {
  QStringList folders{programFolder, programFolder + QStringLiteral("../share/nilgo/")};
  const QString source = QString::fromUtf8(NILGO_SOURCE_DIR);
  if (!source.isEmpty()) folders << WithSeparator(source) + QStringLiteral("resources/");
  return folders;
}

namespace {

// Persian letters join; an underlined mnemonic letter breaks the word apart, so menu labels
// keep their "&" for the keyboard but are drawn without the underline.
class ShellStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_UnderlineShortcut) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace

void CDemoApp::ApplyLook() {
  QApplication::setStyle(new ShellStyle(QStringLiteral("Fusion")));
  QCoreApplication::setOrganizationName(QString::fromUtf8(kCompanyKey));
  QCoreApplication::setApplicationName(QStringLiteral("Nilgo"));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kShortAppName));
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Vazirmatn", "Noto Sans Arabic", "Noto Naskh Arabic"}) {
    if (!families.contains(QLatin1String(family))) continue;
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(10);
    QApplication::setFont(font);
    break;
  }
}

Prompt& CDemoApp::Messages() {
  if (options_.prompt) return *options_.prompt;
  if (!boxes_) boxes_ = std::make_unique<MessagePrompt>(Dialogs(), frame_.get());
  return *boxes_;
}

DialogRunner& CDemoApp::Dialogs() {
  if (options_.dialogs) return *options_.dialogs;
  if (!realDialogs_)
    realDialogs_ = std::make_unique<QtDialogRunner>([this](const QString& topic) { ShowHelp(topic); });
  return *realDialogs_;
}

bool CDemoApp::FixFolders() {
  programFolder_ =
      WithSeparator(options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                     : options_.programFolder);
  // A folder that cannot be made is not reported: saving into it fails on its own later.
  EnsureDataFolders();
  dataFolder_ = WithSeparator(QString::fromStdString(nilgo::DataFolder()));
  autoRecoverFolder_ = QString::fromStdString(nilgo::AutoRecoverFolder());
  while (autoRecoverFolder_.endsWith(QLatin1Char('/'))) autoRecoverFolder_.chop(1);
  tempFolder_ = WithSeparator(QDir::tempPath());
  const QStringList candidates = options_.resourceFolders.isEmpty()
                                     ? DefaultResourceFolders(programFolder_)
                                     : options_.resourceFolders;
  for (const QString& candidate : candidates) {
    const QString folder = WithSeparator(QDir::cleanPath(candidate));
    if (QFileInfo::exists(folder + QString::fromUtf8(kLogoFile))) {
      resourceFolder_ = folder;
      return true;
    }
  }
  return false;
}

bool CDemoApp::InstallQtTranslations() {
  // Qt's own Persian catalogue names the standard buttons and dialogs (OK, Cancel, Yes, No,
  // the file, print and page set-up dialogs); the program's texts are Persian already. One
  // translator serves the whole run, however many times the shell starts.
  static QPointer<QTranslator> installed;
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qt_fa"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

bool CDemoApp::Start(const QStringList& files) {
  if (QCoreApplication::organizationName().isEmpty())
    QCoreApplication::setOrganizationName(QString::fromUtf8(kCompanyKey));
  InstallQtTranslations();
  if (!FixFolders()) {
    // Without the logo the installation is incomplete; nothing else is started.
    Messages().Message(kMissingPartsMessage);
    return false;
  }
  // Saves cut short by a crash or a kill are completed or cleared away before anything is read
  // from the folders the program writes into; files of a copy still running are younger than
  // this one and stay.
  SweepInterruptedSaves(dataFolder_.toStdString());
  SweepInterruptedSaves(autoRecoverFolder_.toStdString());
  const std::string settingsProblem = settings_.LoadSettings(SettingsFilePath());
  textTool_ = ReadTextToolSettings();
  general_ = ReadGeneralValues();
  SetJobPageSetup(ReadPageSetup(ProfileStore()));
  frame_ = std::make_unique<CMainFrame>(*this);
  boxes_.reset();  // messages now belong to the main window
  if (options_.showWindow) frame_->show();
  if (!settingsProblem.empty()) Messages().Message(settingsProblem);
  for (const QString& file : files) frame_->OpenDesign(file);
  // The first running copy owns the lock in the data folder; only it reopens what a run that
  // ended abnormally left in the AutoRecover folder. A lock left by a crashed copy is stale and
  // is taken over.
  instanceLock_ =
      std::make_unique<QLockFile>(dataFolder_ + QStringLiteral("CInstanceChecker_MMF_Nilgo.lock"));
  instanceLock_->setStaleLockTime(0);
  firstInstance_ = instanceLock_->tryLock(0);
  if (firstInstance_) RecoverDesigns();
  if (options_.startAuxiliaryPrograms) StartAuxiliaryPrograms();
  frame_->Context()->SetActiveColor(0xFFFFFFu);
  frame_->UpdateCommands();
  return true;
}

void CDemoApp::RecoverDesigns() {
  const std::string folder = autoRecoverFolder_.toStdString();
  OpenContext context;
  context.prompt = &Messages();
  context.dataFolder = dataFolder_.toStdString();
  RecoveredDesigns recovered = nilgo::RecoverDesigns(folder, context);
  for (size_t i = 0; i < recovered.docs.size(); ++i) {
    AfterRecover(*recovered.docs[i], recovered.paths[i]);
    frame_->AddDesign(std::move(recovered.docs[i]));
  }
  if (const std::string text = SetAsideText(recovered, folder); !text.empty())
    Messages().Message(text);
}

void CDemoApp::StartAuxiliaryPrograms() {
  const QFileInfoList programs =
      QDir(programFolder_)
          .entryInfoList({QStringLiteral("nkexe*")}, QDir::Files | QDir::Executable, QDir::Name);
  for (const QFileInfo& program : programs) {
    if (int(auxiliary_.size()) >= kMaxAuxiliaryPrograms) break;
    auto* process = new QProcess(this);
    process->setProgram(program.absoluteFilePath());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    // One that fails to start is ignored, but its place among the ten stays taken.
    auxiliary_.push_back(process);
  }
}

void CDemoApp::EndAuxiliaryPrograms() {
  for (QProcess* process : auxiliary_) {
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(1000);
    }
    delete process;
  }
  auxiliary_.clear();
}

QString CDemoApp::NextUntitledTitle() {
  return QString::fromUtf8(kUntitledDocumentName) + QString::number(++untitledCount_);
}

void CDemoApp::NewDesign() {
  const std::optional<DimensionsDialogState> confirmed =
      RunDimensionsDialog(Dialogs(), frame_.get(), NewDesignState());
  if (!confirmed) return;
  std::unique_ptr<CDemoDoc> doc = MakeNewDesign(*confirmed, frame_->Context()->ActiveColor());
  if (!doc) return;
  doc->title = NextUntitledTitle().toStdString();
  CDemoDoc& added = frame_->AddDesign(std::move(doc))->Document();
  frame_->ShowDesignStatus(added, 0);
}

void CDemoApp::OpenDesign() {
  const QString path = AskOpenFileName(frame_.get());
  if (!path.isEmpty()) frame_->OpenDesign(path);
}

void CDemoApp::SampleDesign() {
  const QString path = resourceFolder_ + QString::fromUtf8(kSampleFile);
  OpenContext context;
  context.prompt = &Messages();
  context.dataFolder = dataFolder_.toStdString();
  OpenResult result = OpenDesignFile(path.toStdString(), context);
  // A sample that cannot be read has already been reported with the reader's own text.
  if (!result.ok || result.docs.empty()) return;
  // The sample is the program's own picture, not a file of the user's: it opens untitled and
  // is never saved automatically.
  std::unique_ptr<CDemoDoc> doc = std::move(result.docs.front());
  doc->path.clear();
  doc->autosaveName.clear();
  doc->title = NextUntitledTitle().toStdString();
  doc->carpetName = kSampleName;
  doc->carpetNameLatin = kSampleNameLatin;
  doc->SetModifiedFlag(false);
  CDemoDoc& added = frame_->AddDesign(std::move(doc))->Document();
  frame_->ShowDesignStatus(added, result.seconds);
}

void CDemoApp::CloseAll() { frame_->CloseAllDesigns(); }

void CDemoApp::ShowDataFolder() { QDesktopServices::openUrl(QUrl::fromLocalFile(dataFolder_)); }

void CDemoApp::ShowProgramFolder() {
  QDesktopServices::openUrl(QUrl::fromLocalFile(programFolder_));
}

void CDemoApp::ShowHelp(const QString& topic) {
  if (!help_) help_ = new HelpWindow(HelpFolder(), frame_.get());
  if (topic.isEmpty() || !help_->ShowTopic(topic)) help_->ShowTopic(QString::fromUtf8(kIntroTopic));
}

HelpWindow* CDemoApp::Help() const { return help_; }

void CDemoApp::PrintSetup() {
  // An open preview shows pages of the old set-up; it closes before the set-up changes.
  ClosePrintPreviews(frame_.get());
  PageSetup setup = JobPageSetup();
  if (!RunPageSetupDialog(frame_.get(), Dialogs(), setup)) return;
  SetJobPageSetup(setup);
  WritePageSetup(ProfileStore(), JobPageSetup());
}

void CDemoApp::OpenWebSite() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kMakerWebSite))); }

void CDemoApp::About() {
  QMessageBox box(frame_.get());
  box.setWindowTitle(QString::fromUtf8(kAboutText).remove(QLatin1Char('.')).trimmed());
  box.setIconPixmap(QPixmap(resourceFolder_ + QString::fromUtf8(kLogoFile))
                        .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  box.setText(QStringLiteral("<h3>%1</h3><p>%2%3</p>")
                  .arg(QString::fromUtf8(kShortAppName), QString::fromUtf8(kLogoCaption),
                       QString::fromUtf8(kVersionText)));
  box.exec();
}

}  // namespace nilgo
