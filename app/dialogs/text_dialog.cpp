/*
 * Lets the user edit a private copy of a TextRecord. Font, background colour, sliders and
 * alignment write to the copy as soon as they change, while the text and the two check boxes are
 * read only in Confirm. The text box also previews the font and colours through ShowTextLook.
 * RunTextDialog runs the dialog modally and returns the copy if it was accepted; cancelling drops
 * it with the dialog.
 */
#include "app/dialogs/text_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/edit/text_knots.h"
#include "core/util/button_texts.h"

namespace nilgo {

namespace {

constexpr char kTitle[] = "درج متن در تصویر";
constexpr char kFontText[] = "تغییر فونت";
constexpr char kBackgroundGroupText[] = "زمینه";
constexpr char kBackgroundOnText[] = "زمینه متن";
constexpr char kBackgroundColorText[] = "رنگ زمینه";
constexpr char kOpacityText[] = "شفافیت:";
constexpr char kOpacityFormat[] = "%.0f%%";
constexpr char kRoundingText[] = "گردی لبه:";
constexpr char kRoundingFormat[] = "%d%%";
constexpr char kCenterText[] = "وسط";
constexpr char kLeftText[] = "چپ";
constexpr char kRightText[] = "راست";
constexpr char kSmoothingText[] = "ملایم";
constexpr char kOkText[] = "تایید";
// A slider already at 0 emits no valueChanged when set to 0, so the labels need this text from the
// start.
constexpr char kStartValue[] = "0%";

QString U(const char* text) { return QString::fromUtf8(text); }
QColor ToQColor(uint32_t c) { return QColor(ColorR(c), ColorG(c), ColorB(c)); }
uint32_t FromQColor(const QColor& c) { return MakeColor(c.red(), c.green(), c.blue()); }

// The font as the text box and the font dialog show it: the dialog's size is the height in
// knots, so the number the user picks is the height the letters get on the design.
QFont ShownFont(const TextFont& record) {
  QFont font = FontOfRecord(record);
  // Qt rejects point sizes of 0 or less, hence the minimum of 1. A height of 24 is shown as 24
  // points, and TakeFont reads 24 back.
  font.setPointSize(std::max(1, record.height));
  return font;
}

QSlider* Slider(int maximum, int singleStep, int pageStep, QSlider::TickPosition ticks) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, maximum);
  slider->setTickInterval(5);
  slider->setTickPosition(ticks);
  slider->setSingleStep(singleStep);
  slider->setPageStep(pageStep);
  return slider;
}

}  // namespace

CDlgText::CDlgText(const TextRecord& record, QWidget* parent)
    : QDialog(parent),
      record_(record),
      textBox_(new QPlainTextEdit),
      fontButton_(new QPushButton(U(kFontText))),
      backgroundBox_(new QCheckBox(U(kBackgroundOnText))),
      colorButton_(new QPushButton(U(kBackgroundColorText))),
      opacitySlider_(Slider(100, 10, 20, QSlider::TicksBothSides)),
      opacityValue_(new QLabel(U(kStartValue))),
      roundingSlider_(Slider(50, 5, 10, QSlider::TicksBelow)),
      roundingValue_(new QLabel(U(kStartValue))),
      alignment_(new QButtonGroup(this)),
      smoothingBox_(new QCheckBox(U(kSmoothingText))),
      okButton_(new QPushButton(U(kOkText))),
      cancelButton_(new QPushButton(U(kCancelButtonText))) {
  setWindowTitle(U(kTitle));
  setLayoutDirection(Qt::RightToLeft);
  // Has to come first: it creates the radio buttons that AlignmentButton looks up below.
  BuildLayout();

  // Filled before textChanged is connected, so KeepTextInField does not run for the starting text.
  textBox_->setPlainText(QString::fromStdU16String(record_.Text()));
  textBox_->selectAll();
  textBox_->setFocus();
  ShowTextLook();
  backgroundBox_->setChecked(record_.backgroundOn);
  // Called directly because toggled is not connected yet, and unchecking a box that is already
  // unchecked would emit nothing.
  EnableBackground(record_.backgroundOn);
  smoothingBox_->setChecked(record_.smoothing);
  // An alignment without a button gives null and leaves the radio buttons unchecked.
  if (QRadioButton* button = AlignmentButton(record_.alignment)) button->setChecked(true);

  // The sliders write the record as the thumb moves (tracking), and their labels follow.
  connect(opacitySlider_, &QSlider::valueChanged, this, [this](int position) {
    // The record holds a fraction: position 45 becomes 0.45. The way back uses lround because the
    // product with 100 can fall just below the whole number, as 0.29 does, and truncation would
    // lose a step.
    record_.backgroundOpacity = position * 0.01;
    opacityValue_->setText(QString::asprintf(kOpacityFormat, double(position)));
  });
  connect(roundingSlider_, &QSlider::valueChanged, this, [this](int position) {
    record_.cornerRounding = position;
    roundingValue_->setText(QString::asprintf(kRoundingFormat, position));
  });
  // The labels start at 0 and follow the positions through the signals above.
  opacitySlider_->setValue(int(std::lround(record_.backgroundOpacity * 100)));
  // The slider limits the value to its range of 0 to 50, and the signal writes the result back: a
  // rounding of 80 becomes 50 in the record.
  roundingSlider_->setValue(record_.cornerRounding);

  connect(alignment_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    // A change of choice signals twice, once for the button switched off and once for the one
    // switched on; only the latter carries the new alignment.
    if (on) record_.alignment = id;
  });
  connect(backgroundBox_, &QCheckBox::toggled, this, &CDlgText::EnableBackground);
  connect(textBox_, &QPlainTextEdit::textChanged, this, &CDlgText::KeepTextInField);
  connect(fontButton_, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ShownFont(record_.font), this);
    // On cancel getFont still returns a font, so ok decides whether the record changes.
    if (ok) TakeFont(font);
  });
  connect(colorButton_, &QPushButton::clicked, this, [this] {
    const QColor color = QColorDialog::getColor(ToQColor(record_.backgroundColor), this);
    if (color.isValid()) TakeBackgroundColor(color);
  });
  connect(okButton_, &QPushButton::clicked, this, &CDlgText::Confirm);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgText::BuildLayout() {
  textBox_->setMinimumSize(360, 120);

  auto* background = new QGroupBox(U(kBackgroundGroupText));
  auto* grid = new QGridLayout(background);
  grid->addWidget(backgroundBox_, 0, 0);
  grid->addWidget(colorButton_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(U(kOpacityText)), 1, 0);
  grid->addWidget(opacitySlider_, 1, 1);
  grid->addWidget(opacityValue_, 1, 2);
  grid->addWidget(new QLabel(U(kRoundingText)), 2, 0);
  grid->addWidget(roundingSlider_, 2, 1);
  grid->addWidget(roundingValue_, 2, 2);
  // Room for the widest value keeps the sliders from changing width as the digits change.
  for (QLabel* value : {opacityValue_, roundingValue_}) {
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
  }

  auto* options = new QHBoxLayout;
  const std::pair<int, const char*> alignments[] = {
      {kTextAlignCenter, kCenterText}, {kTextAlignLeft, kLeftText}, {kTextAlignRight, kRightText}};
  for (const auto& [id, text] : alignments) {
    auto* button = new QRadioButton(U(text));
    // The button id is the alignment value itself, so the toggle handler can store it in the
    // record unconverted.
    alignment_->addButton(button, id);
    options->addWidget(button);
  }
  options->addStretch();
  options->addWidget(smoothingBox_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fontButton_);
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  okButton_->setDefault(true);

  // The widgets were created without a parent; installing this layout on the dialog and adding
  // them makes the dialog their owner.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(textBox_, 1);
  layout->addWidget(background);
  layout->addLayout(options);
  layout->addLayout(buttons);
}

QRadioButton* CDlgText::AlignmentButton(int alignment) const {
  return qobject_cast<QRadioButton*>(alignment_->button(alignment));
}

void CDlgText::ShowTextLook() {
  textBox_->setFont(ShownFont(record_.font));
  // Changing a copy of the current palette leaves its other colours as they were.
  QPalette palette = textBox_->palette();
  palette.setColor(QPalette::Text, ToQColor(record_.textColor));
  palette.setColor(QPalette::Base, ToQColor(record_.backgroundColor));
  textBox_->setPalette(palette);
}

void CDlgText::EnableBackground(bool on) {
  // The list type is spelled out because the pointers are of different classes. The check box
  // itself is left out, or the background could not be switched on again.
  for (QWidget* part : std::initializer_list<QWidget*>{colorButton_, opacitySlider_, opacityValue_,
                                                       roundingSlider_, roundingValue_})
    part->setEnabled(on);
}

void CDlgText::KeepTextInField() {
  const std::u16string text = textBox_->toPlainText().toStdU16String();
  // The limit counts UTF-16 units, so a character outside the basic plane takes two.
  if (text.size() <= kMaxTextUnits) return;
  // setPlainText would emit textChanged and enter this method again; the blocker silences the box
  // until the method returns.
  const QSignalBlocker quiet(textBox_);
  textBox_->setPlainText(QString::fromStdU16String(std::u16string(ClampText(text))));
  // setPlainText puts the cursor at the start, so it is moved to the end for typing to continue
  // there.
  textBox_->moveCursor(QTextCursor::End);
}

void CDlgText::TakeFont(const QFont& font) {
  TextFont& record = record_.font;
  record.faceName = font.family().toStdString();
  record.weight = font.weight();
  record.italic = font.italic();
  record.underline = font.underline();
  // pointSize() is -1 for a font specified in pixels, so the pixel size stands in. Either number
  // becomes the height unconverted, and without a positive one the old height stays.
  const int size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
  if (size > 0) record.height = size;
  ShowTextLook();
}

void CDlgText::TakeBackgroundColor(const QColor& color) {
  record_.backgroundColor = FromQColor(color);
  ShowTextLook();
}

void CDlgText::Confirm() {
  // The record must be complete before accept(), which ends exec() and lets RunTextDialog read it.
  record_.SetText(textBox_->toPlainText().toStdU16String());
  record_.backgroundOn = backgroundBox_->isChecked();
  record_.smoothing = smoothingBox_->isChecked();
  accept();
}

std::optional<TextRecord> RunTextDialog(QWidget* parent, const TextRecord& initial) {
  CDlgText dialog(initial, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Record() refers into the local dialog; the optional takes its own copy before the dialog is
  // destroyed.
  return dialog.Record();
}

}  // namespace nilgo
