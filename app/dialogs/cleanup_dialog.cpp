/*
 * Lets the user pick a shortest run length and previews what the clean-up would do to the design.
 * Each change of the number restarts a short timer, whose timeout starts a worker thread that
 * cleans a copy and computes its figures; the result is shown when the thread ends. One thread
 * runs at a time, and a change during a run is remembered in pending_ and answered by another run.
 * The design itself is not altered here: the caller gets back only the chosen number.
 */
#include "app/dialogs/cleanup_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

#include "app/dialogs/picture_design_dialog.h"
#include "core/photo/loom_cleanup.h"
#include "core/util/button_texts.h"

namespace nilgo {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

constexpr char kTitleText[] = "پاکسازی برای دار";
constexpr char kMinRunText[] = "کوتاهترین ردیف یک رنگ (گره):";
constexpr char kExplainText[] =
    "گره‌ای که هیچ همسایه هم‌رنگ ندارد و ردیفهای یک رنگ کوتاهتر از این اندازه رنگ همسایه‌ای را "
    "می‌گیرند که به رنگشان نزدیکتر است. با ۱ فقط گره‌های تنها برداشته می‌شوند.";
constexpr char kWorkingText[] = "در حال محاسبه…";
constexpr char kChangesText[] = "%1 گره تنها و %2 گره از ردیفهای کوتاه تغییر می‌کند";
constexpr char kOkText[] = "تاييد";
constexpr char kHelpText[] = "راهنما";

// One run of the clean-up on a copy of the design.
struct Trial {
  // Written before the thread starts and read by it; the two results are written by the thread and
  // read by the window only after it has ended, so no lock is needed.
  int minRun = 0;
  WeavingFigures after;
  CleanupCounts counts;
};

class CleanUpWindow : public QDialog {
 public:
  CleanUpWindow(QWidget* parent, const DesignImage& design, const WeavingRates& rates,
                const std::function<void(const QString&)>& help)
      : QDialog(parent), design_(design), rates_(rates) {
    setWindowTitle(U(kTitleText));
    setLayoutDirection(Qt::RightToLeft);
    // The figures before depend only on the design and the rates, so they are computed once, on
    // the window's own thread.
    before_ = ComputeWeavingFigures(design, rates);
    auto* top = new QVBoxLayout(this);
    auto* explain = new QLabel(U(kExplainText), this);
    explain->setWordWrap(true);
    top->addWidget(explain);
    auto* form = new QFormLayout;
    minRun_ = new QSpinBox(this);
    minRun_->setRange(1, kMostMinRun);
    minRun_->setValue(kCleanUpDefaultMinRun);
    minRun_->setLayoutDirection(Qt::LeftToRight);
    minRun_->setObjectName(QStringLiteral("minRun"));
    form->addRow(U(kMinRunText), minRun_);
    top->addLayout(form);
    figures_ = new QLabel(this);
    figures_->setTextFormat(Qt::RichText);
    figures_->setObjectName(QStringLiteral("figures"));
    // The table has its full size from the start; the figures after follow from the thread.
    figures_->setText(WeavingFiguresTable(&before_, before_));
    top->addWidget(figures_);
    changes_ = new QLabel(this);
    changes_->setObjectName(QStringLiteral("changes"));
    top->addWidget(changes_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(U(kOkText));
    buttons_->button(QDialogButtonBox::Cancel)->setText(U(kCancelButtonText));
    buttons_->button(QDialogButtonBox::Help)->setText(U(kHelpText));
    top->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_, &QDialogButtonBox::helpRequested, this, [help] {
      if (help) help(QString::fromUtf8(kPictureToDesignHelpTopic));
    });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 raises the same signal as the help button, so both go through the one handler above.
    connect(f1, &QShortcut::activated, buttons_, &QDialogButtonBox::helpRequested);

    debounce_.setSingleShot(true);
    // Each change restarts the 200 ms wait. Stepping quickly from 3 to 6 gives one run with 6, not
    // three runs.
    debounce_.setInterval(200);
    connect(&debounce_, &QTimer::timeout, this, &CleanUpWindow::Start);
    connect(minRun_, &QSpinBox::valueChanged, this, [this] { debounce_.start(); });
    // The first run needs no change of the number: the preview for the default value starts with
    // the window.
    Start();
  }

  // The thread uses this window, the design and trial_, and members are destroyed only after this
  // body. Without the wait it could write into a freed trial, and destroying a running QThread is
  // fatal. Closing during a run therefore takes until the run ends.
  ~CleanUpWindow() override {
    if (thread_) thread_->wait();
  }

  // Read from the box and not from the trial, so accepting before the preview is ready still gives
  // the number on screen.
  int MinRun() const { return minRun_->value(); }

 private:
  // The design's own K is what "تاييد" applies, so the figures shown are only ever late, never
  // wrong for long: a change while a run is under way starts another when it ends.
  void Start() {
    // The running thread still writes to trial_, so it must not be replaced now. Finished sees the
    // flag and calls Start again, which reads the number as it is then: changes to 5 and then 7
    // during a run lead to one more run, with 7.
    if (thread_) {
      pending_ = true;
      return;
    }
    pending_ = false;
    changes_->setText(U(kWorkingText));
    trial_ = std::make_unique<Trial>();
    trial_->minRun = minRun_->value();
    // The thread gets a plain pointer, while trial_ keeps ownership until the next Start, which
    // happens only once the thread is gone.
    Trial* trial = trial_.get();
    thread_.reset(QThread::create([this, trial] {
      DesignImage copy;
      // The clean-up changes the raster in place, so it works on a copy and the open design keeps
      // its knots.
      copy.Copy(design_);
      trial->counts = CleanUpRaster(copy, trial->minRun);
      trial->after = ComputeWeavingFigures(copy, rates_);
    }));
    // The signal is emitted on the worker thread and this window lives on another, so the slot is
    // queued and may touch the widgets.
    connect(thread_.get(), &QThread::finished, this, &CleanUpWindow::Finished);
    thread_->start();
  }

  void Finished() {
    // finished is emitted shortly before the thread has really ended; the wait closes that gap
    // before reset deletes the object. The reset also marks the window as idle for Start.
    thread_->wait();
    thread_.reset();
    // The number changed during the run, so this result is dropped unseen and the working text
    // stays until the newer one is ready.
    if (pending_) {
      Start();
      return;
    }
    figures_->setText(WeavingFiguresTable(&before_, trial_->after));
    changes_->setText(U(kChangesText).arg(trial_->counts.loneKnots).arg(trial_->counts.runKnots));
  }

  // Held by reference and read from the worker thread, so the design must outlive the window and
  // stay unchanged while it is open.
  const DesignImage& design_;
  WeavingRates rates_;
  WeavingFigures before_;
  QSpinBox* minRun_;
  QLabel *figures_, *changes_;
  QDialogButtonBox* buttons_;
  QTimer debounce_;
  std::unique_ptr<QThread> thread_;
  std::unique_ptr<Trial> trial_;
  bool pending_ = false;
};

}  // namespace

std::optional<int> RunCleanUpDialog(QWidget* parent, const DesignImage& design,
                                    const WeavingRates& rates,
                                    const std::function<void(const QString&)>& help) {
  // The window lives on the stack: on either way out its destructor waits for a running thread
  // before the caller gets control back and may change the design.
  CleanUpWindow window(parent, design, rates, help);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.MinRun();
}

}  // namespace nilgo
