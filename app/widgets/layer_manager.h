#pragma once
// The layers bar: one row per existing layer of the active design, the background ("زمینه")
// and the pasted layer ("لایه افزوده"), each carrying its layer number, and the two buttons
// that discard or merge the pasted layer. The bar lists; the shell acts on its signals.
#include <QWidget>

class QToolButton;
class QTableWidget;

namespace nilgo {

class CDemoDoc;

class LayerManager : public QWidget {
  Q_OBJECT
 public:
  explicit LayerManager(QWidget* parent = nullptr);

  // Adds the row of each layer that exists and is not listed, removes the row of each layer
  // that is listed and no longer exists, then selects the active layer's row. Without a design
  // the list is emptied.
  void Refresh(const CDemoDoc* doc);
  int RowCount() const;
  // The layer number of each row, top to bottom.
  QList<int> ListedLayers() const;
  int SelectedLayer() const;
  QToolButton* DiscardButton() const { return discard_; }
  QToolButton* MergeButton() const { return merge_; }

 signals:
  void LayerChosen(int layer);
  void DiscardRequested();
  void MergeRequested();

 private:
  void UpdateButtons();

  QTableWidget* list_;
  QToolButton* discard_;
  QToolButton* merge_;
  bool refreshing_ = false;
};

}  // namespace nilgo
