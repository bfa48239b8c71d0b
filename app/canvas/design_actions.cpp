/*
 * Turns menu, tool bar and shortcut triggers into operations on the design that is active at that
 * moment. The constructor builds the actions once; a triggered slot asks View() for the canvas,
 * checks its document, runs a dialog where one is needed, and hands the change to a core command.
 * The canvas is looked up anew on each trigger and not kept, so switching designs needs no
 * rewiring. DesignChanged tells the shell that there is something to refresh, while
 * UpdateAvailability derives the enabled and checked states again from the document. The photo and
 * clean-up commands also use the rates, cards and design sink, which are set after construction.
 */
#include "app/canvas/design_actions.h"

#include <QAction>
#include <QWidget>

#include "app/canvas/demo_view.h"
#include "app/dialogs/dimensions_dialog.h"
#include "app/dialogs/cleanup_dialog.h"
#include "app/dialogs/picture_design_dialog.h"
#include "app/dialogs/select_rows_dialog.h"
#include "app/edit/clipboard_commands.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/message_prompt.h"
#include "app/widgets/action_hint.h"
#include "core/edit/clip_data.h"
#include "core/edit/edit_commands.h"
#include "core/edit/floating_layer.h"
#include "core/edit/raster_commands.h"
#include "core/model/canvas_geometry.h"
#include "core/photo/loom_cleanup.h"
#include "core/photo/picture_to_design.h"
#include "core/photo/weaving_figures.h"

namespace nilgo {

namespace {

// Unscoped so that the values convert to the plain int parameter of RunRasterCommand, whose
// declaration in the header cannot see this enum.
enum RasterCommand { kMirror, kFlip, kRotateLeft, kRotateRight };
enum ZoomCommand { kZoomIn, kZoomOut, kZoomOne };

// The text must be null-terminated UTF-8, as the Persian labels are.
QString U(const char* text) { return QString::fromUtf8(text); }

// Title of the file dialog that the photo dialog opens through setup.chooseCardFile.
constexpr char kCardFileTitle[] = "نقشه‌ای که کارت رنگ آن به کار رود";

}  // namespace

DesignActions::DesignActions(QWidget* window, std::function<CDemoView*()> activeView,
                             CarpetSettings* settings, DialogRunner& dialogs)
    : QObject(window),
      window_(window),
      dialogs_(dialogs),
      activeView_(std::move(activeView)),
      settings_(settings) {
  // Builds one action owned by this object. The slot is a member function, or a lambda where one
  // handler serves several actions by a command value; leaving out the keys gives an action
  // without a shortcut.
  auto make = [this](const char* text, auto slot, QList<QKeySequence> keys = {}) {
    auto* action = new QAction(U(text), this);
    action->setShortcuts(keys);
    // The window's menus and tool bars share these actions; a shortcut works anywhere in it.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    // Adding the action to the window itself lets its shortcut fire even when no menu or tool bar
    // holds it.
    if (window_) window_->addAction(action);
    return action;
  };
  undo_ = make(kUndoMenuText, &DesignActions::Undo,
               {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  redo_ = make(kRedoMenuText, &DesignActions::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y)});
  copy_ = make(kCopyMenuText, &DesignActions::Copy,
               {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  paste_ = make(kPasteMenuText, &DesignActions::Paste,
                {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});

  dimensions_ = make(kDimensionsMenuText, &DesignActions::Dimensions);
  dimensions_->setToolTip(U(kDimensionsToolTip));
  mirror_ = make(kMirrorMenuText, [this] { RunRasterCommand(kMirror); });
  flip_ = make(kFlipMenuText, [this] { RunRasterCommand(kFlip); });
  rotateLeft_ = make(kRotateLeftMenuText, [this] { RunRasterCommand(kRotateLeft); });
  rotateRight_ = make(kRotateRightMenuText, [this] { RunRasterCommand(kRotateRight); });
  addBorder_ = make(kAddBorderMenuText, &DesignActions::AddBorder);
  pictureToDesign_ = make(kPictureToDesignMenuText, &DesignActions::PictureToDesign);
  pictureToDesign_->setToolTip(U(kPictureToDesignToolTip));
  cleanUp_ = make(kCleanUpMenuText, &DesignActions::CleanUp);
  cleanUp_->setToolTip(U(kCleanUpToolTip));

  zoomIn_ = make(kZoomInMenuText, [this] { Zoom(kZoomIn); }, {QKeySequence(Qt::Key_Plus)});
  zoomOut_ = make(kZoomOutMenuText, [this] { Zoom(kZoomOut); }, {QKeySequence(Qt::Key_Minus)});
  zoomOne_ = make(kZoomOneMenuText, [this] { Zoom(kZoomOne); });
  grid_ = make(kGridMenuText, &DesignActions::ToggleGrid);
  grid_->setCheckable(true);
  grid_->setToolTip(U(kGridToolTip));

  merge_ = make(kMergeLayerText, &DesignActions::MergeLayer);
  discard_ = make(kDiscardLayerText, &DesignActions::DiscardLayer);

  rowRange_ = make(kRowRangeText, &DesignActions::RowRange);
  cancelSelection_ = make(kCancelSelectionText, &DesignActions::CancelSelection,
                          {QKeySequence(Qt::CTRL | Qt::Key_D)});
  SetActionHint(cancelSelection_, U(kCancelSelectionHint));
  // Must come after the last make, since it touches the actions through their pointers. It also
  // calls activeView_, so that callback has to be usable while this constructor runs.
  UpdateAvailability();
}

DesignActions::~DesignActions() = default;

QList<QAction*> DesignActions::EditActions() const { return {undo_, redo_, copy_, paste_}; }
// UpdateAvailability walks this list too: an action added here is enabled exactly when the
// document has a design.
QList<QAction*> DesignActions::ImageActions() const {
  return {dimensions_, mirror_, flip_, rotateLeft_, rotateRight_, addBorder_};
}
QList<QAction*> DesignActions::ZoomActions() const { return {zoomIn_, zoomOut_, zoomOne_, grid_}; }
QList<QAction*> DesignActions::LayerActions() const { return {merge_, discard_}; }
QList<QAction*> DesignActions::SelectionActions() const { return {rowRange_, cancelSelection_}; }

void DesignActions::RowRange() {
  CDemoView* view = View();
  const DesignImage* image = view ? view->Document()->Background() : nullptr;
  if (!image || !image->IsValid()) return;
  // The type is qualified because inside the class the plain name RowRange means the member
  // function. The image height goes to the dialog along with the request; an empty result leaves
  // the selection alone.
  if (const std::optional<nilgo::RowRange> rows = dialogs_.RowRangeDialog(window_, image->GetHeight()))
    view->SelectRows(rows->from, rows->to);
  emit DesignChanged();
}

void DesignActions::CancelSelection() {
  // Without a selection nothing is called and no signal goes out.
  if (CDemoView* view = View(); view && HasSelection(*view->Document())) {
    view->CancelSelection();
    emit DesignChanged();
  }
}

// Null when no callback was given or when it names no canvas; callers test for both at once.
CDemoView* DesignActions::View() const { return activeView_ ? activeView_() : nullptr; }

void DesignActions::UpdateAvailability() {
  CDemoView* view = View();
  const CDemoDoc* doc = view ? view->Document() : nullptr;
  // Implies a non-null doc, so the later conditions that begin with design may dereference doc
  // after it.
  const bool design = doc && doc->HasDesign();
  undo_->setEnabled(doc && doc->CanUndo());
  // The undo text carries the number of steps that can be undone.
  undo_->setText(doc ? QString::fromStdString(doc->UndoMenuText()) : U(kUndoMenuText));
  redo_->setEnabled(doc && doc->CanRedo());
  copy_->setEnabled(doc && CanCopyDesign(*doc));
  // Paste is always offered; without a design the window makes a new one from the clipboard.
  paste_->setEnabled(true);
  for (QAction* action : ImageActions()) action->setEnabled(design);
  pictureToDesign_->setEnabled(doc && CanMakeDesignFromPicture(*doc));
  // The order of the tests matters: design guards the pointer, then layer 0 must be the active
  // one, and only then is the background asked whether it is indexed. With activeLayer at 1 the
  // command is off even for an indexed design.
  cleanUp_->setEnabled(design && doc->activeLayer == 0 && doc->Background()->IsIndexed());
  zoomIn_->setEnabled(view && view->CanZoomIn());
  zoomOut_->setEnabled(view && view->CanZoomOut());
  zoomOne_->setEnabled(design);
  grid_->setEnabled(view != nullptr);
  // setChecked does not emit triggered, so bringing the check mark in line with the canvas cannot
  // call ToggleGrid again.
  grid_->setChecked(view && view->GridOverlay());
  merge_->setEnabled(doc && CanMergeOrDiscardLayer(*doc));
  discard_->setEnabled(doc && CanMergeOrDiscardLayer(*doc));
  rowRange_->setEnabled(true);
  cancelSelection_->setEnabled(doc && HasSelection(*doc));
}

void DesignActions::Undo() {
  // The signal follows only a step that was really undone; the states are recomputed either way.
  if (CDemoView* view = View(); view && view->Document()->Undo()) emit DesignChanged();
  UpdateAvailability();
}

void DesignActions::Redo() {
  if (CDemoView* view = View(); view && view->Document()->Redo()) emit DesignChanged();
  UpdateAvailability();
}

void DesignActions::Copy() {
  CDemoView* view = View();
  if (!view || !CanCopyDesign(*view->Document())) return;
  MessagePrompt prompt(dialogs_, window_);
  CopyDesign(*view->Document(), prompt);
  UpdateAvailability();
}

// With a canvas the clipboard goes into its document, and the scroll position and zoom are passed
// along to relate the paste to the visible part. Without one the job passes to the window by
// signal.
void DesignActions::Paste() {
  CDemoView* view = View();
  if (!view) {
    emit PasteWithoutDesign();
    return;
  }
  PasteIntoDesign(*view->Document(), view->ScrollPosition(), view->Zoom());
  // Moves keyboard focus to the canvas, so the next key presses reach it rather than the widget
  // used before.
  view->setFocus();
  emit DesignChanged();
  UpdateAvailability();
}

// Three stages can each end the command without a signal: no opening state for this document, a
// dialog that returns nothing, and an apply step that reports false.
void DesignActions::Dimensions() {
  CDemoView* view = View();
  if (!view) return;
  CDemoDoc& doc = *view->Document();
  const std::optional<DimensionsDialogState> opening = OpenDimensions(doc);
  if (!opening) return;
  const std::optional<DimensionsDialogState> confirmed = RunDimensionsDialog(dialogs_, window_, *opening);
  if (!confirmed) return;
  if (ApplyDimensions(doc, *confirmed)) emit DesignChanged();
  UpdateAvailability();
}

// The design opens as a new, unsaved design beside the picture, which stays as it was and tied
// to its file; the new design's colour card shows as any 8-bit design's does.
void DesignActions::PictureToDesign() {
  CDemoView* view = View();
  if (!view || !CanMakeDesignFromPicture(*view->Document())) return;
  CDemoDoc& doc = *view->Document();
  PictureDesignSetup setup;
  // With no card source set, the setup keeps its default cards.
  if (cards_) setup.cards = cards_();
  setup.rates = rates_;
  // Runs while the dialog is open and may be called repeatedly; the filters are joined with ";;",
  // the separator Qt file dialogs expect.
  setup.chooseCardFile = [this]() {
    return dialogs_.OpenFileName(window_, U(kCardFileTitle), OpenFilters().join(QStringLiteral(";;")));
  };
  std::optional<PictureDesign> made = dialogs_.PictureDesignDialog(window_, *doc.Background(), setup);
  if (!made) return;
  // Only the design is moved out of the result; made->before stays intact for the signal below.
  std::unique_ptr<CDemoDoc> design = MakeDesignFromPicture(doc, std::move(made->design));
  // Without a sink the new design is simply destroyed on return. The sink runs before the signal
  // because it makes the new design the active one, which the figures are then shown for.
  if (design && addDesign_) {
    addDesign_(std::move(design));
    emit FiguresBeforeAfter(made->before);
  }
  UpdateAvailability();
}

// The figures before go with the step, so the designer sees what the clean-up bought.
void DesignActions::CleanUp() {
  CDemoView* view = View();
  // The enabled flag stands in for the conditions in UpdateAvailability, including the one that
  // makes dereferencing Background() valid below.
  if (!view || !cleanUp_->isEnabled()) return;
  CDemoDoc& doc = *view->Document();
  const std::optional<int> minRun = dialogs_.CleanUpDialog(window_, *doc.Background(), rates_);
  if (!minRun) return;
  // Has to be computed before CleanUpForLoom, which changes this same document.
  const WeavingFigures before = ComputeWeavingFigures(*doc.Background(), rates_);
  CleanupCounts counts;
  if (!CleanUpForLoom(doc, *minRun, &counts)) return;
  // A run that succeeds with Changed() at 0 sends no DesignChanged but still reports the figures.
  if (counts.Changed() > 0) emit DesignChanged();
  emit FiguresBeforeAfter(before);
  UpdateAvailability();
}

void DesignActions::AddBorder() {
  CDemoView* view = View();
  if (!view || !view->Document()->HasDesign()) return;
  const std::optional<BorderWidths> widths = RunBorderDialog(window_);
  if (!widths) return;
  CDemoDoc& doc = *view->Document();
  MessagePrompt prompt(dialogs_, window_);
  // The widths pass in the order left, right, top, bottom; the signal depends on the command
  // returning true.
  if (AddBorderCommand(doc, widths->left, widths->right, widths->top, widths->bottom, prompt))
    emit DesignChanged();
  UpdateAvailability();
}

void DesignActions::RunRasterCommand(int which) {
  CDemoView* view = View();
  if (!view || !view->Document()->HasDesign()) return;
  CDemoDoc& doc = *view->Document();
  MessagePrompt prompt(dialogs_, window_);
  bool done = false;
  switch (which) {
    case kMirror:
      done = MirrorCommand(doc, prompt);
      break;
    case kFlip:
      done = FlipCommand(doc, prompt);
      break;
    case kRotateLeft:
      done = RotateLeftCommand(doc, prompt);
      break;
    // Takes kRotateRight, and any other value as well.
    default:
      done = RotateRightCommand(doc, prompt);
      break;
  }
  if (done) emit DesignChanged();
  UpdateAvailability();
}

// Sends no DesignChanged, as only the scale differs. The states are refreshed because a step may
// reach a limit where CanZoomIn or CanZoomOut turns false.
void DesignActions::Zoom(int which) {
  CDemoView* view = View();
  if (!view) return;
  switch (which) {
    case kZoomIn:
      view->ZoomIn();
      break;
    case kZoomOut:
      view->ZoomOut();
      break;
    default:
      view->ZoomOne();
      break;
  }
  UpdateAvailability();
}

void DesignActions::ToggleGrid() {
  // The canvas holds the true grid state, and the new value is taken from it, not from the action.
  // If the overlay was off, a click checks the action, the overlay turns on, and
  // UpdateAvailability sets the same check again.
  if (CDemoView* view = View()) view->SetGridOverlay(!view->GridOverlay());
  UpdateAvailability();
}

void DesignActions::MergeLayer() {
  CDemoView* view = View();
  // The command's result decides the signal, so a document with no layer to merge stays silent.
  if (view && MergeFloatingLayer(*view->Document())) emit DesignChanged();
  UpdateAvailability();
}

void DesignActions::DiscardLayer() {
  CDemoView* view = View();
  if (view && DiscardFloatingLayer(*view->Document())) emit DesignChanged();
  UpdateAvailability();
}

}  // namespace nilgo
