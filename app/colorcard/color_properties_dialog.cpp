/*
 * Shows the figures of the selected card rows in read-only boxes, beside an editable yarn kind and
 * name. The texts come from model_: a newly chosen kind goes to the model first, then ShowBoxes
 * copies its texts into the boxes again. Accepting hands name and kind to Apply, while rejecting
 * calls CloseColorProperties.
 */
#include "app/colorcard/color_properties_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLineEdit>

#include "core/colorcard/card_sort.h"
#include "core/colorcard/yarn_stats.h"
#include "core/model/carpet_words.h"
#include "core/util/button_texts.h"

namespace nilgo {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The read-only boxes in the order they are shown, with their labels.
struct Box {
  const char* label;
  std::string ColorPropertiesModel::Texts::*text;
};
// The order is also an index: boxes_[i] shows kBoxes[i].text, so the constructor must append
// exactly one box per entry, in this order.
constexpr Box kBoxes[] = {
    {kSelectedCountLabel, &ColorPropertiesModel::Texts::selectedCount},
    {kKnotCountLabel, &ColorPropertiesModel::Texts::knots},
    {kYarnWeightLabel, &ColorPropertiesModel::Texts::weight},
    {kYarnLengthLabel, &ColorPropertiesModel::Texts::length},
    {kColorCodeLabel, &ColorPropertiesModel::Texts::code},
    {kRedLabel, &ColorPropertiesModel::Texts::red},
    {kGreenLabel, &ColorPropertiesModel::Texts::green},
    {kBlueLabel, &ColorPropertiesModel::Texts::blue},
    {kColorWord, &ColorPropertiesModel::Texts::hue},
    {kSaturationLabel, &ColorPropertiesModel::Texts::saturation},
    {kLightnessLabel, &ColorPropertiesModel::Texts::lightness},
    {kCyanLabel, &ColorPropertiesModel::Texts::cyan},
    {kMagentaLabel, &ColorPropertiesModel::Texts::magenta},
    {kYellowLabel, &ColorPropertiesModel::Texts::yellow},
    {kBlackLabel, &ColorPropertiesModel::Texts::black},
};

}  // namespace

CDlgColorProperties::CDlgColorProperties(CDemoDoc& doc, const CarpetSettings& settings,
                                             QWidget* parent)
    : QDialog(parent),
      doc_(doc),
      model_(doc, settings),
      kind_(new QComboBox(this)),
      name_(new QLineEdit(this)) {
  setWindowTitle(Text(kColorPropertiesTitle));
  setLayoutDirection(Qt::RightToLeft);
  auto* form = new QFormLayout(this);
  for (const std::string& kind : model_.KindNames()) kind_->addItem(QString::fromStdString(kind));
  // Set before the signal is connected, so the starting kind does not run the handler; the
  // ShowBoxes call at the end does the first fill. The list index itself is the kind passed to
  // ChooseKind and Apply.
  kind_->setCurrentIndex(model_.Kind());
  form->addRow(Text(kYarnKindLabel), kind_);
  for (const Box& box : kBoxes) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    boxes_ << edit;
    form->addRow(Text(box.label), edit);
    // The name row follows the code row but stays out of boxes_, so ShowBoxes does not overwrite a
    // typed name when the kind changes.
    if (box.text == &ColorPropertiesModel::Texts::code) form->addRow(Text(kCardColumnName), name_);
  }
  name_->setText(QString::fromStdString(model_.Boxes().name));
  // With several rows there is no one name to edit.
  name_->setEnabled(model_.Indices().size() == 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Text(kOkButtonText));
  buttons->button(QDialogButtonBox::Cancel)->setText(Text(kCancelButtonText));
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int kind) {
    model_.ChooseKind(kind);
    ShowBoxes();
  });
  ShowBoxes();
}

void CDlgColorProperties::ShowBoxes() {
  const ColorPropertiesModel::Texts& texts = model_.Boxes();
  for (int i = 0; i < boxes_.size(); ++i)
    boxes_[i]->setText(QString::fromStdString(texts.*kBoxes[i].text));
}

void CDlgColorProperties::accept() {
  model_.Apply(doc_, name_->text().toStdString(), kind_->currentIndex());
  QDialog::accept();
}

// QDialog also calls this for Escape and the window's close button, so CloseColorProperties runs
// on those ways out too.
void CDlgColorProperties::reject() {
  CloseColorProperties(doc_);
  QDialog::reject();
}

}  // namespace nilgo
