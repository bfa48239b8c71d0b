/*
 * Shows one colour as a swatch with RGB and HSV fields and lets the user change it through any of
 * them. Each edit becomes an RGB value and goes through Choose, which stores it, refills the
 * widgets and emits ColorChosen; ShowColor does the same without the signal. Only the RGB value is
 * stored, so hue, saturation and value are worked out anew at each refill.
 */
#include "app/widgets/color_box.h"

#include <QColor>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include "core/imaging/ccolor.h"

namespace nilgo {

namespace {

QColor ToQColor(uint32_t c) { return QColor(ColorR(c), ColorG(c), ColorB(c)); }
uint32_t FromQColor(const QColor& c) { return MakeColor(c.red(), c.green(), c.blue()); }

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QWidget(parent), swatch_(new QToolButton(this)) {
  swatch_->setMinimumSize(64, 64);
  swatch_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  swatch_->setAutoRaise(false);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(4);
  grid->addWidget(swatch_, 0, 0, 3, 1);
  static constexpr const char* kNames[6] = {"R", "G", "B", "H", "S", "V"};
  static constexpr int kMax[6] = {255, 255, 255, 359, 255, 255};
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(QString::fromLatin1(kNames[i]), this);
    fields_[i] = new QSpinBox(this);
    fields_[i]->setRange(0, kMax[i]);
    fields_[i]->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // The numbers read left to right in either interface direction.
    fields_[i]->setLayoutDirection(Qt::LeftToRight);
    // The first three fields take one pair of columns and the last three the next: i = 4 gives row
    // 1, label column 3 and field column 4.
    const int row = i % 3, column = 1 + 2 * (i / 3);
    grid->addWidget(label, row, column);
    grid->addWidget(fields_[i], row, column + 1);
    connect(fields_[i], &QSpinBox::valueChanged, this, [this, i] {
      if (filling_) return;
      if (i < 3)
        FromRgbFields();
      else
        FromHsvFields();
    });
  }
  grid->setColumnStretch(0, 1);
  connect(swatch_, &QToolButton::clicked, this, &ColorBox::ChooseWithDialog);
  Fill();
}

void ColorBox::ShowColor(uint32_t color) {
  // Drops the top byte, so that only the three colour channels are kept and reported.
  color_ = color & 0xFFFFFFu;
  Fill();
}

void ColorBox::Fill() {
  // setValue emits valueChanged for each field that changes; without the flag, a half-filled set
  // of fields would be read back as the user's choice.
  filling_ = true;
  const QColor c = ToQColor(color_);
  // Greys have no hue and hsvHue returns -1 for them, which is shown as 0.
  const int values[6] = {c.red(),           c.green(), c.blue(), std::max(0, c.hsvHue()),
                         c.hsvSaturation(), c.value()};
  for (int i = 0; i < 6; ++i) fields_[i]->setValue(values[i]);
  swatch_->setStyleSheet(
      QStringLiteral("QToolButton { background: %1; border: 1px solid #777; }").arg(c.name()));
  swatch_->setToolTip(QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()));
  filling_ = false;
}

void ColorBox::Choose(uint32_t color) {
  // Stored before the signal, so a listener that calls Color() gets the new value.
  ShowColor(color);
  emit ColorChosen(color_);
}

void ColorBox::FromRgbFields() {
  Choose(MakeColor(fields_[0]->value(), fields_[1]->value(), fields_[2]->value()));
}

void ColorBox::FromHsvFields() {
  Choose(
      FromQColor(QColor::fromHsv(fields_[3]->value(), fields_[4]->value(), fields_[5]->value())));
}

void ColorBox::ChooseWithDialog() {
  const QColor chosen = QColorDialog::getColor(ToQColor(color_), this);
  // Cancelling the dialog returns an invalid colour, which changes nothing and emits nothing.
  if (chosen.isValid()) Choose(FromQColor(chosen));
}

}  // namespace nilgo
