#include "app/colorcard/card_list.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace nilgo {
namespace {

constexpr int kCountColumn = 3;

// Swatch and count cells: the swatch is filled with the colour and the current colour's row
// carries a red square with a green one inside; the count sits on a pale ground over a red
// bar whose length is the colour's share of all knots.
class CardCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto* list = static_cast<const CICListCtrl*>(parent());
    if (index.row() == list->DropTarget())
      painter->fillRect(option.rect, option.palette.highlight());
    if (index.column() == CICListCtrl::kSwatchColumn) {
      const QRect cell = option.rect.adjusted(1, 1, -1, -1);
      painter->fillRect(cell, index.data(kCardColorRole).value<QColor>());
      if (index.data(kCardCurrentRole).toBool()) {
        painter->fillRect(option.rect.adjusted(5, 5, -5, -5), Qt::red);
        painter->fillRect(option.rect.adjusted(6, 6, -6, -6), Qt::green);
      }
      return;
    }
    if (index.column() == kCountColumn) {
      if (index.row() != list->DropTarget()) painter->fillRect(option.rect, QColor(255, 255, 230));
      const double share = index.data(kCardBarRole).toDouble();
      const int length = int(option.rect.width() * share);
      painter->fillRect(QRect(option.rect.left(), option.rect.bottom() - 2, length, 3), Qt::red);
      QStyleOptionViewItem text = option;
      text.backgroundBrush = Qt::NoBrush;
      text.state &= ~QStyle::State_Selected;
      QStyledItemDelegate::paint(painter, text, index);
      return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }
};

}  // namespace

CICListCtrl::CICListCtrl(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new CardCellDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setSortingEnabled(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(18);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
}

void CICListCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  const bool right = event->button() == Qt::RightButton;
  if (dragging_ && right) {  // the right button cancels a drag
    CancelDrag();
    return;
  }
  if (right && InTickStrip(pos.x())) {
    emit TickMenuWanted(rowAt(pos.y()), event->globalPosition().toPoint());
    return;
  }
  if (index.isValid() && index.column() == kSwatchColumn &&
      (event->button() == Qt::LeftButton || right)) {
    const bool alt = right || (event->modifiers() & Qt::AltModifier);
    emit SwatchClicked(index.row(), alt, event->globalPosition().toPoint());
    if (right) return;
  } else if (right) {
    emit CardMenuWanted(event->globalPosition().toPoint());
    return;
  }
  QTableWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && index.isValid()) {
    pressRow_ = index.row();
    pressPos_ = pos;
    lastY_ = pos.y();
    if (!edgeScroll_) {
      edgeScroll_ = new QTimer(this);
      connect(edgeScroll_, &QTimer::timeout, this, &CICListCtrl::EdgeScrollTick);
    }
    edgeScroll_->start(kEdgeScrollMs);
  }
}

void CICListCtrl::EdgeScrollTick() {
  if (pressRow_ < 0) {  // the button went up (the list gets its release, the press grabbed it)
    edgeScroll_->stop();
    return;
  }
  const int step = EdgeScrollStep(lastY_, viewport()->height());
  if (step == 0) return;
  verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
  if (dragging_) {
    const int row = rowAt(std::clamp(lastY_, 0, viewport()->height() - 1));
    if (row >= 0) target_ = row;
    viewport()->update();
  }
}

void CICListCtrl::mouseMoveEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  if (pressRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    // The pointer stays inside the list while the button is held.
    const QRect inside = viewport()->rect();
    if (!inside.contains(pos)) {
      pos = QPoint(std::clamp(pos.x(), inside.left(), inside.right()),
                   std::clamp(pos.y(), inside.top(), inside.bottom()));
      QCursor::setPos(viewport()->mapToGlobal(pos));
    }
    lastY_ = pos.y();
  }
  if (pressRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    if (!dragging_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
      emit RowDragStarting();
      dragging_ = true;
    }
    if (dragging_) {
      const int row = rowAt(pos.y());
      if (row >= 0 && row != target_) {
        target_ = row;
        viewport()->update();
      }
      return;
    }
  }
  QTableWidget::mouseMoveEvent(event);
}

bool CICListCtrl::InTickStrip(int x) const {
  // The check boxes sit at the leading edge of the name column, wherever it has been dragged:
  // its right edge in a right-to-left layout.
  const int start = horizontalHeader()->sectionViewportPosition(0);
  const int end = start + columnWidth(0);
  if (layoutDirection() == Qt::RightToLeft) return x < end && x >= end - kTickMenuEdge;
  return x >= start && x < start + kTickMenuEdge;
}

void CICListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ && event->button() == Qt::LeftButton) {
    const int from = pressRow_, to = target_;
    CancelDrag();
    // The view ends the press it saw begin, or its next click would extend from it.
    QTableWidget::mouseReleaseEvent(event);
    if (from >= 0 && to >= 0 && from != to) emit RowDropped(from, to);
    return;
  }
  pressRow_ = -1;
  if (edgeScroll_) edgeScroll_->stop();
  QTableWidget::mouseReleaseEvent(event);
}

void CICListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && index.column() != kSwatchColumn) emit RowDoubleClicked(index.row());
}

void CICListCtrl::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape never close the window; Escape only ends a drag.
  if (event->key() == Qt::Key_Escape) {
    CancelDrag();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QTableWidget::keyPressEvent(event);
}

void CICListCtrl::CancelDrag() {
  if (edgeScroll_) edgeScroll_->stop();
  dragging_ = false;
  pressRow_ = -1;
  target_ = -1;
  viewport()->update();
}

}  // namespace nilgo
