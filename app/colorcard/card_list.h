#pragma once
// The list of the colour-card window: seven columns, check boxes, whole-row selection, the
// swatch and count cells drawn by hand, and rows moved by dragging. The list only reports what
// the mouse did; the window turns that into core calls.
#include <QTableWidget>
#include <QTimer>

namespace nilgo {

// Item data of column 0 and of the painted cells.
inline constexpr int kCardIndexRole = Qt::UserRole;        // palette index
inline constexpr int kCardCurrentRole = Qt::UserRole + 1;  // row of the current colour
inline constexpr int kCardBarRole = Qt::UserRole + 2;      // count bar, 0..1 of the width
inline constexpr int kCardColorRole = Qt::UserRole + 3;    // swatch colour

class CICListCtrl : public QTableWidget {
  Q_OBJECT
 public:
  // Within this many pixels of the check boxes' edge of the name column (its left edge, its
  // right edge in a right-to-left layout) a right click belongs to the tick menu.
  static constexpr int kTickMenuEdge = 16;
  static constexpr int kSwatchColumn = 2;

  // While the left button is held in the list, it scrolls one line every 200 ms when the pointer
  // is within 25 pixels of its top (up) or 2 pixels of its bottom (down).
  static constexpr int kEdgeScrollMs = 200;
  static int EdgeScrollStep(int y, int viewportHeight) {
    if (y < 25) return -1;
    if (y >= viewportHeight - 2) return 1;
    return 0;
  }

  explicit CICListCtrl(QWidget* parent = nullptr);
  // The row a drag would drop on, -1 while no drag runs.
  int DropTarget() const { return dragging_ ? target_ : -1; }
  // Whether a point at x (viewport coordinates) lies in the tick strip.
  bool InTickStrip(int x) const;

 signals:
  void SwatchClicked(int row, bool altOrRight, QPoint globalPos);
  void TickMenuWanted(int row, QPoint globalPos);
  void CardMenuWanted(QPoint globalPos);
  void RowDragStarting();
  void RowDropped(int from, int to);
  void RowDoubleClicked(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CancelDrag();
  void EdgeScrollTick();

  int pressRow_ = -1;
  QPoint pressPos_;
  bool dragging_ = false;
  int target_ = -1;
  QTimer* edgeScroll_ = nullptr;
  int lastY_ = 0;  // pointer row in viewport coordinates while the button is held
};

}  // namespace nilgo
