/*
 * Shows an editable colour gradient and keeps its widgets in step with it. GradientStrip and
 * CDlgGradient work on the same CGradient object: the strip paints it, selects and drags pegs
 * directly, and reports other clicks as positions from 0 to 1. The dialog passes those clicks to
 * the core rules together with the active colour and the picker state, then writes a resulting
 * colour back to the shell. After a change of selection ShowSelection must run, because the colour
 * box and the remove button hold no link to the gradient themselves.
 */
#include "app/widgets/gradient_pane.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/common/shell_context.h"
#include "core/tools/tool_ids.h"

namespace nilgo {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
// Carries over the three colour channels only; the result is fully opaque.
QColor ToQColor(uint32_t c) { return QColor(ColorR(c), ColorG(c), ColorB(c)); }

constexpr int kEndBar = 6;  // height of the start and end bars

}  // namespace

CSmallColorBox::CSmallColorBox(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

void CSmallColorBox::ShowColor(std::optional<uint32_t> color) {
  color_ = color;
  update();
}

void CSmallColorBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The fill leaves a one-pixel rim for the border. The border rectangle is one less in width and
  // height because a one-pixel outline covers one pixel more than its size: 27 by 19 fills the 28
  // by 20 box exactly.
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  painter.fillRect(inside, color_ ? ToQColor(*color_) : palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Counts as a click only if the left button is released inside the box, so a press can be
// abandoned by moving off it first.
void CSmallColorBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
}

// The strip borrows the gradient and doesn't delete it. Painting and picking use the pointer
// without a null check, so it must point to a live object.
GradientStrip::GradientStrip(CGradient* gradient, QWidget* parent)
    : QWidget(parent), gradient_(gradient) {
  setMinimumSize(40, 120);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// Maps a row between the end bars to 0..1 and clamps rows on or beyond the bars. At height 300 the
// span is 300 - 12 - 1 = 287, so y = 6 gives 0 and y = 293 gives 1. The lower limit of 1 avoids
// dividing by zero or a negative span when the widget is under 14 pixels high.
double GradientStrip::PositionAt(int y) const {
  const int span = std::max(1, height() - 2 * kEndBar - 1);
  return std::clamp(double(y - kEndBar) / span, 0.0, 1.0);
}

// The inverse of PositionAt, so both must use the same span. At height 300, position 0.5 gives 6 +
// 144 = 150; because of the rounding, mapping back yields about 0.502.
int GradientStrip::YOf(double position) const {
  const int span = std::max(1, height() - 2 * kEndBar - 1);
  return kEndBar + int(std::lround(position * span));
}

void GradientStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int stripRight = width() - kPegColumn;
  // Colours are looked up row by row, so the bands follow whatever steps and method the gradient
  // has at the moment of painting.
  for (int y = kEndBar; y < height() - kEndBar; ++y)
    painter.fillRect(0, y, stripRight, 1, ToQColor(gradient_->ColorAt(PositionAt(y))));
  painter.fillRect(0, 0, width(), kEndBar, ToQColor(gradient_->StartColor()));
  painter.fillRect(0, height() - kEndBar, width(), kEndBar, ToQColor(gradient_->EndColor()));
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, stripRight - 1, height() - 1);
  // Pegs come after the end bars, so one placed near 0 or 1 stays visible on top of the bar. The
  // tip touches the strip's edge at the peg's row.
  for (int i = 0; i < gradient_->PegCount(); ++i) {
    const CPeg& peg = gradient_->Peg(i);
    const int y = YOf(peg.position);
    const QPoint tip(stripRight, y);
    const QPolygon triangle(
        {tip, tip + QPoint(kPegColumn - 1, -5), tip + QPoint(kPegColumn - 1, 5)});
    painter.setBrush(ToQColor(peg.color));
    painter.setPen(gradient_->Selected() == i ? QPen(Qt::red, 2) : QPen(Qt::black));
    painter.drawPolygon(triangle);
  }
  // The selected end is framed.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::red, 2));
  if (gradient_->Selected() == CGradient::kStartPeg)
    painter.drawRect(1, 1, width() - 2, kEndBar - 1);
  if (gradient_->Selected() == CGradient::kEndPeg)
    painter.drawRect(1, height() - kEndBar, width() - 2, kEndBar - 1);
}

// The bars are tested first and win over a nearby peg. A peg at position 0 sits at y = 6 and can
// still be picked from y = 6 to 11. The tolerance of 5 pixels equals half the triangle's height;
// where pegs overlap, the lowest index is returned.
int GradientStrip::PegNear(int y) const {
  if (y < kEndBar) return CGradient::kStartPeg;
  if (y >= height() - kEndBar) return CGradient::kEndPeg;
  for (int i = 0; i < gradient_->PegCount(); ++i)
    if (std::abs(YOf(gradient_->Peg(i).position) - y) <= 5) return i;
  return CGradient::kNoPeg;
}

void GradientStrip::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    emit RightClicked(PositionAt(pos.y()));
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // The peg column and the two end bars pick; the rest of the strip is clicked into.
  const int picked = PegNear(pos.y());
  // A peg is picked only in the right-hand column, from x = 48 at width 60, while the end bars
  // react across the full width. A click level with a peg but left of the column, or in the column
  // away from pegs, goes on to LeftClicked.
  if (picked != CGradient::kNoPeg &&
      (pos.x() >= width() - kPegColumn || picked == CGradient::kStartPeg ||
       picked == CGradient::kEndPeg)) {
    gradient_->Select(picked);
    // Only a peg index starts a drag; a selected end bar stays where it is.
    if (picked >= 0) draggedPeg_ = picked;
    update();
    emit SelectionChanged();
    return;
  }
  emit LeftClicked(PositionAt(pos.y()), event->modifiers() & Qt::AltModifier);
}

void GradientStrip::mouseMoveEvent(QMouseEvent* event) {
  // The index is checked again on each move because the gradient is shared and may have lost pegs
  // since the press.
  if (draggedPeg_ < 0 || draggedPeg_ >= gradient_->PegCount() ||
      !(event->buttons() & Qt::LeftButton))
    return;
  // The peg keeps its colour and follows the pointer between the two ends.
  const CPeg& peg = gradient_->Peg(draggedPeg_);
  // PositionAt clamps, so dragging past either end holds the peg at 0 or 1.
  gradient_->SetPeg(draggedPeg_, peg.color, PositionAt(int(event->position().y())));
  update();
}

void GradientStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) draggedPeg_ = -1;
}

// The gradient member is declared before the strip and is therefore constructed by the time its
// address is passed on. The child widgets get this dialog as parent, which deletes them.
CDlgGradient::CDlgGradient(ShellContext* shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      strip_(new GradientStrip(&gradient_, this)),
      box_(new CSmallColorBox(this)),
      remove_(new QPushButton(Text(kRemovePegText), this)),
      method_(new QComboBox(this)),
      steps_(new QLineEdit(Text(kInitialStepsText), this)) {
  setMinimumSize(160, 120);
  // Grid column 0 appears at the right. The strip paints in plain widget coordinates, so its peg
  // column stays on its right edge.
  setLayoutDirection(Qt::RightToLeft);
  for (const char* method : kGradientMethodTexts) method_->addItem(Text(method));
  // Set before the signals are connected, so filling the list and choosing the entry doesn't call
  // SetMethod.
  method_->setCurrentIndex(gradient_.Method());
  gradient_.SetSteps(StepsFromText(kInitialStepsText));

  auto* grid = new QGridLayout(this);
  grid->addWidget(strip_, 0, 0, 1, 3);
  grid->addWidget(new QLabel(Text(kSelectedPegLabel), this), 1, 0);
  grid->addWidget(box_, 1, 1);
  grid->addWidget(remove_, 1, 2);
  grid->addWidget(new QLabel(Text(kMethodLabel), this), 2, 0);
  grid->addWidget(method_, 2, 1, 1, 2);
  grid->addWidget(new QLabel(Text(kStepsLabel), this), 3, 0);
  grid->addWidget(steps_, 3, 1, 1, 2);
  grid->setRowStretch(0, 1);

  connect(strip_, &GradientStrip::SelectionChanged, this, &CDlgGradient::ShowSelection);
  connect(strip_, &GradientStrip::LeftClicked, this, &CDlgGradient::OnLeftClick);
  connect(strip_, &GradientStrip::RightClicked, this, &CDlgGradient::OnRightClick);
  connect(box_, &CSmallColorBox::Clicked, this, &CDlgGradient::OnColorBoxClick);
  connect(remove_, &QPushButton::clicked, this, [this] {
    gradient_.RemoveSelectedPeg();
    ShowSelection();
  });
  // The list index is passed on as the method number, so the order of kGradientMethodTexts must
  // agree with the gradient's numbering.
  connect(method_, &QComboBox::currentIndexChanged, this, [this](int method) {
    gradient_.SetMethod(method);
    strip_->update();
  });
  // textEdited fires for typing but not for setText, so text set by code doesn't reach the
  // gradient; that is why the constructor passes the initial steps itself.
  connect(steps_, &QLineEdit::textEdited, this, [this](const QString& text) {
    gradient_.SetSteps(StepsFromText(text.toStdString()));
    strip_->update();
  });
  ShowSelection();
}

void CDlgGradient::ShowSelection() {
  remove_->setEnabled(gradient_.CanRemoveSelected());
  box_->ShowColor(gradient_.HasSelection() ? std::optional(gradient_.SelectedColor())
                                            : std::nullopt);
  strip_->update();
}

void CDlgGradient::OnLeftClick(double position, bool alt) {
  // The core rule gets the gradient itself and decides what the click does. Only the
  // ActiveColorTaken result is written to the shell; the refresh afterwards runs in either case.
  const SpectrumClick click = LeftClick(gradient_, position, ActiveColor(), PickerActive(), alt);
  if (click.change == SpectrumChange::ActiveColorTaken) SetActiveColor(click.activeColor);
  ShowSelection();
}

void CDlgGradient::OnRightClick(double position) {
  SetActiveColor(RightClick(gradient_, position));
}

void CDlgGradient::OnColorBoxClick() {
  // With nothing selected the box has no colour of its own, so the click matters only while the
  // picker is the current tool; the active colour then stands in for the box's.
  if (!gradient_.HasSelection() && !PickerActive()) return;
  const uint32_t boxColor = gradient_.HasSelection() ? gradient_.SelectedColor() : ActiveColor();
  const SpectrumClick click = ColorBoxClick(gradient_, boxColor, ActiveColor(), PickerActive());
  if (click.activeColor != ActiveColor()) SetActiveColor(click.activeColor);
  ShowSelection();
  // Must follow ShowSelection, which would otherwise empty the box again when no peg or end is
  // selected.
  box_->ShowColor(click.activeColor);
}

}  // namespace nilgo

namespace nilgo {

uint32_t CDlgGradient::ActiveColor() const {
  return shell_ ? shell_->ActiveColor() : MakeColor(255, 255, 255);
}

bool CDlgGradient::PickerActive() const {
  // Without a shell this is false, so clicks are handled as with an ordinary tool.
  return shell_ && shell_->CurrentTool() == kToolColorPicker;
}

void CDlgGradient::SetActiveColor(uint32_t color) {
  if (shell_) shell_->SetActiveColor(color);
}

}  // namespace nilgo
