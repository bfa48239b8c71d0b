/*
 * Moves carpet settings into text boxes and back, with the core page model doing the conversion in
 * both directions. Load fills the boxes from a model built on the settings, Typed builds a model
 * from the boxes, and Store lets that model check and write the values. The weight labels are
 * output only: they are worked out again from Typed whenever a tex or knot length is edited.
 */
#include "app/dialogs/carpet_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/colorcard/yarn_stats.h"

namespace nilgo {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString U(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CarpetPage::CarpetPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  knotsPerSection_ = new QLineEdit(this);
  top->addWidget(new QLabel(U(kKnotsPerSectionLabel), this), 0, 0);
  top->addWidget(knotsPerSection_, 0, 1);
  layout->addLayout(top);

  auto* kinds = new QGroupBox(U(kYarnKindsFrameTitle), this);
  auto* grid = new QGridLayout(kinds);
  // Column headings in the order the boxes are placed below: name, tex, knot length, weight,
  // price.
  const QString titles[5] = {U(kShortNameColumn), U(kYarnKindLabel) + ' ' + U(kTexUnit),
                             U(kKnotLengthColumn) + ' ' + U(kMillimetreUnit),
                             U(kKnotWeightColumn) + ' ' + U(kGramUnit), U(kPricePerKiloColumn)};
  for (int c = 0; c < 5; ++c) grid->addWidget(new QLabel(titles[c], kinds), 0, c);
  // Grid row 0 holds the headings, so kind k sits in row k + 1; kind 0 is in row 1.
  for (int k = 0; k < kYarnKindCount; ++k) {
    Row& row = rows_[size_t(k)];
    row.name = new QLineEdit(kinds);
    row.tex = new QLineEdit(kinds);
    row.knotLength = new QLineEdit(kinds);
    row.weight = new QLabel(kinds);
    row.price = new QLineEdit(kinds);
    grid->addWidget(row.name, k + 1, 0);
    grid->addWidget(row.tex, k + 1, 1);
    grid->addWidget(row.knotLength, k + 1, 2);
    grid->addWidget(row.weight, k + 1, 3);
    grid->addWidget(row.price, k + 1, 4);
    // The weight follows the tex and the knot length as they are typed.
    connect(row.tex, &QLineEdit::textEdited, this, &CarpetPage::ShowWeights);
    // textEdited fires for the user's typing only, not for setText. Load can therefore fill the
    // boxes one by one without recomputing from a half-filled page.
    connect(row.knotLength, &QLineEdit::textEdited, this, &CarpetPage::ShowWeights);
  }
  layout->addWidget(kinds);

  auto* bottom = new QGridLayout;
  dyeingPrice_ = new QLineEdit(this);
  maxPlateSize_ = new QLineEdit(this);
  bottom->addWidget(new QLabel(U(kDyeingPriceLabel), this), 0, 0);
  bottom->addWidget(dyeingPrice_, 0, 1);
  bottom->addWidget(new QLabel(U(kMaxPlateSizeLabel), this), 1, 0);
  bottom->addWidget(maxPlateSize_, 1, 1);
  layout->addLayout(bottom);
  layout->addStretch(1);
}

void CarpetPage::Load(const CarpetSettings& settings) {
  // Kept as the base for Typed, so a page model built later starts from the same settings as the
  // boxes.
  loaded_ = settings;
  const CarpetSettingsPage page(settings);
  knotsPerSection_->setText(U(page.knotsPerSection));
  for (int k = 0; k < kYarnKindCount; ++k) {
    const YarnKindBoxes& boxes = page.kinds[size_t(k)];
    rows_[size_t(k)].name->setText(U(boxes.name));
    rows_[size_t(k)].tex->setText(U(boxes.tex));
    rows_[size_t(k)].knotLength->setText(U(boxes.knotLength));
    rows_[size_t(k)].price->setText(U(boxes.price));
  }
  dyeingPrice_->setText(U(page.dyeingPrice));
  maxPlateSize_->setText(U(page.maxPlateSize));
  // Filling the boxes in code emits no textEdited, so the weights have to be brought up to date
  // here, after the last box is set.
  ShowWeights();
}

// Starts from the loaded settings and overwrites each value that has a box. The texts are copied
// as typed, even when they are empty or not numbers; reading them is left to the model.
CarpetSettingsPage CarpetPage::Typed() const {
  CarpetSettingsPage page(loaded_);
  page.knotsPerSection = knotsPerSection_->text().toStdString();
  for (int k = 0; k < kYarnKindCount; ++k) {
    YarnKindBoxes& boxes = page.kinds[size_t(k)];
    boxes.name = rows_[size_t(k)].name->text().toStdString();
    boxes.tex = rows_[size_t(k)].tex->text().toStdString();
    boxes.knotLength = rows_[size_t(k)].knotLength->text().toStdString();
    boxes.price = rows_[size_t(k)].price->text().toStdString();
  }
  page.dyeingPrice = dyeingPrice_->text().toStdString();
  page.maxPlateSize = maxPlateSize_->text().toStdString();
  return page;
}

// All kinds are refreshed whichever box changed, which keeps the slot free of any row lookup. The
// weight comes from the model, so the label agrees with what the model reads from the same texts.
void CarpetPage::ShowWeights() {
  const CarpetSettingsPage page = Typed();
  for (int k = 0; k < kYarnKindCount; ++k)
    rows_[size_t(k)].weight->setText(U(page.KnotWeightText(k)));
}

// The boxes are read afresh, and the model reports through prompt. The page itself stays as it is
// after a refusal, so the user can correct the value.
bool CarpetPage::Store(CarpetSettings& settings, Prompt& prompt) const {
  return Typed().Store(settings, prompt);
}

}  // namespace nilgo
