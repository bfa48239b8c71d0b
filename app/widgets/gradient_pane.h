#pragma once
// The spectrum box: a vertical gradient strip over the core gradient, the selected peg's colour
// box with "remove", the method list and the steps box. Clicks go to the core click rules; the
// active colour is read from and written to the shell.
#include <QWidget>
#include <cstdint>
#include <optional>

#include "core/colorcard/gradient.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nilgo {

class ShellContext;

// The selected peg's colour, painted exactly as the colour is (no button face over it).
class CSmallColorBox : public QWidget {
  Q_OBJECT
 public:
  explicit CSmallColorBox(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {28, 20}; }
  // Nothing shown: the box takes the window's own ground.
  void ShowColor(std::optional<uint32_t> color);
  std::optional<uint32_t> Color() const { return color_; }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::optional<uint32_t> color_;
};

// The strip: steps drawn as bands from top (position 0) to bottom (position 1), pegs as
// triangles on its right edge, the ends as bars at the top and bottom. A peg dragged along the
// peg column moves with the pointer, as in any gradient editor.
class GradientStrip : public QWidget {
  Q_OBJECT
 public:
  // Width of the column at the right edge where pegs and ends are picked.
  static constexpr int kPegColumn = 12;

  explicit GradientStrip(CGradient* gradient, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {60, 300}; }
  double PositionAt(int y) const;
  int YOf(double position) const;

 signals:
  void SelectionChanged();
  void LeftClicked(double position, bool alt);
  void RightClicked(double position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The peg or end in the peg column near y, or kNoPeg.
  int PegNear(int y) const;

  CGradient* gradient_;
  int draggedPeg_ = -1;  // the peg the held button moves, -1 for none
};

class CDlgGradient : public QWidget {
  Q_OBJECT
 public:
  // The active colour and the current tool come from shell; without one the active colour
  // reads white and takes nothing.
  explicit CDlgGradient(ShellContext* shell, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {220, 420}; }

  CGradient& Gradient() { return gradient_; }
  GradientStrip* Strip() const { return strip_; }
  QPushButton* RemoveButton() const { return remove_; }
  CSmallColorBox* SelectedColorBox() const { return box_; }
  QComboBox* MethodList() const { return method_; }
  QLineEdit* StepsBox() const { return steps_; }

  void OnLeftClick(double position, bool alt);
  void OnRightClick(double position);
  void OnColorBoxClick();

 private:
  void ShowSelection();
  uint32_t ActiveColor() const;
  bool PickerActive() const;
  void SetActiveColor(uint32_t color);

  ShellContext* shell_;
  CGradient gradient_;
  GradientStrip* strip_;
  CSmallColorBox* box_;
  QPushButton* remove_;
  QComboBox* method_;
  QLineEdit* steps_;
};

}  // namespace nilgo
