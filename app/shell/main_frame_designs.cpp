// The main window's designs: opening, showing, saving and closing them, and the panes and the
// status bar that follow the active one.
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>

#include "canvas/demo_view.h"
#include "canvas/design_actions.h"
#include "edit/floating_layer.h"
#include "imaging/codecs/image_types.h"
#include "io/design_files.h"
#include "shell/command_ids.h"
#include "shell/demo_app.h"
#include "shell/design_window.h"
#include "shell/file_dialogs.h"
#include "shell/logo_mdi.h"
#include "shell/main_frame.h"
#include "shell/recent_files.h"
#include "shell/shell_context.h"
#include "shell/status_panes.h"
#include "tools/knot_readout.h"
#include "tools/tool_ids.h"
#include "widgets/histogram_pane.h"
#include "widgets/layer_manager.h"

namespace nilgo {

namespace {

// The question asked before a design with unsaved changes closes.
constexpr char kSaveChangesQuestion[] = "تغییرات «%1» ذخیره شود؟";

}  // namespace

QList<DesignWindow*> CMainFrame::OpenDesign(const QString& path, bool addToRecent) {
  OpenContext context;
  context.prompt = &app_.Messages();
  context.dataFolder = app_.DataFolder().toStdString();
  OpenResult result = OpenDesignFile(QFileInfo(path).absoluteFilePath().toStdString(), context);
  QList<DesignWindow*> windows;
  if (!result.ok) return windows;
  for (std::unique_ptr<CDemoDoc>& doc : result.docs) windows << AddDesign(std::move(doc));
  // A GIF whose frames were kept plays them in its design window when the user asked for it.
  if (!windows.isEmpty() && !result.animationFrames.empty() && windows.front()->View())
    windows.front()->View()->SetAnimationFrames(std::move(result.animationFrames),
                                                result.playAnimation);
  if (addToRecent) recent_->Add(path);
  if (!windows.isEmpty()) {
    mdi_->setActiveSubWindow(windows.front());
    ShowDesignStatus(windows.front()->Document(), result.seconds);
  }
  return windows;
}

DesignWindow* CMainFrame::AddDesign(std::unique_ptr<CDemoDoc> doc) {
  auto* window = new DesignWindow(std::move(doc));
  window->SetAutoRecoverFolder(app_.AutoRecoverFolder().toStdString());
  window->SetSaveQuestion([this](DesignWindow& w) { return AskToSave(w); });
  mdi_->addSubWindow(window);
  if (CDemoView* view = window->View()) {
    view->SetSettings(&app_.Settings());
    view->SetSelectionToolChosen(IsSelectionTool(context_->CurrentTool()));
    CDemoDoc* doc = &window->Document();
    // Over the background around the design, or outside the window, the read-out keeps what
    // it said.
    connect(view, &CDemoView::KnotHovered, this, [this, doc](int x, int y) {
      if (x >= 0 && y >= 0) ShowKnotReadout(*doc, x, y);
    });
    connect(view, &CDemoView::DesignInfoWanted, this, [this, doc] { ShowDesignStatus(*doc, -1); });
    connect(view, &CDemoView::EscapePressed, this, [this] {
      if (fullScreen_) ToggleFullScreen();
      // Escape also lets the stamp go: the next stroke sets new anchors.
      context_->Stamp().Deactivate();
      UpdateCommands();
    });
    connect(view, &CDemoView::SelectionChanged, this, [this] { UpdateCommands(); });
    connect(context_, &ShellContext::ToolChanged, view, [view](int tool) {
      view->SetSelectionToolChosen(IsSelectionTool(tool));
      view->RefreshCursor();
    });
    connect(context_, &ShellContext::PenSizeChanged, view, &CDemoView::RefreshCursor);
    connect(context_, &ShellContext::StampSizeChanged, view, &CDemoView::RefreshCursor);
  }
  connect(window, &DesignWindow::DocumentChanged, this,
          [this, window](int hint) { OnDesignChanged(window, hint); });
  // Design windows outlive the members of the main window when it closes (its base class
  // deletes them); tied to the timer, the connection ends when the timer does.
  connect(window, &DesignWindow::Destroying, &paneTimer_, [this](DesignWindow* gone) {
    if (lastActive_ == gone) lastActive_ = nullptr;
    paneTimer_.start();
  });
  // A new design window fits its design, within the area behind the windows.
  const DesignImage* image = window->Document().Image();
  if (image && image->IsValid()) {
    const QSize area = mdi_->viewport()->size() - QSize(12, 12);
    const QSize frame = window->size() - window->widget()->size();
    const QSize content(int(image->GetWidth() * window->Document().zoom) + 4,
                        int(image->GetHeight() * window->Document().zoom) + 4);
    window->resize((content + frame).boundedTo(area).expandedTo(QSize(240, 180)));
  }
  AttachColorCard(window);
  window->show();
  // The newest design is the active one even while the main window itself is not active.
  lastActive_ = window;
  mdi_->setActiveSubWindow(window);
  OnActiveWindowChanged();
  return window;
}

QList<DesignWindow*> CMainFrame::DesignWindows() const {
  QList<DesignWindow*> windows;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (auto* w = qobject_cast<DesignWindow*>(sub); w && !w->IsClosed()) windows << w;
  return windows;
}

DesignWindow* CMainFrame::ActiveDesignWindow() const {
  auto* w = qobject_cast<DesignWindow*>(mdi_->activeSubWindow());
  if (w && !w->IsClosed()) return w;
  // Without focus (a window behind others, a test without a screen) the last one activated
  // still counts as the active design.
  if (lastActive_ && !lastActive_->IsClosed()) return lastActive_;
  return nullptr;
}

CDemoDoc* CMainFrame::ActiveDocument() const {
  DesignWindow* w = ActiveDesignWindow();
  return w ? &w->Document() : nullptr;
}

CDemoView* CMainFrame::ActiveView() const {
  DesignWindow* w = ActiveDesignWindow();
  return w ? w->View() : nullptr;
}

bool CMainFrame::SaveDocument(CDemoDoc& doc, bool asName, bool replace) {
  Prompt& prompt = app_.Messages();
  SaveRequest request;
  request.path = asName ? std::string() : doc.path;
  request.replace = replace;
  request.autoRecoverFolder = app_.AutoRecoverFolder().toStdString();
  bool waiting = false;
  request.askName = [&](const std::string& proposed) -> std::optional<std::string> {
    // The type of the design as it stands is remembered for the next run, chosen or not.
    app_.General().docType = TypeFromPath(doc.path);
    const std::optional<QString> name = AskSaveFileName(this, QString::fromStdString(proposed));
    if (!name) return std::nullopt;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
    return name->toStdString();
  };
  if (!request.path.empty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
  }
  QElapsedTimer clock;
  clock.start();
  const bool saved = SaveWithPrompt(doc, request, app_.Settings(), prompt);
  if (waiting) QApplication::restoreOverrideCursor();
  if (!saved) return false;
  if (replace) recent_->Add(QString::fromStdString(doc.path));
  for (DesignWindow* w : DesignWindows())
    if (&w->Document() == &doc) w->UpdateTitle();
  ShowDesignStatus(doc, clock.elapsed() / 1000.0);
  doc.UpdateAllViews(kHintAll);
  UpdateCommands();
  return true;
}

bool CMainFrame::AskToSave(DesignWindow& window) {
  CDemoDoc& doc = window.Document();
  mdi_->setActiveSubWindow(&window);
  int answer = 0;
  if (saveAnswer_) {
    answer = saveAnswer_(doc);
  } else {
    const auto button = QMessageBox::question(
        this, QString::fromUtf8(kMainTitle),
        QString::fromUtf8(kSaveChangesQuestion).arg(QString::fromStdString(doc.title)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    answer = button == QMessageBox::Yes ? 1 : button == QMessageBox::No ? 0 : -1;
  }
  if (answer < 0) return false;
  if (answer == 0) return true;
  return SaveDocument(doc, false);
}

bool CMainFrame::CloseAllDesigns() {
  for (DesignWindow* w : DesignWindows())
    if (!w->close()) return false;
  OnActiveWindowChanged();
  return true;
}

// --- the active design ----------------------------------------------------------------------

void CMainFrame::OnActiveWindowChanged() {
  if (destroying_) return;
  if (auto* w = qobject_cast<DesignWindow*>(mdi_->activeSubWindow()); w && !w->IsClosed())
    lastActive_ = w;
  DesignWindow* active = ActiveDesignWindow();
  const bool withDesign = active != nullptr;
  setWindowTitle(
      withDesign ? QStringLiteral("%1 - %2").arg(QString::fromUtf8(kMainTitle),
                                                 QString::fromStdString(active->Document().title))
                 : QString::fromUtf8(kMainTitle));
  // The menus of a design show only while one is open.
  if (imageMenu_) imageMenu_->menuAction()->setVisible(withDesign);
  for (int id : {kCmdSave, kCmdSaveAs, kCmdSaveCopy, kCmdClose})
    if (QAction* a = Action(id)) a->setVisible(withDesign);
  if (designActions_) {
    for (QAction* a : designActions_->EditActions())
      if (a != designActions_->PasteAction()) a->setVisible(withDesign);
    for (QAction* a : designActions_->ZoomActions()) a->setVisible(withDesign);
  }
  RefreshToolLabels();
  RefreshPanes();
  if (active) ShowDesignStatus(active->Document(), -1);
  UpdateCommands();
}

void CMainFrame::OnDesignChanged(DesignWindow* window, int hint) {
  if (hint == kHintOverlay) return;
  window->UpdateTitle();
  if (window == ActiveDesignWindow()) paneTimer_.start();
}

void CMainFrame::RefreshPanes() {
  if (destroying_) return;
  const CDemoDoc* doc = ActiveDocument();
  if (layers_) layers_->Refresh(doc);
  // The histogram is counted only while someone can see it.
  if (histogram_ && Dock(kCmdHistogram) && !Dock(kCmdHistogram)->isHidden())
    histogram_->ShowImage(doc ? doc->Image() : nullptr);
}

void CMainFrame::MergeLayer() {
  CDemoDoc* doc = ActiveDocument();
  if (!doc || !MergeFloatingLayer(*doc)) return;
  RefreshPanes();
  UpdateCommands();
}

void CMainFrame::DiscardLayer() {
  CDemoDoc* doc = ActiveDocument();
  if (!doc || !DiscardFloatingLayer(*doc)) return;
  RefreshPanes();
  UpdateCommands();
}

void CMainFrame::ChooseLayer(int layer) {
  CDemoDoc* doc = ActiveDocument();
  if (!doc || !doc->Slot(layer).image || !doc->Slot(layer).image->IsValid()) return;
  doc->activeLayer = layer;
  doc->RebuildColorCard();
  doc->UpdateAllViews(kHintAll);
  UpdateCommands();
}

std::unique_ptr<CDemoDoc> CMainFrame::UntitledDocument(std::unique_ptr<DesignImage> image,
                                                       const QString& title) {
  auto doc = std::make_unique<CDemoDoc>();
  doc->title = title.toStdString();
  // Without a usable picture the design stays empty but still gets its window and title.
  if (image && image->IsValid()) doc->SetBackground(std::move(image));
  return doc;
}

// --- status bar --------------------------------------------------------------------------

void CMainFrame::ShowKnotReadout(const CDemoDoc& doc, int x, int y) {
  status_->ShowReadout(MakeKnotReadout(doc, context_->CurrentTool(), x, y));
}

void CMainFrame::ShowDesignStatus(const CDemoDoc& doc, double seconds) {
  const QString time = status_->Text(StatusPanes::kTime);
  status_->ShowDesignStatus(doc, seconds < 0 ? 0 : seconds);
  if (seconds < 0) status_->SetText(StatusPanes::kTime, time);
}

}  // namespace nilgo
