/*
 * Shows the weaving figures of a document's background design as totals and as a table of rows,
 * with the rates open to editing. A document change marks the pane stale and, while it is visible,
 * restarts a single-shot timer whose timeout recounts through RefreshNow; a hidden pane catches up
 * in showEvent. Rate edits go through SetRates, which reapplies the rates to the existing counts
 * without recounting. A before and after comparison lasts until a recount differs from the counts
 * it was set against.
 */
#include "app/photo/weaving_figures_pane.h"

#include <QAbstractTableModel>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/common/dialog_runner.h"
#include "app/dialogs/picture_design_dialog.h"

namespace nilgo {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

constexpr char kHelpText[] = "راهنما";
constexpr char kRowText[] = "رج";
constexpr char kRunsText[] = "ردیف یک رنگ";
constexpr char kLoneText[] = "گره تنها";
constexpr char kColoursText[] = "رنگ";
constexpr char kRatesText[] = "نرخ بافت";
constexpr char kKnotsPerDayText[] = "گره در روز:";
constexpr char kSecondsPerChangeText[] = "ثانیه برای هر تعویض رنگ:";
constexpr char kHoursPerDayText[] = "ساعت کار در روز:";
constexpr char kNoDesignText[] = "ارقام بافنده فقط برای نقشه ۸ بیتی (با کارت رنگ) شمرده می‌شود.";
// A pen stroke changes the design many times a second; the figures wait for it to end.
constexpr int kQuietMs = 300;

// Times are left out, since new rates alter them while the design stays the same. The rows are not
// compared one by one either, only the size and the totals.
bool SameCounts(const WeavingFigures& a, const WeavingFigures& b) {
  return a.width == b.width && a.height == b.height && a.runs == b.runs &&
         a.loneKnots == b.loneKnots && a.mostColoursInRow == b.mostColoursInRow &&
         a.meanColoursPerRow == b.meanColoursPerRow;
}

}  // namespace

// The figures of every row, the first row woven first.
class RowFiguresModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(const std::vector<RowFigures>& rows) {
    // The number of rows may change, so the whole model is reset and attached views drop their old
    // indexes.
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  // A valid parent is a cell, and cells of a flat table have no children, hence 0.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    const RowFigures& r = rows_[size_t(index.row())];
    switch (index.column()) {
      // Rows are numbered from 1, so index 0 shows as 1.
      case 0: return index.row() + 1;
      case 1: return r.runs;
      case 2: return r.loneKnots;
      default: return r.colours;
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[] = {kRowText, kRunsText, kLoneText, kColoursText};
    return section >= 0 && section < 4 ? U(names[section]) : QVariant();
  }

 private:
  std::vector<RowFigures> rows_;
};

WeavingFiguresPane::WeavingFiguresPane(CDemoDoc& doc, const WeavingRates& rates, QWidget* parent)
    : QWidget(parent), doc_(doc), rates_(rates) {
  setObjectName(QStringLiteral("weavingFigures"));
  setWindowTitle(U(kWeavingFiguresMenuText));
  setLayoutDirection(Qt::RightToLeft);
  auto* top = new QVBoxLayout(this);
  auto* heading = new QHBoxLayout;
  heading->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(U(kWeavingFiguresMenuText)), this));
  heading->addStretch();
  auto* help = new QPushButton(U(kHelpText), this);
  help->setObjectName(QStringLiteral("help"));
  connect(help, &QPushButton::clicked, this,
          [this] { emit HelpRequested(QString::fromUtf8(kPictureToDesignHelpTopic)); });
  heading->addWidget(help);
  top->addLayout(heading);
  totals_ = new QLabel(this);
  totals_->setTextFormat(Qt::RichText);
  // The figures' names stay on one line: the pane is as wide as its table needs.
  totals_->setWordWrap(false);
  totals_->setObjectName(QStringLiteral("totals"));
  top->addWidget(totals_);

  model_ = new RowFiguresModel(this);
  rows_ = new QTableView(this);
  rows_->setObjectName(QStringLiteral("rows"));
  rows_->setModel(model_);
  rows_->verticalHeader()->hide();
  rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->setMinimumHeight(120);
  top->addWidget(rows_, 1);

  auto* ratesBox = new QGroupBox(U(kRatesText), this);
  auto* form = new QFormLayout(ratesBox);
  auto spin = [ratesBox](double low, double high, int decimals, double value, const char* name) {
    auto* s = new QDoubleSpinBox(ratesBox);
    // Range and decimals come before the value because setValue clamps and rounds to them: 90
    // knots a day would show as 100.
    s->setRange(low, high);
    s->setDecimals(decimals);
    s->setValue(value);
    s->setLayoutDirection(Qt::LeftToRight);
    s->setObjectName(QString::fromLatin1(name));
    return s;
  };
  knotsPerDay_ = spin(100, 1000000, 0, rates.knotsPerDay, "knotsPerDay");
  knotsPerDay_->setSingleStep(500);
  secondsPerChange_ = spin(0, 3600, 1, rates.secondsPerChange, "secondsPerChange");
  hoursPerDay_ = spin(1, 24, 1, rates.hoursPerDay, "hoursPerDay");
  form->addRow(U(kKnotsPerDayText), knotsPerDay_);
  form->addRow(U(kSecondsPerChangeText), secondsPerChange_);
  form->addRow(U(kHoursPerDayText), hoursPerDay_);
  top->addWidget(ratesBox);
  // Connected after the starting values are set, so filling the boxes does not run RatesEdited.
  for (QDoubleSpinBox* s : {knotsPerDay_, secondsPerChange_, hoursPerDay_})
    connect(s, &QDoubleSpinBox::valueChanged, this, &WeavingFiguresPane::RatesEdited);

  quiet_ = new QTimer(this);
  quiet_->setSingleShot(true);
  quiet_->setInterval(kQuietMs);
  connect(quiet_, &QTimer::timeout, this, &WeavingFiguresPane::RefreshNow);
  doc_.AddObserver(this);
  // Counted at once, so the pane is docked at the size of what it shows.
  RefreshNow();
}

// The document is held by reference and used here, so it must outlive the pane.
WeavingFiguresPane::~WeavingFiguresPane() { doc_.RemoveObserver(this); }

void WeavingFiguresPane::OnDocumentChanged(const CDemoDoc&, const DocumentChange&) {
  stale_ = true;
  // Starting a running timer begins its wait again: changes at 0, 100 and 200 ms give one recount
  // at about 500 ms. A hidden pane only keeps the stale mark.
  if (isVisible()) quiet_->start();
}

bool WeavingFiguresPane::event(QEvent* event) { return ClaimHelpKey(event) || QWidget::event(event); }

void WeavingFiguresPane::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    emit HelpRequested(QString::fromUtf8(kPictureToDesignHelpTopic));
    return;
  }
  QWidget::keyPressEvent(event);
}

void WeavingFiguresPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The constructor has already counted and cleared the mark, so the first show recounts only if
  // the design changed in between.
  if (stale_) RefreshNow();
}

// The counting is one pass over the knots (a few milliseconds for 400 × 600) and waits for a
// quiet moment, so it runs here rather than on a thread of its own.
void WeavingFiguresPane::RefreshNow() {
  // This count covers every change so far. A timer still pending from an earlier change would only
  // repeat it.
  quiet_->stop();
  stale_ = false;
  const DesignImage* image = doc_.HasDesign() ? doc_.Background() : nullptr;
  WeavingFigures now = image ? ComputeWeavingFigures(*image, rates_) : WeavingFigures{};
  // Must come before now is moved into figures_. Equal counts keep the comparison alive.
  if (before_ && !SameCounts(now, comparedWith_)) before_.reset();
  figures_ = std::move(now);
  model_->SetRows(figures_.rows);
  // Every column of the rows in sight, without a sideways scroll bar.
  rows_->resizeColumnsToContents();
  // Columns, scroll bar and the frame on both sides: with columns of 200, a bar of 16 and a frame
  // of 1, the minimum is 200 + 16 + 2 = 218.
  rows_->setMinimumWidth(rows_->horizontalHeader()->length() +
                         rows_->verticalScrollBar()->sizeHint().width() + 2 * rows_->frameWidth());
  ShowFigures();
}

void WeavingFiguresPane::ShowBefore(const WeavingFigures& before) {
  // Brings figures_ up to date first. Otherwise a change still waiting for the timer would be
  // missing from comparedWith_, and the next recount could end the comparison at once.
  RefreshNow();
  before_ = before;
  // Both columns have to use the same rates, or their times could not be compared.
  ApplyWeavingRates(*before_, rates_);
  comparedWith_ = figures_;
  ShowFigures();
}

// Does not emit RatesChanged, so rates handed to several panes cannot bounce between them. Only an
// edit by the user, in RatesEdited, sends the signal.
void WeavingFiguresPane::SetRates(const WeavingRates& rates) {
  rates_ = rates;
  for (auto [box, value] : {std::pair{knotsPerDay_, rates.knotsPerDay},
                            std::pair{secondsPerChange_, rates.secondsPerChange},
                            std::pair{hoursPerDay_, rates.hoursPerDay}}) {
    // Without the blocker the first setValue would run RatesEdited while the other boxes still
    // hold old values, and a mixture of old and new rates would be stored and announced.
    const QSignalBlocker quiet(box);
    box->setValue(value);
  }
  ApplyWeavingRates(figures_, rates_);
  if (before_) ApplyWeavingRates(*before_, rates_);
  ShowFigures();
}

void WeavingFiguresPane::RatesEdited() {
  WeavingRates rates;
  rates.knotsPerDay = knotsPerDay_->value();
  rates.secondsPerChange = secondsPerChange_->value();
  rates.hoursPerDay = hoursPerDay_->value();
  // Updates this pane before the signal goes out, so listeners find Rates() already current.
  SetRates(rates);
  emit RatesChanged(rates_);
}

void WeavingFiguresPane::ShowFigures() {
  // A width of 0 is the sign that nothing was counted, as with the empty figures RefreshNow uses
  // when there is no design.
  if (figures_.width == 0) {
    totals_->setText(U(kNoDesignText));
    return;
  }
  // A null first argument means there are no earlier figures to set beside the current ones.
  totals_->setText(WeavingFiguresTable(before_ ? &*before_ : nullptr, figures_));
}

}  // namespace nilgo
