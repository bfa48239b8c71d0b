/*
 * Keeps a one-column table in step with the two layer slots of a design and turns the user's
 * clicks into signals. Refresh edits the rows in place, selects the active layer's row and ends by
 * updating the buttons. A row the user selects goes out as LayerChosen. Both directions raise the
 * same selection signal of the table, so refreshing_ tells them apart. The buttons only pass on
 * requests; no layer is changed here.
 */
#include "app/widgets/layer_manager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/shell_texts.h"
#include "app/widgets/command_icons.h"
#include "core/edit/edit_commands.h"
#include "core/model/demo_doc.h"

namespace nilgo {

namespace {

// A row's position is not its layer number: when only layer 1 exists it sits in row 0. Each item
// therefore carries its layer number under this role.
constexpr int kLayerRole = Qt::UserRole;

// A slot counts as empty both when it holds no image and when its image is invalid.
bool LayerExists(const CDemoDoc& doc, int layer) {
  const DesignImage* image = doc.Slot(layer).image.get();
  return image && image->IsValid();
}

}  // namespace

LayerManager::LayerManager(QWidget* parent)
    : QWidget(parent),
      list_(new QTableWidget(0, 1, this)),
      discard_(new QToolButton(this)),
      merge_(new QToolButton(this)) {
  list_->setHorizontalHeaderLabels({QString::fromUtf8(kLayerColumnTitle)});
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->horizontalHeader()->setMinimumSectionSize(150);
  list_->verticalHeader()->hide();
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setMinimumWidth(150);
  list_->setMaximumHeight(110);
  discard_->setText(QString::fromUtf8(kDiscardLayerText));
  discard_->setToolTip(discard_->text());
  discard_->setIcon(CommandIcon(kIconDiscardLayer));
  merge_->setText(QString::fromUtf8(kMergeLayerText));
  merge_->setToolTip(merge_->text());
  merge_->setIcon(CommandIcon(kIconMergeLayer));
  for (QToolButton* b : {discard_, merge_}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(merge_);
  buttons->addWidget(discard_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
    // Refresh changes the selection itself; without this test that would go out as a layer chosen
    // by the user.
    if (refreshing_) return;
    const int layer = SelectedLayer();
    if (layer >= 0) emit LayerChosen(layer);
  });
  connect(discard_, &QToolButton::clicked, this, &LayerManager::DiscardRequested);
  connect(merge_, &QToolButton::clicked, this, &LayerManager::MergeRequested);
  UpdateButtons();
}

void LayerManager::Refresh(const CDemoDoc* doc) {
  refreshing_ = true;
  if (!doc) {
    list_->setRowCount(0);
  } else {
    static constexpr const char* kNames[2] = {kBackgroundLayerName, kAddedLayerName};
    for (int layer = 0; layer < 2; ++layer) {
      int row = -1;
      for (int i = 0; i < list_->rowCount(); ++i)
        if (list_->item(i, 0)->data(kLayerRole).toInt() == layer) row = i;
      const bool exists = LayerExists(*doc, layer);
      if (exists && row < 0) {
        // The background goes in above a pasted layer that is already listed, so the order stays
        // 0, 1 whichever row came first.
        row = layer == 0 ? 0 : list_->rowCount();
        list_->insertRow(row);
        auto* item = new QTableWidgetItem(QString::fromUtf8(kNames[layer]));
        item->setData(kLayerRole, layer);
        list_->setItem(row, 0, item);
      } else if (!exists && row >= 0) {
        list_->removeRow(row);
      }
    }
    // If the active layer has no row, nothing is selected again below and SelectedLayer returns
    // -1.
    list_->clearSelection();
    for (int i = 0; i < list_->rowCount(); ++i)
      if (list_->item(i, 0)->data(kLayerRole).toInt() == doc->activeLayer)
        list_->item(i, 0)->setSelected(true);
  }
  refreshing_ = false;
  // The buttons depend on the row count, and no signal connected here reports a change of it, so
  // they are updated by hand.
  UpdateButtons();
}

int LayerManager::RowCount() const { return list_->rowCount(); }

QList<int> LayerManager::ListedLayers() const {
  QList<int> layers;
  for (int i = 0; i < list_->rowCount(); ++i) layers << list_->item(i, 0)->data(kLayerRole).toInt();
  return layers;
}

// With one column and single selection there is at most one selected item; -1 stands for none.
int LayerManager::SelectedLayer() const {
  const QList<QTableWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->data(kLayerRole).toInt();
}

void LayerManager::UpdateButtons() {
  // Merging and discarding mean something only while the pasted layer is listed.
  const bool twoLayers = RowCount() > 1;
  discard_->setEnabled(twoLayers);
  merge_->setEnabled(twoLayers);
}

}  // namespace nilgo
