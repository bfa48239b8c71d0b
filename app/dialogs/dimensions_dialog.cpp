/*
 * Shows the modal windows for a design's dimensions and for the widths of an added border. The
 * dimensions window works on its own copy of DimensionsDialogState: an edit goes into the state,
 * which does the arithmetic, and Show then writes the results back into the boxes. It must not
 * write into the box being typed in, nor let its own writes count as edits. The border window has
 * no such state and is read from its spin boxes once it is accepted. Cancelling either one yields
 * nothing, and the caller's values stay as they were.
 */
#include "app/dialogs/dimensions_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "core/edit/raster_commands.h"
#include "core/imaging/density_units.h"

namespace nilgo {

namespace {

QString U(const std::string& text) { return QString::fromStdString(text); }
QString U(const char* text) { return QString::fromUtf8(text); }
std::string S(const QString& text) { return text.toStdString(); }

// A maxChars of 0 leaves Qt's own length limit in place.
QLineEdit* NumberBox(QWidget* parent, int maxChars = 0) {
  auto* box = new QLineEdit(parent);
  // Numbers read left to right whatever the interface direction is.
  box->setLayoutDirection(Qt::LeftToRight);
  // AlignAbsolute pins the text to the physical left; plain AlignLeft may be mirrored in a
  // right-to-left layout.
  box->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  if (maxChars > 0) box->setMaxLength(maxChars);
  return box;
}

// The window over the state: every edit goes to the state first, then every other box shows
// what the state now says. Only the user's typing (textEdited) reaches the state, so the texts
// written here never come back as edits.
class DimensionsWindow : public QDialog {
 public:
  // The window keeps a copy of initial but refers to dialogs from its help handlers, so the runner
  // must outlive the window.
  DimensionsWindow(DialogRunner& dialogs, QWidget* parent, const DimensionsDialogState& initial)
      : QDialog(parent), state_(initial) {
    setWindowTitle(U(kDimensionsMenuText));
    auto* top = new QVBoxLayout(this);

    auto* record = new QFormLayout;
    file_ = new QLineEdit(this);
    file_->setReadOnly(true);
    name_ = new QLineEdit(this);
    nameLatin_ = new QLineEdit(this);
    nameLatin_->setLayoutDirection(Qt::LeftToRight);
    // The device's file names take these characters alone (the package is named after it).
    nameLatin_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), nameLatin_));
    identifier_ = new QLineEdit(this);
    identifier_->setReadOnly(true);
    record->addRow(U(kDimensionsFileLabel), file_);
    record->addRow(U(kDimensionsNameLabel), name_);
    record->addRow(U(kDimensionsNameLatinLabel), nameLatin_);
    record->addRow(U(kDimensionsIdentifierLabel), identifier_);
    top->addLayout(record);

    auto* frame = new QGroupBox(U(kDimensionsFrameLabel), this);
    auto* grid = new QGridLayout(frame);
    keepRatio_ = new QCheckBox(U(kKeepRatioLabel), frame);
    keepRealSize_ = new QCheckBox(U(kKeepRealSizeLabel), frame);
    grid->addWidget(keepRatio_, 0, 1);
    grid->addWidget(keepRealSize_, 0, 3);
    widthKnots_ = NumberBox(frame, kKnotBoxMaxChars);
    heightKnots_ = NumberBox(frame, kKnotBoxMaxChars);
    widthCm_ = NumberBox(frame);
    heightCm_ = NumberBox(frame);
    grid->addWidget(new QLabel(U(kInKnotsLabel), frame), 1, 0);
    grid->addWidget(widthKnots_, 1, 1);
    grid->addWidget(new QLabel(U(kKnotsTimesLabel), frame), 1, 2, Qt::AlignCenter);
    grid->addWidget(heightKnots_, 1, 3);
    grid->addWidget(new QLabel(U(kInCentimetresLabel), frame), 2, 0);
    grid->addWidget(widthCm_, 2, 1);
    grid->addWidget(new QLabel(U(kKnotsTimesLabel), frame), 2, 2, Qt::AlignCenter);
    grid->addWidget(heightCm_, 2, 3);
    density_ = NumberBox(frame);
    grid->addWidget(new QLabel(U(kDensityLabel), frame), 3, 0);
    grid->addWidget(density_, 3, 1);
    unit_ = new QComboBox(frame);
    // Items are added in index order because the combo's index is handed to the state as the unit
    // number. The resize methods below rely on the same match.
    for (int i = 0; i < kDensityUnitCount; ++i) unit_->addItem(U(DensityUnitText(i)));
    grid->addWidget(new QLabel(U(kDensityUnitLabel), frame), 4, 0);
    grid->addWidget(unit_, 4, 1, 1, 3);
    method_ = new QComboBox(frame);
    for (int i = 0; i < kResizeMethodCount; ++i) method_->addItem(U(ResizeMethodText(i)));
    grid->addWidget(new QLabel(U(kResizeMethodLabel), frame), 5, 0);
    grid->addWidget(method_, 5, 1, 1, 3);
    top->addWidget(frame);

    auto* totals = new QFormLayout;
    sections_ = new QLabel(this);
    area_ = new QLabel(this);
    totals->addRow(U(kSectionsFieldLabel), sections_);
    totals->addRow(U(kAreaLabel), area_);
    top->addLayout(totals);
    legend_ = new QLabel(this);
    top->addWidget(legend_);

    auto* buttons = new QDialogButtonBox(this);
    // The role, not the text, decides which signal a button raises: AcceptRole leads to accepted
    // and RejectRole to rejected.
    buttons->addButton(U(kDimensionsOkText), QDialogButtonBox::AcceptRole);
    buttons->addButton(U(kDimensionsCancelText), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(U(kDimensionsHelpText), QDialogButtonBox::HelpRole);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [runner = &dialogs] { runner->Help(QString::fromUtf8(kDimensionsHelpTopic)); });
    // HelpContents is the platform's help key, F1 on Windows. It opens the same topic as the
    // button.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this, [runner = &dialogs] { runner->Help(QString::fromUtf8(kDimensionsHelpTopic)); });

    // Names for the tests that drive the window.
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{file_, "file"},
                                {name_, "name"},
                                {nameLatin_, "nameLatin"},
                                {identifier_, "identifier"},
                                {keepRatio_, "keepRatio"},
                                {keepRealSize_, "keepRealSize"},
                                {widthKnots_, "widthKnots"},
                                {heightKnots_, "heightKnots"},
                                {widthCm_, "widthCm"},
                                {heightCm_, "heightCm"},
                                {density_, "density"},
                                {unit_, "unit"},
                                {method_, "method"},
                                {sections_, "sections"},
                                {area_, "area"},
                                {legend_, "legend"}})
      widget->setObjectName(name);

    // The boxes are filled while nothing is connected, so an initial value can't come back as an
    // edit.
    Fill();
    Bind();
  }

  const DimensionsDialogState& State() const { return state_; }

 private:
  // Writes what Show leaves alone: the file, names, identifier, legend and the two lists. These
  // are set once here, and afterwards the editable ones change by the user's hand alone.
  void Fill() {
    file_->setText(U(state_.File()));
    name_->setText(U(state_.CarpetName()));
    nameLatin_->setText(U(state_.CarpetNameLatin()));
    identifier_->setText(U(state_.Identifier()));
    legend_->setText(U(state_.Legend()));
    // An empty legend is hidden so that it takes no room in the layout.
    legend_->setVisible(!state_.Legend().empty());
    unit_->setCurrentIndex(state_.Unit());
    method_->setCurrentIndex(state_.ResizeMethod());
    Show(nullptr);
  }

  // Every box from the state, except the one the user is typing in.
  void Show(QWidget* typing) {
    // Rewriting the box under the cursor would replace half-typed text with the state's form of it
    // and move the cursor. The comparison spares unchanged boxes a needless setText, which would
    // also reset their cursor and undo history.
    auto put = [typing](QLineEdit* box, const std::string& text) {
      if (box != typing && box->text() != U(text)) box->setText(U(text));
    };
    put(widthKnots_, state_.WidthKnotsBox());
    put(heightKnots_, state_.HeightKnotsBox());
    put(widthCm_, state_.WidthCmBox());
    put(heightCm_, state_.HeightCmBox());
    put(density_, state_.DensityBox());
    sections_->setText(U(state_.SectionsBox()));
    area_->setText(U(state_.AreaBox()));
    // Unlike textEdited, toggled also fires for setChecked. Without the blockers a change made by
    // the state would call the setters and Show again from inside Show. They last until the
    // function returns.
    const QSignalBlocker blockRatio(keepRatio_), blockReal(keepRealSize_);
    keepRatio_->setChecked(state_.KeepRatio());
    keepRealSize_->setChecked(state_.KeepRealSize());
    widthKnots_->setEnabled(state_.KnotBoxesEnabled());
    heightKnots_->setEnabled(state_.KnotBoxesEnabled());
    keepRatio_->setEnabled(state_.KeepRatioEnabled());
  }

  void Bind() {
    // Ties a number box to the state method that takes its text. The box passes itself to Show, so
    // the other boxes follow each keystroke while this one keeps what was typed.
    auto edit = [this](QLineEdit* box, void (DimensionsDialogState::*apply)(std::string_view)) {
      connect(box, &QLineEdit::textEdited, this, [this, box, apply](const QString& text) {
        // The method gets a view of this string, valid only until the handler ends.
        const std::string typed = S(text);
        (state_.*apply)(typed);
        Show(box);
      });
    };
    edit(widthKnots_, &DimensionsDialogState::EditWidthKnots);
    edit(heightKnots_, &DimensionsDialogState::EditHeightKnots);
    edit(widthCm_, &DimensionsDialogState::EditWidthCm);
    edit(heightCm_, &DimensionsDialogState::EditHeightCm);
    edit(density_, &DimensionsDialogState::EditDensity);
    // No number depends on the names here, so these handlers skip Show.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.EditCarpetName(S(text)); });
    connect(nameLatin_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.EditCarpetNameLatin(S(text)); });
    // activated fires for the user's choice and not for setCurrentIndex, so Fill can set the lists
    // freely. Nobody is typing at this moment, hence nullptr: all number boxes may be rewritten.
    connect(unit_, &QComboBox::activated, this, [this](int unit) {
      state_.SelectUnit(unit);
      Show(nullptr);
    });
    connect(method_, &QComboBox::activated, this,
            [this](int index) { state_.SelectResizeMethod(index); });
    // Show follows so that the check marks and the enabled boxes end up as the state has them,
    // even where one setting affects another.
    connect(keepRatio_, &QCheckBox::toggled, this, [this](bool on) {
      state_.SetKeepRatio(on);
      Show(nullptr);
    });
    connect(keepRealSize_, &QCheckBox::toggled, this, [this](bool on) {
      state_.SetKeepRealSize(on);
      Show(nullptr);
    });
  }

  // The values the dialog returns come from here, not from the widgets.
  DimensionsDialogState state_;
  // Qt's parent ownership deletes the widgets along with the window; these pointers own nothing.
  QLineEdit *file_, *name_, *nameLatin_, *identifier_;
  QCheckBox *keepRatio_, *keepRealSize_;
  QLineEdit *widthKnots_, *heightKnots_, *widthCm_, *heightCm_, *density_;
  QComboBox *unit_, *method_;
  QLabel *sections_, *area_, *legend_;
};

// Asks for four border widths, starting from the default constants. The spin boxes keep each value
// within 0 to 9999, so the result needs no parsing.
class BorderWindow : public QDialog {
 public:
  explicit BorderWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(U(kAddBorderTitle));
    auto* form = new QFormLayout(this);
    auto box = [this, form](const char* label, int value) {
      auto* spin = new QSpinBox(this);
      // The range must come before the value: a new spin box stops at 99, so a default of 120
      // would be cut to 99.
      spin->setRange(0, 9999);
      spin->setValue(value);
      spin->setLayoutDirection(Qt::LeftToRight);
      form->addRow(U(label), spin);
      return spin;
    };
    left_ = box(kBorderLeftLabel, kBorderDefaultLeft);
    right_ = box(kBorderRightLabel, kBorderDefaultRight);
    top_ = box(kBorderTopLabel, kBorderDefaultTop);
    bottom_ = box(kBorderBottomLabel, kBorderDefaultBottom);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(U(kDimensionsOkText), QDialogButtonBox::AcceptRole);
    buttons->addButton(U(kDimensionsCancelText), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  BorderWidths Widths() const {
    // Filled by position, so the order must stay that of BorderWidths: left, right, top, bottom.
    return {left_->value(), right_->value(), top_->value(), bottom_->value()};
  }

 private:
  QSpinBox *left_, *right_, *top_, *bottom_;
};

}  // namespace

// The window lives on the stack, and the state is copied out before it is destroyed.
std::optional<DimensionsDialogState> RunDimensionsDialog(DialogRunner& dialogs, QWidget* parent,
                                                         const DimensionsDialogState& initial) {
  DimensionsWindow window(dialogs, parent, initial);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.State();
}

// Four zeros confirmed with OK are still a result, distinct from the empty optional of a cancelled
// dialog.
std::optional<BorderWidths> RunBorderDialog(QWidget* parent) {
  BorderWindow window(parent);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Widths();
}

}  // namespace nilgo
