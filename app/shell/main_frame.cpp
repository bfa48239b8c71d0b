/*
 * Builds the main window around the area of design windows and keeps its commands, menus, bars and
 * docks in step with the active design. Commands are registered under numeric ids in actions_,
 * with their conditions in tests_; menus and bars then pick them up by id, so registration has to
 * come first. UpdateCommands evaluates the conditions again after a command has run, when a menu
 * opens and on several signals, so the code that changes a state need not know which commands
 * depend on it. ShellContext carries the tool, the colour and the status messages between the
 * canvases and this window.
 */
#include "app/shell/main_frame.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/common/shell_texts.h"
#include "app/dialogs/dimensions_dialog.h"
#include "app/dialogs/settings_sheet.h"
#include "app/dialogs/text_dialog.h"
#include "app/edit/clipboard_commands.h"
#include "app/edit/text_knots.h"
#include "app/print/print_commands.h"
#include "app/print/print_preview_window.h"
#include "app/common/command_ids.h"
#include "app/shell/program_services.h"
#include "app/shell/design_window.h"
#include "app/shell/lock_keys.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/option_bars.h"
#include "app/shell/profile_values.h"
#include "app/shell/recent_files.h"
#include "app/shell/scanner.h"
#include "app/common/shell_context.h"
#include "app/shell/status_panes.h"
#include "app/widgets/action_hint.h"
#include "app/widgets/color_box.h"
#include "app/widgets/command_icons.h"
#include "app/widgets/gradient_pane.h"
#include "app/widgets/histogram_pane.h"
#include "app/widgets/layer_manager.h"
#include "core/edit/edit_commands.h"
#include "core/model/carpet_words.h"
#include "core/print/print_texts.h"
#include "core/settings/folders.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

// The buttons of the standard tool bar by command id, 0 for a separator.
constexpr int kStandardButtons[] = {57600, 57601, 33061, 57603, 57609, 32825, 0,     57634, 57637,
                                    57643, 57644, 0,     32786, 32788, 32787, 33110, 0,     32876,
                                    33035, 33066, 0,     33103, 33187, 33188, 0,     33201, 0,
                                    33062, 33112, 0,     33111, 0,     57664};

// The labels of the commands that only this program names: saving and closing a design.
constexpr char kSaveText[] = "ذخیره\tCtrl+S";
constexpr char kSaveAsText[] = "ذخیره با نام ..";
constexpr char kSaveCopyText[] = "ذخیره یک نسخه ..";
constexpr char kCloseText[] = "بستن\tCtrl+F4";

// Strips a menu label down to its words for tips: "ذخیره\tCtrl+S" gives "ذخیره". Without a tab
// indexOf returns -1, and left(-1) keeps the whole label.
QString Plain(const QString& label) {
  QString text = label.left(label.indexOf(QLatin1Char('\t')));
  return text.remove(QLatin1Char('&')).trimmed();
}

}  // namespace

// The order of the steps matters: commands before the menus and bars that look them up, bars and
// docks before their saved state is restored, and the signals that refresh everything only once
// the parts they touch exist.
CMainFrame::CMainFrame(ProgramServices& app, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      context_(new ShellContext(this)),
      mdi_(new CLogoMdi(this)),
      status_(new StatusPanes(statusBar())),
      recent_(new RecentFiles(this)),
      scanner_(std::make_unique<Scanner>()) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowTitle(QString::fromUtf8(kMainTitle));
  setLayoutDirection(Qt::RightToLeft);
  setAcceptDrops(true);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  setCentralWidget(mdi_);
  const QString resources = app_.ResourceFolder();
  // A logo that cannot be read gives a null image: the area then draws no logo and the window icon
  // is left alone.
  const QImage logo(resources + QString::fromUtf8(kLogoFile));
  mdi_->SetLogo(logo);
  mdi_->SetBackgroundPicture(QImage(resources + QStringLiteral("background.jpg")));
  // Design windows and dialogs show the program's logo in their title bars.
  if (!logo.isNull()) QApplication::setWindowIcon(QPixmap::fromImage(logo));
  SetMenuStyle(app_.General().menuStyle);

  // The canvases report through these four callbacks, so they need no knowledge of the status bar
  // or of this window.
  context_->SetStatusSink({
      [this](const CDemoDoc& doc, int x, int y) { ShowKnotReadout(doc, x, y); },
      [this](const CDemoDoc& doc, double seconds) { ShowDesignStatus(doc, seconds); },
      [this](int percent) { status_->ShowProgress(percent); },
      [this](const QString& text) { status_->SetText(StatusPanes::kMessage, text); },
  });

  // The menus add some actions, such as the one for kCmdWeavingFigures, straight from actions_
  // without a test for null, so these have to be registered before BuildMenus runs. The tool bars
  // come after the last group of commands because a button whose id is still unknown is left out
  // for good.
  BuildDesignActions();
  BuildCommands();
  BuildFiguresCommands();
  BuildMenus();
  BuildPrintCommands();
  BuildColorCardCommands();
  BuildWeavingCommands();
  BuildCodedMapEntryCommands();
  BuildDeviceCommands();
  BuildToolBars();
  AddMachineBoxButton();
  options_ = new OptionBars(this, context_);
  connect(options_, &OptionBars::TypingDone, this, &CMainFrame::FocusDesign);
  // Docks have to exist before restoreState below, which finds docks and bars by their object
  // names and cannot place one that is created later.
  BuildDocks();
  RestorePlacement();
  // The bars and docking windows where the user left them; the option bar is the tool's.
  if (const QByteArray bars = ReadBarState(); !bars.isEmpty()) restoreState(bars);
  // Runs after restoreState, which may have changed which bars are visible.
  options_->ShowBarOf(context_->CurrentTool());
  // Creating the window reads the settings file once more, as it always has.
  app_.Settings().LoadSettings(SettingsFilePath());

  // The lock keys' panes follow the keyboard a few times a second, wherever the focus is.
  LockKeys probe;
  // One trial reading decides: where the keys cannot be read no timer is created, and the panes
  // are not touched from here.
  if (QueryLockKeys(&probe)) {
    auto* lockTimer = new QTimer(this);
    lockTimer->setInterval(250);
    connect(lockTimer, &QTimer::timeout, this, [this, shown = LockKeys{}]() mutable {
      LockKeys now;
      if (!QueryLockKeys(&now) || now == shown) return;
      shown = now;
      status_->ShowLockKeys(now.caps, now.num, now.scroll);
    });
    lockTimer->start();
    status_->ShowLockKeys(probe.caps, probe.num, probe.scroll);
  }
  // Starting the timer again while it is pending restarts the wait, so a burst of changes leads to
  // one refresh, 120 ms after the last of them.
  paneTimer_.setSingleShot(true);
  paneTimer_.setInterval(120);
  connect(&paneTimer_, &QTimer::timeout, this, [this] {
    RefreshPanes();
    UpdateCommands();
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActiveWindowChanged);
  connect(mdi_, &CLogoMdi::OpenRequested, this, [this] { app_.OpenDesign(); });
  connect(context_, &ShellContext::ToolChanged, this, [this] { UpdateCommands(); });
  context_->SetMessages(&app_.Messages());
  // A click of the text tool writes the kept text into the knots.
  context_->SetTextPlacer([this](CDemoDoc& doc, int x, int y) {
    // The kept text is read at the moment of the click, so an edit confirmed in the text dialog
    // applies to the next click without connecting anything again.
    return PlaceText(doc, app_.TextTool(), x, y, app_.Messages());
  });
  // A moved source anchor or a new scale moves the markers over the stamp's source.
  const auto redrawStampSource = [this] {
    const StampState& stamp = context_->Stamp();
    // The markers concern a pair of designs, so nothing is redrawn until both the source and the
    // target are set.
    if (stamp.stampSource && stamp.stampTarget) stamp.stampSource->UpdateAllViews(kHintOverlay);
  };
  connect(context_, &ShellContext::StampAnchorEdited, this, redrawStampSource);
  connect(context_, &ShellContext::StampScaleChanged, this, redrawStampSource);
  connect(recent_, &RecentFiles::Chosen, this, [this](const QString& path) {
    // A path leaves the list only when opening gave nothing and the file is gone. A file that
    // exists but could not be opened stays listed, so the user can try again.
    if (OpenDesign(path).isEmpty() && !QFileInfo::exists(path)) recent_->Remove(path);
  });
  // With no design window open, whether paste is offered depends on the clipboard holding a
  // picture, so a change there has to refresh the commands.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateCommands(); });
  // Every modal dialog hands the keys back to the design when it closes.
  qApp->installEventFilter(this);
  // No activation signal has arrived yet, so the state for "no design open" is set up by calling
  // the handler directly.
  OnActiveWindowChanged();
}

void CMainFrame::FocusDesign() {
  if (CDemoView* view = ActiveView()) view->setFocus(Qt::OtherFocusReason);
}

// Sees every event of the application, hence the cheap test of the type first. It only watches:
// the event is always passed on to the base class and never swallowed here.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched->isWidgetType()) {
    const auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog && dialog->isModal())
      QTimer::singleShot(0, this, [this, gone = QPointer<const QDialog>(dialog)] {
        // Runs from the event loop once the hiding is finished, because the active window is not
        // settled during the Hide event itself. If another modal dialog is open by then, that one
        // keeps the keyboard.
        if (QApplication::activeModalWidget()) return;
        // Without a window manager to hand it back, the keyboard would stay with no window.
        const QWidget* active = QApplication::activeWindow();
        // The guarded pointer turns null if the dialog has been deleted meanwhile, so the
        // comparison never meets a dangling address. A different active window, such as a print
        // preview, is not pushed aside.
        if ((!active || active == gone) && isVisible()) activateWindow();
        FocusDesign();
      });
  }
  return QMainWindow::eventFilter(watched, event);
}

CMainFrame::~CMainFrame() {
  // From here on UpdateCommands returns at once; its tests would otherwise ask about windows and
  // bars that are being deleted.
  destroying_ = true;
  qApp->removeEventFilter(this);
  // Destroying the design windows must not look like a change of the active design.
  disconnect(mdi_, nullptr, this, nullptr);
  paneTimer_.stop();
  // Cleared before the windows are deleted, so it cannot be left pointing at one of them.
  lastActive_ = nullptr;
  // The docks hide as the frame goes: their signals must not reach a frame half destroyed.
  for (QDockWidget* dock : docks_) disconnect(dock, nullptr, this, nullptr);
  // Design windows own their documents and observe them; they go before the rest (a window
  // the area no longer lists as well: its view still reaches into the shell when it goes).
  for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
  // Windows deleted by the loop above are no longer children of the area, so this search finds
  // only those left over and nothing is deleted twice.
  for (DesignWindow* w : mdi_->findChildren<DesignWindow*>()) delete w;
}

// --- commands ----------------------------------------------------------------------------

QAction* CMainFrame::AddCommand(int id, const char* text, std::function<void()> run, Test enabled,
                                Test checked) {
  return AddCommand(id, QString::fromUtf8(text), std::move(run), std::move(enabled),
                    std::move(checked));
}

// Creates an action, wires it and files it under its id, which is how menus, bars and
// UpdateCommands find it. An empty enabled test means always available; a checked test makes the
// action checkable. The action is returned so that the caller can add shortcuts or put it in a
// group.
QAction* CMainFrame::AddCommand(int id, const QString& text, std::function<void()> run,
                                Test enabled, Test checked) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setIcon(CommandIcon(id));
  action->setStatusTip(Plain(text));
  action->setToolTip(Plain(text));
  action->setCheckable(bool(checked));
  // Listens to triggered, not toggled: UpdateCommands sets check marks itself, which emits
  // toggled, and a command must not run because of that. Qt flips the mark on a click before the
  // command runs; the update afterwards sets it to what the test says, for instance when the
  // command changed nothing.
  connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
    run();
    UpdateCommands();
  });
  actions_.insert(id, action);
  tests_.insert(id, {std::move(enabled), std::move(checked)});
  return action;
}

// A document can be open and still hold no design, so both are asked.
bool CMainFrame::HasDesign() const {
  const CDemoDoc* doc = ActiveDocument();
  return doc && doc->HasDesign();
}

// Takes over the editing actions that work on the active canvas. The view is passed as a function,
// so the actions follow whichever window is active when they run. Those filed in actions_ here get
// no entry in tests_; their availability comes from DesignActions::UpdateAvailability, which
// UpdateCommands calls at its end.
void CMainFrame::BuildDesignActions() {
  designActions_ = new DesignActions(
      this, [this] { return ActiveView(); }, &app_.Settings(), app_.Dialogs());
  // The window's own paste command owns Ctrl+V and Shift+Insert and hands a design's paste on
  // to this action; two actions on one key would leave Qt firing neither.
  designActions_->PasteAction()->setShortcuts({});
  connect(designActions_, &DesignActions::DesignChanged, this, [this] {
    if (DesignWindow* w = ActiveDesignWindow()) {
      w->UpdateTitle();
      // A merged or discarded layer, a new size: the status bar tells the design as it is now.
      ShowDesignStatus(w->Document(), -1);
    }
    RefreshPanes();
    UpdateCommands();
  });
  // Their ids place them on the standard tool bar.
  const std::pair<int, QAction*> placed[] = {{kCmdUndo, designActions_->UndoAction()},
                                             {kCmdRedo, designActions_->RedoAction()},
                                             {kCmdCopy, designActions_->CopyAction()}};
  // An icon that the action already has is kept; only a missing one is filled in.
  for (const auto& [id, action] : placed) {
    if (action->icon().isNull()) action->setIcon(CommandIcon(id));
    actions_.insert(id, action);
  }
  // Pictures for the image commands, which the design actions give only names.
  const QList<QAction*> image = designActions_->ImageActions();
  const int imageIcons[] = {kIconDimensions, kIconMirror,      kIconFlip,
                            kIconRotateLeft, kIconRotateRight, kIconBorder};
  // Pictures are matched by position, so the order of imageIcons must follow that of ImageActions.
  // The second bound covers a shorter list; actions after the sixth get no picture here.
  for (int i = 0; i < 6 && i < image.size(); ++i)
    if (image[i]->icon().isNull()) image[i]->setIcon(CommandIcon(imageIcons[i]));
  if (QAction* grid = designActions_->GridAction(); grid && grid->icon().isNull())
    grid->setIcon(CommandIcon(kIconGrid));
  const QList<QAction*> zoom = designActions_->ZoomActions();
  const int zoomIds[] = {kCmdZoomIn, kCmdZoomOut, kCmdZoomNormal};
  // Also matched by position: the zoom actions must come as in, out, normal, or an id would stand
  // for the wrong one.
  for (int i = 0; i < 3 && i < zoom.size(); ++i) {
    if (zoom[i]->icon().isNull()) zoom[i]->setIcon(CommandIcon(zoomIds[i]));
    actions_.insert(zoomIds[i], zoom[i]);
  }
}

// Registers the window's commands with their tests. The tests are stored, not evaluated here, so
// they may refer to bars and docks that are built later, as long as they allow for a null pointer
// until then.
void CMainFrame::BuildCommands() {
  const auto always = [] { return true; };
  const auto design = [this] { return HasDesign(); };
  const auto anyWindow = [this] { return !DesignWindows().isEmpty(); };
  // The lambdas capture this by reference and outlive the function. That works because it is
  // itself a reference: they are bound to the application object, which must outlive the window.
  ProgramServices& a = app_;

  // Application commands.
  AddCommand(
      kCmdNew, kNewText, [&a] { a.NewDesign(); }, always)
      ->setShortcut(QKeySequence::New);
  AddCommand(
      kCmdOpen, kOpenText, [&a] { a.OpenDesign(); }, always)
      ->setShortcut(QKeySequence::Open);
  AddCommand(
      kCmdSample, kSampleText, [&a] { a.SampleDesign(); }, always);
  AddCommand(
      kCmdCloseAll, kCloseAllText, [&a] { a.CloseAll(); }, anyWindow);
  AddCommand(
      kCmdDataFolder, kDataFolderText, [&a] { a.ShowDataFolder(); }, always);
  AddCommand(
      kCmdProgramFolder, kProgramFolderText, [&a] { a.ShowProgramFolder(); }, always);
  AddCommand(
      kCmdHelp, kHelpText, [&a] { a.ShowHelp(); }, always)
      ->setShortcut(QKeySequence(Qt::Key_F1));
  AddCommand(
      kCmdPrintSetup, kPrintSetupCommandText, [&a] { a.PrintSetup(); }, always);
  AddCommand(
      kCmdWebSite, kWebSiteText, [&a] { a.OpenWebSite(); }, always);
  AddCommand(
      kCmdAbout, kAboutText, [&a] { a.About(); }, always);
  AddCommand(
      kCmdExit, kExitText, [this] { close(); }, always);

  // Saving and closing the active design.
  AddCommand(
      kCmdSave, kSaveText,
      [this] {
        // The document is looked up when the command runs and tested again, since the enabled
        // state dates from the last update and the active window may have changed since.
        if (CDemoDoc* d = ActiveDocument()) SaveDocument(*d, false);
      },
      design)
      ->setShortcut(QKeySequence::Save);
  AddCommand(
      kCmdSaveAs, kSaveAsText,
      [this] {
        if (CDemoDoc* d = ActiveDocument()) SaveDocument(*d, true);
      },
      design);
  AddCommand(
      kCmdSaveCopy, kSaveCopyText,
      [this] {
        // Shares the second argument with "save as"; the extra false is what makes it a copy.
        if (CDemoDoc* d = ActiveDocument()) SaveDocument(*d, true, false);
      },
      design);
  AddCommand(
      kCmdCascade, kCascadeText, [this] { mdi_->cascadeSubWindows(); }, anyWindow);
  AddCommand(
      kCmdTile, kTileText, [this] { mdi_->tileSubWindows(); }, anyWindow);
  AddCommand(
      kCmdClose, kCloseText,
      [this] {
        // Goes through the window's closeEvent, so a modified design can still ask about saving
        // and refuse to close.
        if (DesignWindow* w = ActiveDesignWindow()) w->close();
      },
      anyWindow);

  // Main window commands. Over a print preview the sheet opens on the page of the previewed
  // kind; the plain picture has no page, and then the command does nothing.
  const auto settingsPage = [](int page) {
    if (auto* preview = qobject_cast<PrintPreviewWindow*>(QApplication::activeWindow()))
      return SettingsPageOfKind(preview->Engine().PrintKind());
    return page;
  };
  AddCommand(
      kCmdCarpetSettings, kCarpetSettingsText,
      [this, settingsPage] {
        if (const int page = settingsPage(kSettingsPageAudioPlan); page >= 0) OpenSettings(page);
      },
      always);
  AddCommand(
      kCmdPrintSettings, kPrintSettingsText,
      [this, settingsPage] {
        if (const int page = settingsPage(kSettingsPageCodedMap); page >= 0) OpenSettings(page);
      },
      always);
  AddCommand(
      kCmdGeneralSettings, kGeneralSettingsText, [this] { OpenSettings(kSettingsPageGeneral); },
      always);
  AddCommand(
      kCmdResetSettings, kResetSettingsText, [this] { ResetSettings(); }, always);
  AddCommand(
      kCmdPaste, kPasteText, [this] { Paste(); },
      [this] {
        // A design takes the paste itself (always offered); without one a picture on the clipboard
        // becomes a new design.
        return ActiveDesignWindow() || ClipboardHasPicture(QApplication::clipboard()->mimeData());
      })
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  AddCommand(
      kCmdCapture, kCaptureText, [this] { NewFromWindow(); }, always);
  AddCommand(
      kCmdSelectSource, kSelectSourceText, [this] { SelectScannerSource(); }, always);
  AddCommand(
      kCmdAcquire, kAcquireText, [this] { AcquireFromScanner(); }, always);
  AddCommand(
      kCmdFullScreen, kFullScreenText, [this] { ToggleFullScreen(); }, always,
      [this] { return fullScreen_; });
  // The two menu styles: the modern one shows the commands' pictures beside their labels.
  auto* styles = new QActionGroup(this);
  styles->addAction(AddCommand(
      kCmdMenuStandard, kMenuStandardText, [this] { SetMenuStyle(0); }, always,
      [this] { return menuStyle_ == 0; }));
  styles->addAction(AddCommand(
      kCmdMenuModern, kMenuModernText, [this] { SetMenuStyle(1); }, always,
      [this] { return menuStyle_ == 1; }));
  // Uses isHidden rather than isVisible: a bar also counts as not visible while the main window
  // itself is not shown, which would make the mark and the toggle wrong. The test allows for a
  // null bar because BuildToolBars creates it later.
  AddCommand(
      kCmdStandardBar, kStandardBarCommandText,
      [this] { standardBar_->setVisible(standardBar_->isHidden()); }, always,
      [this] { return standardBar_ && !standardBar_->isHidden(); });
  AddCommand(
      kCmdStatusBar, kStatusBarCommandText,
      [this] { statusBar()->setVisible(statusBar()->isHidden()); }, always,
      [this] { return !statusBar()->isHidden(); });
  // The docking windows, each shown or hidden by its command.
  const std::pair<int, const char*> docking[] = {{kCmdHistogram, kHistogramTitle},
                                                 {kCmdActiveColor, kActiveColorText},
                                                 {kCmdSpectrumBox, kSpectrumBoxTitle},
                                                 {kCmdLayerManager, kLayerManagerText}};
  // The docks do not exist yet, so each lambda looks its dock up by id when it is called; until
  // BuildDocks has run, the command does nothing and shows no mark.
  for (const auto& [id, text] : docking) {
    AddCommand(
        id, text,
        [this, id = id] {
          if (QDockWidget* dock = docks_.value(id)) dock->setVisible(dock->isHidden());
        },
        always,
        [this, id = id] {
          const QDockWidget* dock = docks_.value(id);
          return dock && !dock->isHidden();
        });
  }
  // The colour mask belongs to a design's colour card; with no colour card there is none.
  AddCommand(
      kCmdRemoveColorMask, kRemoveColorMaskText, [] {}, [] { return false; });

  // The drawing tools: one of them is always the current one.
  toolGroup_ = new QActionGroup(this);
  // Clicking the current tool again cannot clear its mark, so the group never ends up with no tool
  // chosen by a click.
  toolGroup_->setExclusive(true);
  for (const ToolTexts& tool : kTools) {
    const int id = tool.id;
    QAction* action = AddCommand(
        id, tool.appLabel, [this, id] { SelectTool(id); }, always,
        [this, id] { return context_->CurrentTool() == id; });
    SetActionHint(action, QString::fromUtf8(tool.hint));
    action->setShortcut(QKeySequence(QChar::fromLatin1(tool.key)));
    toolGroup_->addAction(action);
  }
}

// Pulls the state of the commands from their tests instead of having it pushed, so it may be
// called at any time and as often as needed. Tests must therefore be quick and change nothing.
void CMainFrame::UpdateCommands() {
  if (destroying_) return;
  for (auto it = tests_.constBegin(); it != tests_.constEnd(); ++it) {
    QAction* action = actions_.value(it.key());
    if (!action) continue;
    const Availability& test = it.value();
    // An action without an enabled test is always available.
    action->setEnabled(!test.enabled || test.enabled());
    if (test.checked) action->setChecked(test.checked());
  }
  // Covers the actions that DesignActions owns, which have no tests in the loop above.
  if (designActions_) designActions_->UpdateAvailability();
}

// Refreshes first, so the answer fits the present state and not the last update; an unknown id
// counts as disabled.
bool CMainFrame::IsCommandEnabled(int id) {
  UpdateCommands();
  QAction* action = actions_.value(id);
  return action && action->isEnabled();
}

// Chooses a drawing tool. The text tool first asks for its text, which happens on each choice,
// even when it is already the current tool.
void CMainFrame::SelectTool(int tool) {
  if (tool == kToolText) {
    // The dialog starts from the kept settings in the active colour; cancelling keeps them as
    // they were, and the tool is chosen either way.
    TextRecord record = app_.TextTool();
    record.textColor = context_->ActiveColor();
    const std::optional<TextRecord> edited = app_.Dialogs().TextDialog(this, record);
    if (edited) app_.SetTextTool(*edited);
    // Measured from the kept settings, not from the edited copy, so after a cancel the size still
    // belongs to the text that a click will write. It is handed over before the tool is chosen, so
    // whatever reacts to the choice finds the new size.
    const QSize lettering = RenderTextKnots(app_.TextTool()).size();
    context_->SetTextKnots(lettering.width(), lettering.height());
  }
  context_->SelectTool(tool);
}

// Any value but 0 counts as the modern style, so a stored 7 becomes 1. The attribute is phrased
// the other way round, "don't show icons", and applies to the menus of the whole application.
void CMainFrame::SetMenuStyle(int style) {
  menuStyle_ = style == 0 ? 0 : 1;
  QApplication::setAttribute(Qt::AA_DontShowIconsInMenus, menuStyle_ == 0);
}

// Changes only the texts of the existing actions, so every menu and bar that holds them follows
// without being rebuilt.
void CMainFrame::RefreshToolLabels() {
  // The design window's menu names the tools differently from the menu shown without designs.
  const bool withDesign = ActiveDesignWindow() != nullptr;
  for (const ToolTexts& tool : kTools)
    if (QAction* action = actions_.value(tool.id))
      action->setText(QString::fromUtf8(withDesign ? tool.designLabel : tool.appLabel));
}

// --- menus and bars ------------------------------------------------------------------------

void CMainFrame::BuildMenus() {
  QMenuBar* bar = menuBar();
  // Adds commands by id in the given order; 0 makes a separator, and an id with no registered
  // action is skipped.
  auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
      if (id == 0)
        menu->addSeparator();
      else if (QAction* a = actions_.value(id))
        menu->addAction(a);
    }
  };
  // Tests are evaluated again just before a menu opens, which also catches changes that no signal
  // reported.
  auto refreshOnShow = [this](QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  };

  fileMenu_ = bar->addMenu(QString::fromUtf8(kFileMenu));
  add(fileMenu_,
      {kCmdNew, kCmdOpen, kCmdSample, 0, kCmdSave, kCmdSaveAs, kCmdSaveCopy, kCmdClose,
       kCmdCloseAll, 0, kCmdSelectSource, kCmdAcquire, kCmdCapture, 0, kCmdPrintSetup, 0});
  // The recent designs are listed just above the exit command.
  recentAnchor_ = actions_.value(kCmdExit);
  fileMenu_->addAction(recentAnchor_);
  connect(fileMenu_, &QMenu::aboutToShow, this,
          [this] { recent_->FillMenu(fileMenu_, recentAnchor_); });
  refreshOnShow(fileMenu_);

  QMenu* edit = bar->addMenu(QString::fromUtf8(kEditMenu));
  // The design's own paste is left out and the window's command takes its place, so the menu shows
  // a single paste entry that also works with no design open.
  for (QAction* a : designActions_->EditActions())
    if (a != designActions_->PasteAction()) edit->addAction(a);
  edit->addAction(actions_.value(kCmdPaste));
  refreshOnShow(edit);

  imageMenu_ = bar->addMenu(QString::fromUtf8(kImageMenu));
  imageMenu_->addActions(designActions_->ImageActions());
  imageMenu_->addSeparator();
  imageMenu_->addAction(designActions_->PictureToDesignAction());
  imageMenu_->addAction(designActions_->CleanUpAction());
  imageMenu_->addAction(actions_.value(kCmdWeavingFigures));
  imageMenu_->addSeparator();
  imageMenu_->addActions(designActions_->SelectionActions());
  refreshOnShow(imageMenu_);

  QMenu* view = bar->addMenu(QString::fromUtf8(kViewMenu));
  add(view, {kCmdStandardBar, kCmdStatusBar, kCmdHistogram, kCmdSpectrumBox, kCmdLayerManager,
             kCmdActiveColor});
  QMenu* tools = view->addMenu(QString::fromUtf8(kToolsMenu));
  for (const ToolTexts& tool : kTools) tools->addAction(actions_.value(tool.id));
  tools->addAction(actions_.value(kCmdRemoveColorMask));
  QMenu* style = view->addMenu(QString::fromUtf8(kMenuStyleMenu));
  add(style, {kCmdMenuStandard, kCmdMenuModern});
  add(view, {kCmdFullScreen, 0});
  view->addActions(designActions_->ZoomActions());
  refreshOnShow(view);

  QMenu* carpet = bar->addMenu(QString::fromUtf8(kCarpetWord));
  add(carpet, {kCmdCarpetSettings, kCmdPrintSettings});
  add(carpet->addMenu(QString::fromUtf8(kToolsMenu)), {kCmdProgramFolder});
  add(carpet->addMenu(QString::fromUtf8(kSettingsMenu)),
      {kCmdGeneralSettings, kCmdResetSettings, kCmdDataFolder});
  refreshOnShow(carpet);

  windowMenu_ = bar->addMenu(QString::fromUtf8(kWindowMenu));
  refreshOnShow(windowMenu_);
  connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);
  // Filled once now, so the menu has its entries before it is first opened; later openings fill it
  // again.
  FillWindowMenu();

  QMenu* help = bar->addMenu(QString::fromUtf8(kHelpMenu));
  add(help, {kCmdHelp, kCmdAbout});
  add(help->addMenu(QString::fromUtf8(kInternetMenu)), {kCmdWebSite});
  refreshOnShow(help);
}

void CMainFrame::BuildToolBars() {
  standardBar_ = new QToolBar(QString::fromUtf8(kStandardBarTitle), this);
  standardBar_->setObjectName(QStringLiteral("StandardBar"));
  // A separator is held back until a button really follows it. In the run 0, 33201, 0, 33062, if
  // 33201 has no action, the two zeros still give one separator before 33062. For the same reason
  // none appears at the start or the end of the bar.
  bool separatorDue = false;
  for (int id : kStandardButtons) {
    if (id == 0) {
      separatorDue = !standardBar_->actions().isEmpty();
      continue;
    }
    QAction* action = actions_.value(id);
    if (!action) continue;  // a command this program does not have yet
    if (separatorDue) standardBar_->addSeparator();
    separatorDue = false;
    standardBar_->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, standardBar_);

  moreBar_ = new QToolBar(QString::fromUtf8(kMoreBarTitle), this);
  // Object names are the keys under which saveState and restoreState know a bar; renaming one
  // loses its stored position.
  moreBar_->setObjectName(QStringLiteral("MoreBar"));
  moreBar_->addActions(designActions_->ImageActions());
  addToolBar(Qt::TopToolBarArea, moreBar_);

  designBar_ = new QToolBar(QString::fromUtf8(kDesignBarTitle), this);
  designBar_->setObjectName(QStringLiteral("DesignBar"));
  // The tool column may be docked only at the sides, where its buttons run downward.
  designBar_->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
  for (const ToolTexts& tool : kTools) designBar_->addAction(actions_.value(tool.id));
  designBar_->addSeparator();
  designBar_->addAction(actions_.value(kCmdActiveColor));
  addToolBar(Qt::LeftToolBarArea, designBar_);
  for (QToolBar* bar : {standardBar_, moreBar_, designBar_}) {
    bar->setIconSize(QSize(22, 22));
    // A bar can also be hidden from Qt's own context menu, so the check marks follow the bar
    // itself and not just the commands.
    connect(bar, &QToolBar::visibilityChanged, this, [this] { UpdateCommands(); });
  }
  // Ends the row: a bar added to the top area after this starts on a new one.
  addToolBarBreak(Qt::TopToolBarArea);
}

// Wraps a pane in a dock and files it under the id of the command that toggles it. The object name
// is built from that id, so changing the id would also lose the placement stored for the dock.
QDockWidget* CMainFrame::AddDock(int commandId, const char* title, QWidget* content,
                                 Qt::DockWidgetArea area) {
  auto* dock = new QDockWidget(QString::fromUtf8(title), this);
  dock->setObjectName(QStringLiteral("Dock%1").arg(commandId));
  dock->setWidget(content);
  addDockWidget(area, dock);
  docks_.insert(commandId, dock);
  connect(dock, &QDockWidget::visibilityChanged, this, [this, commandId](bool visible) {
    // The histogram is brought up to date as it appears, so it opens on the active design.
    if (visible && commandId == kCmdHistogram) RefreshPanes();
    UpdateCommands();
  });
  return dock;
}

void CMainFrame::BuildDocks() {
  colorBox_ = new ColorBox(this);
  spectrum_ = new CDlgGradient(context_, this);
  layers_ = new LayerManager(this);
  histogram_ = new HistogramPane(this);
  AddDock(kCmdActiveColor, kColorBoxTitle, colorBox_, Qt::RightDockWidgetArea);
  AddDock(kCmdSpectrumBox, kSpectrumBoxTitle, spectrum_, Qt::RightDockWidgetArea);
  AddDock(kCmdLayerManager, kLayersBarTitle, layers_, Qt::RightDockWidgetArea);
  QDockWidget* histogram =
      AddDock(kCmdHistogram, kHistogramTitle, histogram_, Qt::RightDockWidgetArea);
  // The default for a first run: floating and hidden. This comes before the constructor's
  // restoreState, so a stored layout takes precedence.
  histogram->setFloating(true);
  histogram->move(100, 200);
  histogram->resize(300, 200);
  histogram->hide();

  // The signal connected below tells only of later changes, so the starting colour is set by hand.
  colorBox_->ShowColor(context_->ActiveColor());
  // The colour travels both ways: a choice in the box goes to the context, and a change in the
  // context, wherever it came from, comes back to the box.
  connect(colorBox_, &ColorBox::ColorChosen, context_, &ShellContext::SetActiveColor);
  connect(context_, &ShellContext::ActiveColorChanged, colorBox_, &ColorBox::ShowColor);
  connect(layers_, &LayerManager::LayerChosen, this, &CMainFrame::ChooseLayer);
  connect(layers_, &LayerManager::MergeRequested, this, &CMainFrame::MergeLayer);
  connect(layers_, &LayerManager::DiscardRequested, this, &CMainFrame::DiscardLayer);
}

void CMainFrame::RestorePlacement() {
  // The first time, the window takes nearly all of the screen: the designs need the room.
  if (const QScreen* shown = screen()) {
    const QRect free = shown->availableGeometry();
    // The margin is a twentieth of the screen, at most 48. With 1920 by 1040 free, it is 48 by 48,
    // so the window becomes 1872 by 992, offset by 24 on each axis.
    const QSize margin(std::min(48, free.width() / 20), std::min(48, free.height() / 20));
    // The size never falls below 800 by 600: with 800 by 600 free the margin of 40 by 30 would
    // leave 760 by 570, which is raised again.
    resize((free.size() - margin).expandedTo(QSize(800, 600)));
    move(free.topLeft() + QPoint(margin.width() / 2, margin.height() / 2));
  } else {
    resize(1100, 760);
  }
  // A stored rectangle replaces the default just computed; without one, the default stays.
  if (const std::optional<QRect> rect = StoredWindowRect()) {
    move(rect->topLeft());
    resize(rect->size());
  }
}

}  // namespace nilgo
