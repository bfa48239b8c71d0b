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
#include <QSplitter>
#include <QStyle>
#include <algorithm>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/shell/command_ids.h"
#include "app/shell/demo_app.h"
#include "app/shell/design_window.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/logo_mdi.h"
#include "app/shell/main_frame.h"
#include "app/shell/message_prompt.h"
#include "app/shell/recent_files.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_texts.h"
#include "app/shell/status_panes.h"
#include "app/widgets/histogram_pane.h"
#include "app/widgets/layer_manager.h"
#include "core/edit/floating_layer.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/design_files.h"
#include "core/model/canvas_geometry.h"
#include "core/tools/knot_readout.h"
#include "core/tools/tool_ids.h"

namespace nilgo {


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
  auto* window = new DesignWindow(std::move(doc), context_);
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
  AttachColorCard(window);
  window->show();
  FitDesignWindow(window);
  PlaceApart(window);
  // The newest design is the active one even while the main window itself is not active.
  lastActive_ = window;
  mdi_->setActiveSubWindow(window);
  OnActiveWindowChanged();
  return window;
}

void CMainFrame::FitDesignWindow(DesignWindow* window) {
  const DesignImage* image = window->Document().Image();
  CDemoView* view = window->View();
  if (!image || !image->IsValid() || !view) return;
  // Shown, so the frame and the splitter have their real sizes.
  QSplitter* body = window->Body();
  const QSize chrome = window->size() - body->size();
  const QSize room = mdi_->viewport()->size() - QSize(12, 12) - chrome;
  QWidget* card = body->count() > 1 ? body->widget(1) : nullptr;
  const bool cardShown = card && !card->isHidden();
  const int cardWanted = cardShown ? card->sizeHint().width() + body->handleWidth() : 0;
  const int frame = 2 * view->frameWidth();
  QSize design(DisplayedExtent(image->GetWidth(), window->Document().zoom) + frame,
               DisplayedExtent(image->GetHeight(), window->Document().zoom) + frame);
  // A design taller or wider than the room scrolls, and its scroll bar takes room too.
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  if (design.height() > room.height()) design.rwidth() += bar;
  if (design.width() > room.width() - cardWanted) design.rheight() += bar;
  // The design first: the card gives way when room is short, down to a strip that still
  // shows the colours' names and codes.
  constexpr int kNarrowestCard = 160;
  const int canvas = std::max(
      view->minimumSizeHint().width(),
      std::min(design.width(), room.width() - std::min(cardWanted, kNarrowestCard)));
  const int cardWidth = cardShown ? std::max(0, std::min(cardWanted, room.width() - canvas)) : 0;
  const QSize wanted(canvas + cardWidth, std::min(design.height(), room.height()));
  window->resize((wanted + chrome).expandedTo(QSize(240, 180)));
  if (cardShown) body->setSizes({canvas, cardWidth - body->handleWidth()});
}

void CMainFrame::PlaceApart(DesignWindow* window) {
  // A window exactly over another hides it: it steps down and right by a title bar until its
  // corner is free, going round within the area while there is room to go round.
  const int step = std::max(20, window->height() - window->widget()->height());
  const QSize spare = mdi_->viewport()->size() - window->size();
  auto taken = [&](QPoint corner) {
    for (DesignWindow* other : DesignWindows())
      if (other != window && other->pos() == corner) return true;
    return false;
  };
  auto wrap = [step](int at, int room) { return room > step ? at % room : at; };
  const QPoint start = window->pos();
  QPoint corner = start;
  for (int k = 1; taken(corner) && k < 64; ++k)
    corner = QPoint(wrap(start.x() + k * step, spare.width()),
                    wrap(start.y() + k * step, spare.height()));
  window->move(corner);
}

void CMainFrame::FillWindowMenu() {
  windowMenu_->clear();
  windowMenu_->addAction(actions_.value(kCmdCascade));
  windowMenu_->addAction(actions_.value(kCmdTile));
  const QList<DesignWindow*> windows = DesignWindows();
  if (!windows.isEmpty()) windowMenu_->addSeparator();
  const DesignWindow* active = ActiveDesignWindow();
  int number = 0;
  for (DesignWindow* w : windows) {
    ++number;
    // The first nine are numbered as keys, as window lists always are.
    const QString key = number <= 9 ? QStringLiteral("&%1 ").arg(number) : QString();
    QAction* item = windowMenu_->addAction(key + w->windowTitle());
    item->setCheckable(true);
    item->setChecked(w == active);
    QPointer<DesignWindow> target(w);
    connect(item, &QAction::triggered, this, [this, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      mdi_->setActiveSubWindow(target);
    });
  }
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
  request.askName = [&](const std::string& proposed) -> std::optional<std::string> {
    // The type of the design as it stands is remembered for the next run, chosen or not.
    app_.General().docType = TypeFromPath(doc.path);
    const std::optional<QString> name =
        app_.Dialogs().SaveFileName(this, QString::fromUtf8(kSaveDialogTitle),
                                    QString::fromStdString(proposed),
                                    SaveFilters().join(QStringLiteral(";;")));
    if (!name) return std::nullopt;
    return name->toStdString();
  };
  // The wait cursor only once the questions are answered, never over a question.
  bool waiting = false;
  request.writing = [&] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
  };
  QElapsedTimer clock;
  clock.start();
  const bool saved = SaveWithPrompt(doc, request, app_.Settings(), prompt);
  if (waiting) QApplication::restoreOverrideCursor();
  if (!saved) return false;
  if (replace && !doc.path.empty()) recent_->Add(QString::fromStdString(doc.path));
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
  MessagePrompt prompt(app_.Dialogs(), this);
  const PromptAnswer answer = prompt.AskYesNoCancel(
      QString::fromUtf8(kSaveChangesQuestion).arg(QString::fromStdString(doc.title)).toStdString());
  if (answer == PromptAnswer::kCancel) return false;
  if (answer == PromptAnswer::kNo) return true;
  // Only the picture written is not the design saved: it stays open, still marked.
  return SaveDocument(doc, false) && !doc.IsModified();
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
  ShowDesignStatus(*doc, -1);
  RefreshPanes();
  UpdateCommands();
}

void CMainFrame::DiscardLayer() {
  CDemoDoc* doc = ActiveDocument();
  if (!doc || !DiscardFloatingLayer(*doc)) return;
  ShowDesignStatus(*doc, -1);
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
