#include "app/dialogs/picture_design_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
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
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>

#include "core/imaging/density_units.h"
#include "core/photo/colour_reduction.h"
#include "core/photo/loom_cleanup.h"
#include "core/photo/weaving_figures.h"

namespace nilgo {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

constexpr char kSizeGroupText[] = "اندازه نقشه";
constexpr char kInKnotsText[] = "به گره:";
constexpr char kInCmText[] = "به سانتيمتر:";
constexpr char kDensityText[] = "تراکم:";
constexpr char kUnitText[] = "واحد تراکم:";
constexpr char kColoursText[] = "تعداد رنگ:";
constexpr char kDiffuseText[] = "پخش خطای رنگ (دیزر)";
constexpr char kMinRunText[] = "پاکسازی برای دار: کوتاهترین ردیف یک رنگ (۰ = خاموش):";
constexpr char kPhotoText[] = "عکس";
constexpr char kDesignText[] = "نقشه";
constexpr char kWorkingText[] = "در حال محاسبه نقشه…";
constexpr char kStopText[] = "توقف";
constexpr char kStoppedText[] = "محاسبه متوقف شد";
constexpr char kOkText[] = "تاييد";
constexpr char kCancelText[] = "لغو";
constexpr char kHelpText[] = "راهنما";
constexpr int kPreviewSide = 360;

// A picture of the design or the photo for a label, at most kPreviewSide on its longer side;
// rows of a design image run bottom-up, so the picture is drawn upside down into place.
QPixmap Preview(const DesignImage& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  QImage q(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(q.scanLine(h - 1 - y));
    const uint8_t* row = image.RawRow(y);
    for (int x = 0; x < w; ++x) {
      if (image.IsIndexed()) {
        const RgbQuad c = image.GetPaletteColor(row[x]);
        line[x] = qRgb(c.red, c.green, c.blue);
      } else {
        line[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
      }
    }
  }
  return QPixmap::fromImage(q.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                     w > kPreviewSide || h > kPreviewSide ? Qt::SmoothTransformation
                                                                          : Qt::FastTransformation));
}

QString FiguresText(const WeavingFigures& f, const CleanupCounts& cleanup, int minRun) {
  QString text = WeavingFiguresText(f);
  if (minRun > 0)
    text += QStringLiteral("\nپاکسازی: %1 گره تنها و %2 گره از ردیفهای کوتاه تغییر کرد")
                .arg(cleanup.loneKnots)
                .arg(cleanup.runKnots);
  return text;
}

}  // namespace

QString WeavingFiguresText(const WeavingFigures& f) {
  QString text = QStringLiteral("%1 × %2 گره\n").arg(f.width).arg(f.height);
  text += QStringLiteral("تعویض رنگ: %1 (میانگین طول ردیف یک رنگ %2 گره)\n")
              .arg(f.colourChanges)
              .arg(f.meanRunLength, 0, 'f', 1);
  text += QStringLiteral("گره تنها: %1\n").arg(f.loneKnots);
  text += QStringLiteral("رنگ در هر رج: حداکثر %1، میانگین %2\n")
              .arg(f.mostColoursInRow)
              .arg(f.meanColoursPerRow, 0, 'f', 1);
  text += QStringLiteral("زمان بافت: %1 روز کاری").arg(f.Days(), 0, 'f', 1);
  return text;
}

namespace {

// One run of the work: its choices, its cancel flag and, when it ends, its design.
struct Job {
  ReductionOptions options;
  int minRun = 0;
  std::atomic<bool> cancel{false};
  std::unique_ptr<DesignImage> design;
  WeavingFigures figures;
  CleanupCounts cleanup;
  std::string error;
};

class PictureDesignWindow : public QDialog {
 public:
  PictureDesignWindow(QWidget* parent, const DesignImage& picture,
                      const std::function<void(const QString&)>& help)
      : QDialog(parent), picture_(picture) {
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
    widthCm_ = Real(0.1, 100000, 100.0 * picture.GetWidth() / picture.GetXDPM());
    heightCm_ = Real(0.1, 100000, 100.0 * picture.GetHeight() / picture.GetYDPM());
    form->addRow(inCm_, Pair(widthCm_, heightCm_));
    density_ = Real(0.001, 1e7, 46);
    form->addRow(U(kDensityText), density_);
    unit_ = new QComboBox(size);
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
    figures_ = new QLabel(this);
    figures_->setWordWrap(true);
    choices->addWidget(figures_);
    choices->addStretch();

    body->addWidget(Framed(U(kPhotoText), photo_ = new QLabel(this)));
    body->addWidget(Framed(U(kDesignText), design_ = new QLabel(this)));
    photo_->setPixmap(Preview(picture));
    width_->setObjectName(QStringLiteral("width"));
    height_->setObjectName(QStringLiteral("height"));
    colours_->setObjectName(QStringLiteral("colours"));
    minRun_->setObjectName(QStringLiteral("minRun"));
    diffuse_->setObjectName(QStringLiteral("diffuse"));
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
    buttons_->button(QDialogButtonBox::Cancel)->setText(U(kCancelText));
    buttons_->button(QDialogButtonBox::Help)->setText(U(kHelpText));
    connect(buttons_, &QDialogButtonBox::helpRequested, this, [help] {
      if (help) help(QString::fromUtf8(kPictureToDesignHelpTopic));
    });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, buttons_, &QDialogButtonBox::helpRequested);
    top->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(stop_, &QPushButton::clicked, this, [this] {
      if (running_) running_->cancel = true;
      pending_ = false;
    });

    // Every change waits a moment for the next one, so typing a number starts one run.
    debounce_.setSingleShot(true);
    debounce_.setInterval(250);
    connect(&debounce_, &QTimer::timeout, this, &PictureDesignWindow::Start);
    // The design shown no longer answers the choices, so it cannot be confirmed until remade.
    auto changed = [this] {
      buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
      debounce_.start();
    };
    for (QSpinBox* s : {width_, height_, colours_, minRun_})
      connect(s, &QSpinBox::valueChanged, this, changed);
    for (QDoubleSpinBox* s : {widthCm_, heightCm_, density_})
      connect(s, &QDoubleSpinBox::valueChanged, this, changed);
    connect(unit_, &QComboBox::currentIndexChanged, this, changed);
    connect(diffuse_, &QCheckBox::toggled, this, changed);
    connect(inKnots_, &QRadioButton::toggled, this, changed);
    Start();
  }

  ~PictureDesignWindow() override {
    if (thread_) {
      running_->cancel = true;
      thread_->wait();
    }
  }

  std::unique_ptr<DesignImage> TakeDesign() { return std::move(result_); }
  QSpinBox* WidthBox() const { return width_; }

 private:
  QSpinBox* Spin(int low, int high, int value) {
    auto* s = new QSpinBox(this);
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
  QWidget* Framed(const QString& title, QLabel* label) {
    auto* box = new QGroupBox(title, this);
    auto* l = new QVBoxLayout(box);
    label->setMinimumSize(kPreviewSide, kPreviewSide);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
    return box;
  }

  std::unique_ptr<Job> Choices() const {
    auto job = std::make_unique<Job>();
    job->options.colours = colours_->value();
    job->options.diffuse = diffuse_->isChecked();
    job->minRun = minRun_->value();
    if (inCm_->isChecked()) {
      const int kpm = KnotsPerMetreFrom(unit_->currentIndex(), density_->value());
      if (kpm >= 1) {
        job->options.knotsPerMetre = kpm;
        job->options.width = std::min(99999, KnotsForCentimetres(widthCm_->value(), kpm));
        job->options.height = std::min(99999, KnotsForCentimetres(heightCm_->value(), kpm));
      }
    } else {
      job->options.width = width_->value();
      job->options.height = height_->value();
    }
    return job;
  }

  // Starts the work for the current choices; with a run under way, cancels it and starts again
  // when it has ended.
  void Start() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    if (running_) {
      running_->cancel = true;
      pending_ = true;
      return;
    }
    pending_ = false;
    result_.reset();
    running_ = Choices();
    Job* job = running_.get();
    status_->setText(U(kWorkingText));
    progress_->setValue(0);
    stop_->setEnabled(true);
    thread_.reset(QThread::create([this, job] {
      ReductionResult r = ReduceColours(picture_, job->options, [this, job](int percent) {
        QMetaObject::invokeMethod(progress_, "setValue", Qt::QueuedConnection, Q_ARG(int, percent));
        return !job->cancel.load();
      });
      job->error = r.error;
      if (!r.design) return;
      job->cleanup = CleanUpRaster(*r.design, job->minRun);
      if (job->minRun > 0) r.design->RebuildColorCard();
      job->figures = ComputeWeavingFigures(*r.design);
      job->design = std::move(r.design);
    }));
    connect(thread_.get(), &QThread::finished, this, &PictureDesignWindow::Finished);
    thread_->start();
  }

  void Finished() {
    thread_->wait();
    thread_.reset();
    std::unique_ptr<Job> job = std::move(running_);
    stop_->setEnabled(false);
    if (pending_) {
      Start();
      return;
    }
    if (!job->design) {
      status_->setText(job->error.empty() ? U(kStoppedText) : QString::fromStdString(job->error));
      return;
    }
    progress_->setValue(100);
    status_->clear();
    design_->setPixmap(Preview(*job->design));
    figures_->setText(FiguresText(job->figures, job->cleanup, job->minRun));
    result_ = std::move(job->design);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(true);
  }

  const DesignImage& picture_;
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
  bool pending_ = false;
  std::unique_ptr<DesignImage> result_;
};

}  // namespace

std::optional<DesignImage> RunPictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                  const std::function<void(const QString&)>& help) {
  PictureDesignWindow window(parent, picture, help);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  std::unique_ptr<DesignImage> design = window.TakeDesign();
  if (!design) return std::nullopt;
  return std::move(*design);
}

}  // namespace nilgo
