/*
 * Builds a modal window that turns a photo into a carpet design, previews it, and hands it over on
 * confirmation. A change to a choice disables OK and restarts a short timer; when the timer fires,
 * Start snapshots the widgets into a Job and runs the reduction, optional clean-up and figures on
 * a worker thread. Finished, back on the window's thread, either shows the Job and keeps it as the
 * result or drops it and restarts when the choices have moved on. At most one worker exists at a
 * time, and the cancel flag is what the window changes in a Job while its worker runs.
 */
#include "app/dialogs/picture_design_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>

#include "core/imaging/density_units.h"
#include "core/io/design_files.h"
#include "core/photo/colour_reduction.h"
#include "core/photo/picture_to_design.h"
#include "core/util/button_texts.h"
#include "qtprint/design_qimage.h"
#include "core/photo/loom_cleanup.h"
#include "core/photo/weaving_figures.h"

namespace nilgo {

namespace {

// The texts here are UTF-8 bytes in plain char arrays, so they are converted explicitly before Qt
// shows or formats them.
QString U(const char* text) { return QString::fromUtf8(text); }

constexpr char kSizeGroupText[] = "اندازه نقشه";
constexpr char kInKnotsText[] = "به گره:";
constexpr char kInCmText[] = "به سانتيمتر:";
constexpr char kDensityText[] = "تراکم:";
constexpr char kUnitText[] = "واحد تراکم:";
constexpr char kColoursText[] = "تعداد رنگ:";
constexpr char kCardGroupText[] = "کارت رنگ";
constexpr char kNoCardText[] = "بدون کارت: همه رنگها از عکس";
constexpr char kFixedCardText[] = "رنگهای کارت ثابت، بقیه از عکس تا تعداد رنگ";
constexpr char kCardAloneText[] = "فقط رنگهای کارت";
constexpr char kCardFileText[] = "از فایل نقشه…";
constexpr char kCardColoursText[] = "%1 رنگ (رنگهای تیک خورده، یا همه رنگهای کارت)";
constexpr char kNoCardInFileText[] = "این فایل کارت رنگ ندارد: %1";
constexpr char kDiffuseText[] = "پخش خطای رنگ (دیزر)";
constexpr char kMinRunText[] = "پاکسازی برای دار: کوتاهترین ردیف یک رنگ (۰ = خاموش):";
constexpr char kPhotoText[] = "عکس";
constexpr char kDesignText[] = "نقشه";
constexpr char kWorkingText[] = "در حال محاسبه نقشه…";
constexpr char kStopText[] = "توقف";
constexpr char kStoppedText[] = "محاسبه متوقف شد";
constexpr char kOkText[] = "تاييد";
constexpr char kHelpText[] = "راهنما";
// Serves both as the box the preview is scaled into and as the minimum size of the picture labels,
// so an empty label already has the room its pixmap will need.
constexpr int kPreviewSide = 360;

// A picture of the design or the photo for a label, at most kPreviewSide on its longer side.
QPixmap Preview(const DesignImage& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  const QImage q = DesignToQImage(image, EmptySlots::kOwnColour);
  // Small pictures are enlarged too: 100 × 50 becomes 360 × 180 with the fast method, which keeps
  // each knot a hard-edged block. A 720 × 360 picture also becomes 360 × 180, but smoothly, since
  // dropping rows and columns would lose fine detail.
  return QPixmap::fromImage(q.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                     w > kPreviewSide || h > kPreviewSide ? Qt::SmoothTransformation
                                                                          : Qt::FastTransformation));
}

// The clean-up line appears for a K above zero even if both counts are zero, so the user can tell
// a clean-up that changed nothing from one that was off.
QString FiguresText(const WeavingFigures* before, const WeavingFigures& after,
                    const CleanupCounts& cleanup, int minRun) {
  QString text = WeavingFiguresTable(before, after);
  if (minRun > 0)
    text += QStringLiteral("<p>پاکسازی: %1 گره تنها و %2 گره از ردیفهای کوتاه تغییر کرد</p>")
                .arg(cleanup.loneKnots)
                .arg(cleanup.runKnots);
  return text;
}

}  // namespace

QString WeavingFiguresTable(const WeavingFigures* before, const WeavingFigures& after) {
  struct Line {
    const char* name;
    // Each row carries its own formatter, so the loop below can apply the same one to both sets of
    // figures and the two columns cannot differ in rounding. A new figure needs just a new entry
    // in the array.
    std::function<QString(const WeavingFigures&)> value;
  };
  const Line lines[] = {
      // The mark before the width keeps "width × height" in reading order in a right-to-left cell.
      {"اندازه (گره)",
       [](const WeavingFigures& f) { return QStringLiteral("\u200E%1 × %2").arg(f.width).arg(f.height); }},
      {"تعویض رنگ", [](const WeavingFigures& f) { return QString::number(f.colourChanges); }},
      {"میانگین طول ردیف یک رنگ", [](const WeavingFigures& f) { return QString::number(f.meanRunLength, 'f', 1); }},
      {"گره تنها", [](const WeavingFigures& f) { return QString::number(f.loneKnots); }},
      {"حداکثر رنگ در یک رج", [](const WeavingFigures& f) { return QString::number(f.mostColoursInRow); }},
      {"میانگین رنگ در هر رج", [](const WeavingFigures& f) { return QString::number(f.meanColoursPerRow, 'f', 1); }},
      {"زمان بافت (روز کاری)", [](const WeavingFigures& f) { return QString::number(f.Days(), 'f', 1); }},
  };
  QString html = QStringLiteral("<table dir=\"rtl\" cellspacing=\"0\" cellpadding=\"3\">");
  // Without before, each row has two cells and needs no heading; with it, rows have three cells,
  // and the empty first heading stands over the names.
  if (before)
    html += QStringLiteral("<tr><th></th><th>پیش</th><th>پس</th></tr>");
  for (const Line& line : lines) {
    html += QStringLiteral("<tr><td>%1</td>").arg(U(line.name));
    if (before) html += QStringLiteral("<td align=\"left\">%1</td>").arg(line.value(*before));
    html += QStringLiteral("<td align=\"left\"><b>%1</b></td></tr>").arg(line.value(after));
  }
  return html + QStringLiteral("</table>");
}

// A file that fails to open, one that opens with no documents and one whose card yields no colours
// all give the same empty vector, so the caller cannot tell them apart and shows one message for
// them.
std::vector<FixedColour> CardColoursOfFile(const QString& path) {
  OpenResult opened = OpenDesignFile(path.toStdString(), OpenContext{});
  if (!opened.ok || opened.docs.empty()) return {};
  return FixedColoursFromCard(*opened.docs.front());
}

namespace {

// One run of the work: its choices, its cancel flag and, when it ends, its design.
struct Job {
  ReductionOptions options;
  int minRun = 0;
  WeavingRates rates;
  // Atomic because the window sets it while the worker reads it. It is looked at in the progress
  // callback of the colour reduction, so once the clean-up or the figures have begun, they run to
  // their end.
  std::atomic<bool> cancel{false};
  // Stays null when the reduction returned no design. Finished tells a failure from a stop by
  // whether error has text.
  std::unique_ptr<DesignImage> design;
  WeavingFigures figures;
  // Set just when the clean-up ran, and its presence is what gives the figures table its second
  // column of values.
  std::optional<WeavingFigures> before;
  CleanupCounts cleanup;
  std::string error;
};

class PictureDesignWindow : public QDialog {
 public:
  PictureDesignWindow(QWidget* parent, const DesignImage& picture, const PictureDesignSetup& setup)
      : QDialog(parent), picture_(picture), setup_(setup) {
    const auto& help = setup.help;
    setWindowTitle(U(kPictureToDesignMenuText));
    setLayoutDirection(Qt::RightToLeft);
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    top->addLayout(body);

    auto* choices = new QVBoxLayout;
    body->addLayout(choices);
    auto* size = new QGroupBox(U(kSizeGroupText), this);
    auto* form = new QFormLayout(size);
    inKnots_ = new QRadioButton(U(kInKnotsText), size);
    inCm_ = new QRadioButton(U(kInCmText), size);
    inKnots_->setChecked(true);
    width_ = Spin(1, 99999, picture.GetWidth());
    height_ = Spin(1, 99999, picture.GetHeight());
    form->addRow(inKnots_, Pair(width_, height_));
    // Size in centimetres is 100 × knots ÷ knots per metre: 300 knots at 3000 per metre are 10 cm.
    // The FollowSize call later in the constructor recomputes both boxes from the density box when
    // that gives at least one knot per metre.
    widthCm_ = Real(0.1, 100000, 100.0 * picture.GetWidth() / picture.GetXDPM());
    heightCm_ = Real(0.1, 100000, 100.0 * picture.GetHeight() / picture.GetYDPM());
    form->addRow(inCm_, Pair(widthCm_, heightCm_));
    density_ = Real(0.001, 1e7, 46);
    form->addRow(U(kDensityText), density_);
    unit_ = new QComboBox(size);
    // The position in the list is the unit number handed to KnotsPerMetreFrom, so the items must
    // stay in the order of DensityUnitText.
    for (int u = 0; u < kDensityUnitCount; ++u) unit_->addItem(U(DensityUnitText(u)));
    form->addRow(U(kUnitText), unit_);
    choices->addWidget(size);

    auto* reduction = new QFormLayout;
    colours_ = Spin(kFewestReducedColours, kMostReducedColours, kPictureToDesignDefaultColours);
    reduction->addRow(U(kColoursText), colours_);
    diffuse_ = new QCheckBox(U(kDiffuseText), this);
    reduction->addRow(diffuse_);
    minRun_ = Spin(0, kMostMinRun, 0);
    reduction->addRow(U(kMinRunText), minRun_);
    choices->addLayout(reduction);
    // CardGroup creates the card widgets and fills cards_, so it has to run before the object
    // names and connections below use those pointers.
    choices->addWidget(CardGroup());
    choices->addStretch();

    // The photo and the design side by side, the weaver's figures of the design under them.
    auto* pictures = new QVBoxLayout;
    body->addLayout(pictures);
    auto* sideBySide = new QHBoxLayout;
    pictures->addLayout(sideBySide);
    sideBySide->addWidget(Framed(U(kPhotoText), photo_ = new QLabel(this)));
    sideBySide->addWidget(Framed(U(kDesignText), design_ = new QLabel(this)));
    figures_ = new QLabel(this);
    figures_->setWordWrap(true);
    figures_->setTextFormat(Qt::RichText);
    figures_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    pictures->addWidget(figures_);
    pictures->addStretch();
    photo_->setPixmap(Preview(picture));
    width_->setObjectName(QStringLiteral("width"));
    height_->setObjectName(QStringLiteral("height"));
    colours_->setObjectName(QStringLiteral("colours"));
    minRun_->setObjectName(QStringLiteral("minRun"));
    diffuse_->setObjectName(QStringLiteral("diffuse"));
    card_->setObjectName(QStringLiteral("card"));
    cardFile_->setObjectName(QStringLiteral("cardFile"));
    noCard_->setObjectName(QStringLiteral("noCard"));
    fixedCard_->setObjectName(QStringLiteral("fixedCard"));
    cardAlone_->setObjectName(QStringLiteral("cardAlone"));
    inCm_->setObjectName(QStringLiteral("inCm"));
    density_->setObjectName(QStringLiteral("density"));
    widthCm_->setObjectName(QStringLiteral("widthCm"));
    heightCm_->setObjectName(QStringLiteral("heightCm"));
    unit_->setObjectName(QStringLiteral("unit"));
    design_->setObjectName(QStringLiteral("preview"));
    figures_->setObjectName(QStringLiteral("figures"));

    auto* work = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setObjectName(QStringLiteral("progress"));
    status_ = new QLabel(this);
    stop_ = new QPushButton(U(kStopText), this);
    work->addWidget(status_);
    work->addWidget(progress_, 1);
    work->addWidget(stop_);
    top->addLayout(work);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(U(kOkText));
    buttons_->button(QDialogButtonBox::Cancel)->setText(U(kCancelButtonText));
    buttons_->button(QDialogButtonBox::Help)->setText(U(kHelpText));
    // The lambda keeps its own copy of the help function and checks it, as the setup may come
    // without one; the button then does nothing.
    connect(buttons_, &QDialogButtonBox::helpRequested, this, [help] {
      if (help) help(QString::fromUtf8(kPictureToDesignHelpTopic));
    });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Signal to signal, so F1 and the Help button end in the same handler.
    connect(f1, &QShortcut::activated, buttons_, &QDialogButtonBox::helpRequested);
    top->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(stop_, &QPushButton::clicked, this, [this] {
      if (running_) running_->cancel = true;
      // Clearing the flag makes Finished treat the end of the work as a stop by the user; left
      // set, it would start a new run at once.
      pending_ = false;
    });

    // Every change waits a moment for the next one, so typing a number starts one run.
    debounce_.setSingleShot(true);
    // Each start() of a running timer begins the wait anew: three digits typed 100 ms apart start
    // one run, 250 ms after the last digit.
    debounce_.setInterval(250);
    connect(&debounce_, &QTimer::timeout, this, &PictureDesignWindow::Start);
    // The design shown no longer answers the choices, so it cannot be confirmed until remade.
    auto changed = [this] {
      buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
      // The work under way answers old choices: it stops, and its design is not offered.
      if (running_) {
        running_->cancel = true;
        pending_ = true;
      }
      debounce_.start();
    };
    // These connections come before those of FollowSize, so changed runs first for the same
    // signal. That does no harm, because it only starts the timer: the other size pair is up to
    // date by the time Start reads the boxes.
    for (QSpinBox* s : {width_, height_, colours_, minRun_})
      connect(s, &QSpinBox::valueChanged, this, changed);
    for (QDoubleSpinBox* s : {widthCm_, heightCm_, density_})
      connect(s, &QDoubleSpinBox::valueChanged, this, changed);
    connect(unit_, &QComboBox::currentIndexChanged, this, changed);
    connect(diffuse_, &QCheckBox::toggled, this, changed);
    // The two size buttons exclude each other, so this one toggles on a switch in either direction
    // and the other needs no connection.
    connect(inKnots_, &QRadioButton::toggled, this, changed);
    // The pair not chosen follows the chosen one through the density, so both always tell the
    // same size; only the chosen pair can be typed in.
    for (QSpinBox* s : {width_, height_})
      connect(s, &QSpinBox::valueChanged, this, &PictureDesignWindow::FollowSize);
    for (QDoubleSpinBox* s : {widthCm_, heightCm_, density_})
      connect(s, &QDoubleSpinBox::valueChanged, this, &PictureDesignWindow::FollowSize);
    connect(unit_, &QComboBox::currentIndexChanged, this, &PictureDesignWindow::FollowSize);
    connect(inKnots_, &QRadioButton::toggled, this, &PictureDesignWindow::FollowSize);
    // Called once by hand, since nothing has been toggled yet, to disable the centimetre boxes and
    // fill them from the knots.
    FollowSize();
    connect(card_, &QComboBox::currentIndexChanged, this, [this, changed] {
      ShowCardCount();
      // With no card in use, picking another one leaves the design as it is, so only the count
      // changes and the finished design stays confirmable.
      if (!noCard_->isChecked()) changed();
    });
    for (QRadioButton* r : {noCard_, fixedCard_, cardAlone_})
      connect(r, &QRadioButton::toggled, this, [this, changed](bool on) {
        // A switch between the three buttons emits toggled twice, off for the old and on for the
        // new; only the second is acted on.
        if (!on) return;
        // With the card alone, the number of colours comes from the card in Choices, so the box
        // would have no effect.
        colours_->setEnabled(!cardAlone_->isChecked());
        changed();
      });
    connect(cardFile_, &QPushButton::clicked, this, &PictureDesignWindow::AddCardFromFile);
    CardsChanged();
    // The first run starts before the window is shown. Its finished signal is queued and gets
    // handled once the event loop of exec() runs.
    Start();
  }

  // Closing during a run ends here. The worker uses this window and its Job, and a QThread must
  // not be destroyed while running, so the destructor blocks until the worker has ended. A
  // non-null thread_ implies a non-null running_, as Start sets both and Finished resets the
  // thread first.
  ~PictureDesignWindow() override {
    if (thread_) {
      running_->cancel = true;
      thread_->wait();
    }
  }

  // Gives the finished Job away, leaving result_ null, so a second call returns nothing.
  std::unique_ptr<Job> TakeResult() { return std::move(result_); }
  QSpinBox* WidthBox() const { return width_; }

 private:
  QSpinBox* Spin(int low, int high, int value) {
    auto* s = new QSpinBox(this);
    // The range must be set before the value: a new QSpinBox ends at 99 and would cut a width of
    // 300 down to that.
    s->setRange(low, high);
    s->setValue(value);
    s->setLayoutDirection(Qt::LeftToRight);
    return s;
  }
  QDoubleSpinBox* Real(double low, double high, double value) {
    auto* s = new QDoubleSpinBox(this);
    s->setRange(low, high);
    s->setDecimals(2);
    s->setValue(value);
    s->setLayoutDirection(Qt::LeftToRight);
    return s;
  }
  QWidget* Pair(QWidget* a, QWidget* b) {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a);
    l->addWidget(new QLabel(QStringLiteral("×"), w));
    l->addWidget(b);
    return w;
  }
  // The card to keep: an open design's or a design file's, and how it takes part.
  QGroupBox* CardGroup() {
    auto* box = new QGroupBox(U(kCardGroupText), this);
    auto* l = new QVBoxLayout(box);
    noCard_ = new QRadioButton(U(kNoCardText), box);
    fixedCard_ = new QRadioButton(U(kFixedCardText), box);
    cardAlone_ = new QRadioButton(U(kCardAloneText), box);
    noCard_->setChecked(true);
    auto* which = new QHBoxLayout;
    card_ = new QComboBox(box);
    card_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cardFile_ = new QPushButton(U(kCardFileText), box);
    // Without a function to choose a file the button could do nothing, so it is disabled.
    cardFile_->setEnabled(bool(setup_.chooseCardFile));
    which->addWidget(card_, 1);
    which->addWidget(cardFile_);
    cardCount_ = new QLabel(box);
    for (QWidget* w : {static_cast<QWidget*>(noCard_), static_cast<QWidget*>(fixedCard_),
                       static_cast<QWidget*>(cardAlone_)})
      l->addWidget(w);
    l->addLayout(which);
    l->addWidget(cardCount_);
    for (const CardChoice& c : setup_.cards) cards_.push_back(c);
    for (const CardChoice& c : cards_) card_->addItem(c.title);
    return box;
  }

  // The combo box index is an index into cards_, and -1, the index of an empty box, gives null.
  // The pointer lasts only until cards_ grows, as adding a card may move the elements.
  const CardChoice* ChosenCard() const {
    const int i = card_->currentIndex();
    return i >= 0 && i < int(cards_.size()) ? &cards_[size_t(i)] : nullptr;
  }

  void ShowCardCount() {
    const CardChoice* c = ChosenCard();
    cardCount_->setText(c ? U(kCardColoursText).arg(int(c->colours.size())) : QString());
  }

  // With no card to choose, only "بدون کارت" is offered.
  void CardsChanged() {
    const bool any = !cards_.empty();
    fixedCard_->setEnabled(any);
    cardAlone_->setEnabled(any);
    card_->setEnabled(any);
    ShowCardCount();
  }

  void AddCardFromFile() {
    const std::optional<QString> path = setup_.chooseCardFile ? setup_.chooseCardFile() : std::nullopt;
    // No path means the user chose no file, and everything stays as it was.
    if (!path) return;
    std::vector<FixedColour> colours = CardColoursOfFile(*path);
    if (colours.empty()) {
      status_->setText(U(kNoCardInFileText).arg(QFileInfo(*path).fileName()));
      return;
    }
    // The card goes into cards_ before its title goes into the combo box. The first item added to
    // an empty box becomes current at once and emits currentIndexChanged, whose handler looks the
    // card up by index.
    cards_.push_back({QFileInfo(*path).fileName(), std::move(colours)});
    card_->addItem(cards_.back().title);
    CardsChanged();
    card_->setCurrentIndex(card_->count() - 1);
    // Adding a card while none was in use turns to the fixed card, and that toggle schedules a new
    // run. If a card was already in use, the index change above does so instead.
    if (noCard_->isChecked()) fixedCard_->setChecked(true);
  }

  QWidget* Framed(const QString& title, QLabel* label) {
    auto* box = new QGroupBox(title, this);
    auto* l = new QVBoxLayout(box);
    label->setMinimumSize(kPreviewSide, kPreviewSide);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
    return box;
  }

  // Runs on the window's thread before the worker starts, so the worker takes its choices from the
  // Job and never reads a widget.
  std::unique_ptr<Job> Choices() const {
    auto job = std::make_unique<Job>();
    job->options.colours = colours_->value();
    job->options.diffuse = diffuse_->isChecked();
    job->minRun = minRun_->value();
    job->rates = setup_.rates;
    if (const CardChoice* card = ChosenCard(); card && !noCard_->isChecked()) {
      job->options.fixed = card->colours;
      // The card alone: its colours are the whole palette (at least two, as a design needs).
      if (cardAlone_->isChecked())
        job->options.colours = std::max(kFewestReducedColours, int(card->colours.size()));
    }
    // The knot boxes hold the size in either way (they follow the centimetres); the density
    // shown is the design's.
    const int kpm = KnotsPerMetreFrom(unit_->currentIndex(), density_->value());
    // A density below one knot per metre is not passed on, and the options keep their default.
    if (kpm >= 1) job->options.knotsPerMetre = kpm;
    job->options.width = width_->value();
    job->options.height = height_->value();
    return job;
  }

  // Enables the chosen pair and computes the other from it. With a density below one knot per
  // metre it stops after the enabling, which avoids a division by zero and leaves the old numbers
  // standing.
  void FollowSize() {
    const bool cm = inCm_->isChecked();
    width_->setEnabled(!cm);
    height_->setEnabled(!cm);
    widthCm_->setEnabled(cm);
    heightCm_->setEnabled(cm);
    const int kpm = KnotsPerMetreFrom(unit_->currentIndex(), density_->value());
    if (kpm < 1) return;
    if (cm) {
      // Without the blockers, setting the knot boxes would emit valueChanged, which counts as a
      // further change and calls this method again. The clamp matches the range of the boxes, so
      // an extreme size or density ends at 1 or 99999.
      const QSignalBlocker quietWidth(width_), quietHeight(height_);
      width_->setValue(std::clamp(KnotsForCentimetres(widthCm_->value(), kpm), 1, 99999));
      height_->setValue(std::clamp(KnotsForCentimetres(heightCm_->value(), kpm), 1, 99999));
    } else {
      const QSignalBlocker quietWidth(widthCm_), quietHeight(heightCm_);
      // The box rounds to two decimals: 100 knots at 3000 per metre show as 3.33 cm. In this mode
      // the knots are left untouched, so the rounding does not reach the design.
      widthCm_->setValue(100.0 * width_->value() / kpm);
      heightCm_->setValue(100.0 * height_->value() / kpm);
    }
  }

  // Starts the work for the current choices; with a run under way, cancels it and starts again
  // when it has ended.
  void Start() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    // A non-null running_ means a worker is still busy, even if already cancelled. The new run
    // waits for Finished instead of starting a second thread.
    if (running_) {
      running_->cancel = true;
      pending_ = true;
      return;
    }
    pending_ = false;
    result_.reset();
    running_ = Choices();
    // A plain pointer for the worker; running_ keeps the Job alive until Finished or the
    // destructor has waited for the thread.
    Job* job = running_.get();
    status_->setText(U(kWorkingText));
    progress_->setValue(0);
    stop_->setEnabled(true);
    thread_.reset(QThread::create([this, job] {
      ReductionResult r = ReduceColours(picture_, job->options, [this, job](int percent) {
        // This callback runs on the worker, and widgets may only be touched from their own thread,
        // so the value is posted as a queued call. Returning false asks the reduction to stop.
        QMetaObject::invokeMethod(progress_, "setValue", Qt::QueuedConnection, Q_ARG(int, percent));
        return !job->cancel.load();
      });
      job->error = r.error;
      if (!r.design) return;
      if (job->minRun > 0) {
        // Cleans the design in place and gives the figures from both sides of the change, so
        // before and after describe the same reduction.
        LoomCleanup cleanup = CleanUpWithFigures(*r.design, job->minRun, job->rates);
        job->before = std::move(cleanup.before);
        job->cleanup = cleanup.counts;
        job->figures = std::move(cleanup.after);
      } else {
        job->figures = ComputeWeavingFigures(*r.design, job->rates);
      }
      job->design = std::move(r.design);
    }));
    // The signal comes from the worker thread and the window lives in another, so Qt queues the
    // call and Finished runs on the window's thread.
    connect(thread_.get(), &QThread::finished, this, &PictureDesignWindow::Finished);
    thread_->start();
  }

  void Finished() {
    // finished is emitted just before the thread really ends, so the wait closes that gap before
    // the QThread is deleted.
    thread_->wait();
    thread_.reset();
    // Emptying running_ marks the window as idle, which has to happen before the Start below, or
    // that would see a busy worker and only set pending_ again.
    std::unique_ptr<Job> job = std::move(running_);
    stop_->setEnabled(false);
    if (pending_) {
      // A change still waiting for its quiet moment starts the work itself.
      if (debounce_.isActive()) {
        pending_ = false;
        status_->clear();
      } else {
        Start();
      }
      return;
    }
    if (!job->design) {
      status_->setText(job->error.empty() ? U(kStoppedText) : QString::fromStdString(job->error));
      return;
    }
    progress_->setValue(100);
    status_->clear();
    design_->setPixmap(Preview(*job->design));
    figures_->setText(FiguresText(job->before ? &*job->before : nullptr, job->figures, job->cleanup,
                                  job->minRun));
    // Moved last, since the lines above still read the Job. OK is enabled only here, so a
    // confirmed design is the one on show.
    result_ = std::move(job);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(true);
  }

  // Both are references to the caller's objects, and the worker reads the picture during a run, so
  // the caller must keep them alive and leave the picture unchanged until the window is gone.
  const DesignImage& picture_;
  const PictureDesignSetup& setup_;
  std::vector<CardChoice> cards_;
  QComboBox* card_;
  QPushButton* cardFile_;
  QLabel* cardCount_;
  QRadioButton *noCard_, *fixedCard_, *cardAlone_;
  QRadioButton *inKnots_, *inCm_;
  QSpinBox *width_, *height_, *colours_, *minRun_;
  QDoubleSpinBox *widthCm_, *heightCm_, *density_;
  QComboBox* unit_;
  QCheckBox* diffuse_;
  QLabel *figures_, *photo_, *design_, *status_;
  QProgressBar* progress_;
  QPushButton* stop_;
  QDialogButtonBox* buttons_;
  QTimer debounce_;
  std::unique_ptr<QThread> thread_;
  std::unique_ptr<Job> running_;
  // Says that the choices changed during the current run, so its design must not be offered and
  // another run is due.
  bool pending_ = false;
  // The last design shown. Start discards it, so it can be out of date only during the timer's
  // wait, when OK is disabled.
  std::unique_ptr<Job> result_;
};

}  // namespace

// Blocks until the window closes. On cancel, leaving this function destroys the window, which may
// first wait for the worker to notice its cancel flag.
std::optional<PictureDesign> RunPictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                    const PictureDesignSetup& setup) {
  PictureDesignWindow window(parent, picture, setup);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  std::unique_ptr<Job> job = window.TakeResult();
  if (!job || !job->design) return std::nullopt;
  // The design is moved out of the Job, which is dropped on return; before is empty when no
  // clean-up was asked for.
  return PictureDesign{std::move(*job->design), job->figures, job->before};
}

}  // namespace nilgo
