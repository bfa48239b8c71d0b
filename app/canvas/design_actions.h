#pragma once
// The design-level commands as QActions for the main window's menus and tool bars: undo, redo,
// copy and paste; the image menu; zoom and the knot grid; merge and discard of the floating
// layer. Each action works on the active design's canvas, which the window names through
// activeView; the window calls UpdateAvailability whenever the active design changes or a menu
// is about to show, so every action's enabled and checked state follows that design.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs/picture_design_dialog.h"
#include "core/photo/weaving_figures.h"

class QAction;
class QWidget;

namespace nilgo {

class CDemoDoc;
class CDemoView;
class DialogRunner;
struct CarpetSettings;

class DesignActions : public QObject {
  Q_OBJECT
 public:
  // Every dialog of the commands (row range, dimensions with its help, border, messages) is
  // asked through dialogs, which must outlive the actions.
  DesignActions(QWidget* window, std::function<CDemoView*()> activeView, CarpetSettings* settings,
                DialogRunner& dialogs);
  ~DesignActions() override;

  // Undo, redo, copy, paste, in menu order.
  QList<QAction*> EditActions() const;
  // Dimensions, mirror, flip, rotate left, rotate right, add border.
  QList<QAction*> ImageActions() const;
  // Zoom in, zoom out, 1:1 and the knot grid toggle.
  QList<QAction*> ZoomActions() const;
  // Merge the floating layer, discard it.
  QList<QAction*> LayerActions() const;
  // The row range and the cancelling of the selection.
  QList<QAction*> SelectionActions() const;
  QAction* RowRangeAction() const { return rowRange_; }
  QAction* CancelSelectionAction() const { return cancelSelection_; }

  QAction* UndoAction() const { return undo_; }
  QAction* RedoAction() const { return redo_; }
  QAction* CopyAction() const { return copy_; }
  QAction* PasteAction() const { return paste_; }
  QAction* DimensionsAction() const { return dimensions_; }
  // "تبدیل عکس به نقشه", offered for a true-colour picture.
  QAction* PictureToDesignAction() const { return pictureToDesign_; }
  // "پاکسازی برای دار…", offered for an 8-bit design: asks K and cleans up as one undo step.
  QAction* CleanUpAction() const { return cleanUp_; }
  QAction* GridAction() const { return grid_; }
  QAction* MergeLayerAction() const { return merge_; }
  QAction* DiscardLayerAction() const { return discard_; }

  // Enabled and checked states (and the undo text with its step count) from the active design.
  void UpdateAvailability();

  // The weaving rates of the figures the photo and clean-up dialogs show.
  void SetWeavingRates(const WeavingRates& rates) { rates_ = rates; }
  // The cards the photo dialog offers: those of the open 8-bit designs.
  void SetCardSources(std::function<std::vector<CardChoice>()> cards) { cards_ = std::move(cards); }
  // Where a design made by a command (the photo's design) goes: a window of its own, made
  // active.
  void SetDesignSink(std::function<void(std::unique_ptr<CDemoDoc>)> add) {
    addDesign_ = std::move(add);
  }

 signals:
  // A command changed the design, its layers or its size: the shell refreshes what it shows
  // about the design (layers bar, status line, title).
  void DesignChanged();
  // Paste with no design open: the window makes a new design from the clipboard.
  void PasteWithoutDesign();
  // The clean-up or the photo dialog changed the active design: its weaver's figures are to
  // be shown, beside those before the clean-up when there was one.
  void FiguresBeforeAfter(const std::optional<nilgo::WeavingFigures>& before);

 private:
  void Undo();
  void Redo();
  void Copy();
  void Paste();
  void Dimensions();
  void AddBorder();
  void PictureToDesign();
  void CleanUp();
  void RunRasterCommand(int which);
  void Zoom(int which);
  void ToggleGrid();
  void MergeLayer();
  void DiscardLayer();
  void RowRange();
  void CancelSelection();
  CDemoView* View() const;

  QWidget* window_;
  DialogRunner& dialogs_;
  std::function<CDemoView*()> activeView_;
  CarpetSettings* settings_;
  std::function<void(const QString&)> showHelp_;
  QAction *undo_, *redo_, *copy_, *paste_;
  QAction *pictureToDesign_, *cleanUp_;
  WeavingRates rates_;
  std::function<std::vector<CardChoice>()> cards_;
  std::function<void(std::unique_ptr<CDemoDoc>)> addDesign_;
  QAction *dimensions_, *mirror_, *flip_, *rotateLeft_, *rotateRight_, *addBorder_;
  QAction *zoomIn_, *zoomOut_, *zoomOne_, *grid_;
  QAction *merge_, *discard_;
  QAction *rowRange_, *cancelSelection_;
};

}  // namespace nilgo
