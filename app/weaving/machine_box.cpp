/*
 * Runs the weaving box: the user types weavers, knots per weaver, row and knot, and switching
 * weaving on checks them and takes them into state_. From then on a timer calls MachineTick, and
 * the pulse button calls MachinePulse, both working on the exchange path, state_ and lines_.
 * ShowStep then copies the result into the list and fields and has the views redrawn, where the
 * overlay marks the row and knots from the same state_ and lines_. SetWeaving is the one place
 * that switches timer, fields and button together.
 */
#include "app/weaving/machine_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/canvas/demo_view.h"
#include "app/common/shell_texts.h"
#include "app/device/device_texts.h"
#include "app/common/dialog_runner.h"
#include "core/model/carpet_words.h"

namespace nilgo {

// While the box is shown and weaving: a red frame around the current row across the whole
// width, and for every weaver's knot a hooked line from outside the row to its middle, the
// knot of the selected list line in green. Knots of the row count from the top of the design
// in window pixels, as the canvas lays them out.
class MachineBoxOverlay : public CanvasOverlay {
 public:
  explicit MachineBoxOverlay(const CDlgAutoWeaving& box) : box_(box) {}
  void Paint(QPainter& painter, const CDemoView& view) override {
    const MachineBoxState& s = box_.State();
    const CDemoDoc* doc = view.Document();
    // The overlay stays attached to the view while the box is hidden or idle, so it has to decide
    // at each paint whether to draw.
    if (!s.weaving || box_.isHidden() || !doc || !doc->HasDesign()) return;
    const int width = doc->Background()->GetWidth(), height = doc->Background()->GetHeight();
    const int r = s.row;
    if (r < 1 || r > height) return;
    const double zoom = doc->zoom;
    const int penWidth = zoom == 1.0 ? 1 : 2;
    const int hook = zoom == 1.0 ? 24 : 48;
    painter.save();
    // From here on coordinates are those of the whole zoomed design, not of the visible part.
    painter.translate(-view.ScrollPosition());
    painter.setBrush(Qt::NoBrush);
    // Rows count from the bottom, so the y axis is turned round. In a design 200 high at zoom 4,
    // row 1 covers 796 to 800, and the frame runs from 795 to 801, a pixel outside on each side.
    const int top = int((height - r) * zoom) - 1, bottom = int((height - r + 1) * zoom) + 1;
    painter.setPen(QPen(QColor(255, 0, 0), penWidth));
    painter.drawRect(QRect(QPoint(0, top), QPoint(int(width * zoom), bottom)));
    const int middle = int(zoom * (height - r + 1) - zoom * 0.5);
    // Hooks point down except near the bottom edge, where they would leave the design. With a
    // height of 200, rows 1 to 51 hook upwards and row 52 and above downwards.
    const int end = height - r + 1 < height - 50 ? middle + hook : middle - hook;
    // ShowStep puts lines_[i] into list row i, so the list's current row is also the index of the
    // green knot.
    const int selected = box_.List()->currentRow();
    const std::vector<WeaverKnot>& lines = box_.Lines();
    for (int i = 0; i < int(lines.size()); ++i) {
      // Knots count from 1. Knot 3 at zoom 4 gives k = 2 and a centre at x = 10; a knot outside
      // the design's width is skipped.
      const int k = lines[size_t(i)].knot - 1;
      if (k < 0 || k >= width) continue;
      const int cx = int(k * zoom + zoom * 0.5);
      painter.setPen(QPen(i == selected ? QColor(0, 160, 0) : QColor(255, 0, 0), penWidth));
      // Goes from the outer end to the row's middle and back to a point 5 pixels to the right,
      // which makes a narrow V.
      const QPoint hooked[] = {QPoint(cx, end), QPoint(cx, middle), QPoint(cx + 5, end)};
      painter.drawPolyline(hooked, 3);
    }
    painter.restore();
  }

 private:
  const CDlgAutoWeaving& box_;
};

namespace {

QLineEdit* NumberField(int value, const char* name, QWidget* parent) {
  auto* field = new QLineEdit(QString::number(value), parent);
  field->setObjectName(QString::fromUtf8(name));
  field->setAlignment(Qt::AlignCenter);
  return field;
}

}  // namespace

CDlgAutoWeaving::CDlgAutoWeaving(CDemoDoc& doc, QString exchangePath, QWidget* parent)
    : QWidget(parent), doc_(doc), exchangePath_(std::move(exchangePath)),
      overlay_(std::make_unique<MachineBoxOverlay>(*this)) {
  setObjectName(QStringLiteral("MachineBox"));
  setLayoutDirection(Qt::RightToLeft);
  weavingOn_ = new QCheckBox(QString::fromUtf8(kWeavingOnText), this);
  weavingOn_->setObjectName(QStringLiteral("weaving"));
  weavers_ = NumberField(state_.weavers, "weavers", this);
  perWeaver_ = NumberField(state_.knotsPerWeaver, "perWeaver", this);
  row_ = NumberField(state_.row, "row", this);
  knot_ = NumberField(state_.knot, "knot", this);
  pulse_ = new QPushButton(QString::fromUtf8(kPulseText), this);
  pulse_->setObjectName(QStringLiteral("pulse"));
  // Stays off until SetWeaving enables it, as a pulse does nothing without weaving.
  pulse_->setEnabled(false);
  list_ = new QTableWidget(0, 3, this);
  list_->setObjectName(QStringLiteral("weavers"));
  list_->setHorizontalHeaderLabels({QString::fromUtf8(kWeaverColumn), QString::fromUtf8(kKnotWord),
                                    QString::fromUtf8(kColorWord)});
  list_->horizontalHeader()->setMinimumSectionSize(20);
  for (int c = 0; c < 3; ++c) list_->setColumnWidth(c, 50);
  list_->verticalHeader()->hide();
  list_->setMinimumWidth(3 * 50 + 2 * list_->frameWidth() + 20);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  connect(list_, &QTableWidget::itemSelectionChanged, this, &CDlgAutoWeaving::Redraw);
  // Clicking a line that is already selected changes no selection, so the click is connected as
  // well.
  connect(list_, &QTableWidget::cellClicked, this, &CDlgAutoWeaving::Redraw);

  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8(kMachineWeaversLabel), weavers_);
  form->addRow(QString::fromUtf8(kMachineKnotsPerWeaverLabel), perWeaver_);
  form->addRow(QString::fromUtf8(kRowWord), row_);
  form->addRow(QString::fromUtf8(kKnotWord), knot_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(weavingOn_);
  layout->addLayout(form);
  layout->addWidget(pulse_);
  layout->addWidget(list_, 1);

  // Only the interval is set here; SetWeaving starts and stops the timer.
  poll_.setInterval(kMachinePollMs);
  connect(&poll_, &QTimer::timeout, this, &CDlgAutoWeaving::Poll);
  connect(weavingOn_, &QCheckBox::toggled, this, &CDlgAutoWeaving::OnWeavingSwitched);
  connect(pulse_, &QPushButton::clicked, this, &CDlgAutoWeaving::Pulse);
}

CDlgAutoWeaving::~CDlgAutoWeaving() {
  poll_.stop();
  // The view was given a bare pointer to the overlay, which this box owns, so it must be withdrawn
  // before the overlay is destroyed.
  if (view_) view_->SetOverlay(OverlayLayer::MachineBox, nullptr);
}

// Detaches from the old view first, so at most one view shows the overlay. Null just detaches.
void CDlgAutoWeaving::SetView(CDemoView* view) {
  if (view_) view_->SetOverlay(OverlayLayer::MachineBox, nullptr);
  view_ = view;
  if (view_) view_->SetOverlay(OverlayLayer::MachineBox, overlay_.get());
}

void CDlgAutoWeaving::OnWeavingSwitched(bool on) {
  if (!on) {
    SetWeaving(false);
    return;
  }
  // A field that holds no number reads as 0, below every range.
  MachineBoxState typed = state_;
  // The typed values go into a copy, so state_ keeps its earlier values if the check refuses them.
  typed.weavers = weavers_->text().toInt();
  typed.knotsPerWeaver = perWeaver_->text().toInt();
  typed.row = row_->text().toInt();
  typed.knot = knot_->text().toInt();
  const int height = doc_.HasDesign() ? doc_.Background()->GetHeight() : 0;
  // The knot may go as far as the larger of the kept and the typed knots per weaver; the
  // other fields are checked as typed.
  MachineBoxState knotCheck = typed;
  knotCheck.knotsPerWeaver = std::max(typed.knotsPerWeaver, state_.knotsPerWeaver);
  std::optional<FieldRange> invalid = InvalidMachineField(typed, height);
  // With 50 knots per weaver kept, 20 typed and knot 40, a refusal of the knot against 20 is
  // checked again against 50. A refusal of any other field stands.
  if (invalid && invalid->label == kKnotWord) invalid = InvalidMachineField(knotCheck, height);
  if (invalid) {
    if (dialogs_)
      dialogs_->Message(this, QString::fromUtf8(kRangeMessageFormat).arg(invalid->low).arg(invalid->high));
    // Clears the tick the user has just set, as weaving did not start.
    SetWeaving(false);
    return;
  }
  state_ = typed;
  SetWeaving(true);
}

void CDlgAutoWeaving::SetWeaving(bool on) {
  state_.weaving = on;
  {
    // Without the blocker, setChecked would emit toggled and enter OnWeavingSwitched again from
    // within this method.
    const QSignalBlocker quiet(weavingOn_);
    weavingOn_->setChecked(on);
  }
  // While weaving, state_ is what counts and ShowStep overwrites row and knot, so typing is locked
  // out.
  for (QLineEdit* field : {weavers_, perWeaver_, row_, knot_}) field->setReadOnly(on);
  pulse_->setEnabled(on);
  if (on) poll_.start();
  else poll_.stop();
  Redraw();
}

void CDlgAutoWeaving::Poll() {
  if (!state_.weaving || !doc_.HasDesign()) return;
  // The display is refreshed only when MachineTick returns true, which spares the list a rebuild
  // at every poll.
  if (MachineTick(exchangePath_.toStdString(), state_, *doc_.Background(), lines_)) ShowStep();
}

void CDlgAutoWeaving::Pulse() {
  if (!state_.weaving || !doc_.HasDesign()) return;
  // Unlike a poll, a pulse refreshes the display each time.
  MachinePulse(exchangePath_.toStdString(), state_, *doc_.Background(), lines_);
  ShowStep();
}

void CDlgAutoWeaving::ShowStep() {
  list_->setRowCount(int(lines_.size()));
  for (int i = 0; i < int(lines_.size()); ++i) {
    const WeaverKnot& line = lines_[size_t(i)];
    const int values[] = {line.weaver, line.knot, line.color};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::number(values[c]));
      item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item and deletes the one it replaces.
      list_->setItem(i, c, item);
    }
  }
  // OnWeavingSwitched reads these fields, so switching off and on again continues from the row and
  // knot reached.
  row_->setText(QString::number(state_.row));
  knot_->setText(QString::number(state_.knot));
  Redraw();
}

// Goes through the document, so its views repaint their overlays, not just the one held in view_.
void CDlgAutoWeaving::Redraw() { doc_.UpdateAllViews(kHintOverlay); }

bool CDlgAutoWeaving::event(QEvent* event) { return ClaimHelpKey(event) || QWidget::event(event); }

void CDlgAutoWeaving::keyPressEvent(QKeyEvent* event) {
  // F1 is used up here even when no dialog runner is set; other keys go on to QWidget.
  if (event->key() == Qt::Key_F1) {
    if (dialogs_) dialogs_->Help(QString::fromUtf8(kMachineBoxHelpTopic));
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace nilgo
