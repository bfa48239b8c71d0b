/*
 * Builds four pages of print settings: checkered map, colour card, palette report and brief
 * report. Each page works in both directions through a model from the core: Load lets the model
 * read the CarpetSettings and copies its fields into the widgets, and Model gathers the widgets
 * into a fresh model. Numbers travel as the text typed, with no parsing or checking here, and
 * nothing is written to the settings. Line colours are the exception to reading from widgets,
 * since the checkered page holds them itself and the buttons merely display them.
 */
#include "app/dialogs/map_report_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/dialog_runner.h"
#include "core/print/print_texts.h"

namespace nilgo {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Takes any text: there is no validator, so a wrong number reaches the model as typed.
// Left-to-right layout keeps digits in order in a right-to-left interface.
QLineEdit* NumberBox(QWidget* parent, const QString& name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::LeftToRight);
  box->setMaximumWidth(120);
  return box;
}

QCheckBox* Check(QWidget* parent, const char* label, const QString& name) {
  auto* box = new QCheckBox(U(label), parent);
  box->setObjectName(name);
  return box;
}

// Texts are held with CR LF line breaks; the edit box works with LF.
QString Shown(const std::string& text) {
  // A lone LF passes through unchanged.
  return Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
// Breaks are brought to LF first, then all turned into CR LF: "a\r\nb\nc" becomes "a\nb\nc" and
// then "a\r\nb\r\nc". Without the first step an existing CR LF would turn into CR CR LF.
std::string Stored(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

}  // namespace

// --- checkered map --------------------------------------------------------------------------

CheckeredSettingsPage::CheckeredSettingsPage(DialogRunner& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
  auto* layout = new QVBoxLayout(this);
  numbers_ = Check(this, kShowNumbersLabel, QStringLiteral("showNumbers"));
  colors_ = Check(this, kShowColorsLabel, QStringLiteral("showColors"));
  layout->addWidget(numbers_);
  layout->addWidget(colors_);
  // The position here is the grade used throughout the page: index 0, 1 or 2 picks the title, the
  // button, the thickness box and the entry of lineColor_. Object names count from 1 instead, so
  // grade 0 is "lineColor1".
  const char* titles[3] = {kGridLines1Title, kGridLines5Title, kGridLines10Title};
  for (int i = 0; i < 3; ++i) {
    auto* group = new QGroupBox(U(titles[i]), this);
    auto* form = new QFormLayout(group);
    colorButtons_[size_t(i)] = new QPushButton(group);
    colorButtons_[size_t(i)]->setObjectName(QStringLiteral("lineColor%1").arg(i + 1));
    colorButtons_[size_t(i)]->setMinimumWidth(60);
    thickness_[size_t(i)] = NumberBox(group, QStringLiteral("lineThickness%1").arg(i + 1));
    form->addRow(U(kLineColorLabel), colorButtons_[size_t(i)]);
    form->addRow(U(kLineThicknessLabel), thickness_[size_t(i)]);
    layout->addWidget(group);
    // i is captured by value because the click comes long after the loop has ended. The runner
    // behind dialogs_ is used then too, so it must outlive the page.
    connect(colorButtons_[size_t(i)], &QPushButton::clicked, this, [this, i] {
      // A cancelled chooser returns nothing, and the colour and its button stay as they are.
      if (const auto chosen = dialogs_.ColorDialog(this, lineColor_[size_t(i)])) {
        lineColor_[size_t(i)] = *chosen;
        ShowColor(i);
      }
    });
  }
  fitToPaper_ = Check(this, kSetSizeWithPaperLabel, QStringLiteral("setSizeWithPaper"));
  layout->addWidget(fitToPaper_);
  layout->addStretch();
}

void CheckeredSettingsPage::ShowColor(int grade) {
  // The colour is 0x00BBGGRR, red lowest: 0x000080FF gives red 0xFF, green 0x80 and blue 0, which
  // name() writes as "#ff8000". Must be called after each change of lineColor_, or the button
  // shows the old colour.
  const uint32_t c = lineColor_[size_t(grade)];
  const QColor color(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  colorButtons_[size_t(grade)]->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

void CheckeredSettingsPage::Load(const CarpetSettings& settings) {
  CDlgSettingShatranji m;
  m.Load(settings);
  numbers_->setChecked(m.showNumbers);
  colors_->setChecked(m.showColors);
  // Set before the loop, because ShowColor reads its colour from here.
  lineColor_ = m.lineColor;
  for (int i = 0; i < 3; ++i) {
    thickness_[size_t(i)]->setText(Q(m.thickness[size_t(i)]));
    ShowColor(i);
  }
  fitToPaper_->setChecked(m.setSizeWithPaper);
}

CDlgSettingShatranji CheckeredSettingsPage::Model() const {
  CDlgSettingShatranji m;
  m.showNumbers = numbers_->isChecked();
  m.showColors = colors_->isChecked();
  // Taken from the page's own array; the buttons hold a colour just as style sheet text.
  m.lineColor = lineColor_;
  for (size_t i = 0; i < 3; ++i) m.thickness[i] = thickness_[i]->text().toStdString();
  m.setSizeWithPaper = fitToPaper_->isChecked();
  return m;
}

// --- colour card ----------------------------------------------------------------------------

PaletteSettingsPage::PaletteSettingsPage(QWidget* parent) : QWidget(parent) {
  // Rows added without a label span both columns, as the check boxes carry their own text.
  auto* form = new QFormLayout(this);
  boxWidth_ = NumberBox(this, QStringLiteral("paletteBoxWidth"));
  standard_ = Check(this, kPrintStandardColorsLabel, QStringLiteral("printStandardColors"));
  properties_ = Check(this, kPrintPropertiesLabel, QStringLiteral("printPropertiesInPalette"));
  form->addRow(U(kPaletteBoxWidthLabel), boxWidth_);
  form->addRow(standard_);
  form->addRow(properties_);
}

void PaletteSettingsPage::Load(const CarpetSettings& settings) {
  CDlgSettingPalette m;
  m.Load(settings);
  boxWidth_->setText(Q(m.boxWidth));
  standard_->setChecked(m.standardColors);
  properties_->setChecked(m.printProperties);
}

// Fields must match those in Load one for one; one left out here would return with the model's
// default instead of what the page shows.
CDlgSettingPalette PaletteSettingsPage::Model() const {
  CDlgSettingPalette m;
  m.boxWidth = boxWidth_->text().toStdString();
  m.standardColors = standard_->isChecked();
  m.printProperties = properties_->isChecked();
  return m;
}

// --- palette report -------------------------------------------------------------------------

DyeingReportSettingsPage::DyeingReportSettingsPage(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  carpets_ = NumberBox(this, QStringLiteral("carpetCount"));
  properties_ = Check(this, kPrintPropertiesLabel, QStringLiteral("printPropertiesInGozaresh"));
  knots_ = Check(this, kPrintKnotCountLabel, QStringLiteral("printKnotCount"));
  price_ = Check(this, kPrintPriceLabel, QStringLiteral("printPrice"));
  weight_ = Check(this, kPrintWeightLabel, QStringLiteral("printWeight"));
  cmyk_ = Check(this, kPrintCmykLabel, QStringLiteral("printCmyk"));
  columns_ = NumberBox(this, QStringLiteral("columnCountInGozaresh"));
  form->addRow(U(kCarpetCountLabel), carpets_);
  // The order of this list is the order of the rows on the page.
  for (QCheckBox* box : {properties_, knots_, price_, weight_, cmyk_}) form->addRow(box);
  form->addRow(U(kColumnCountLabel), columns_);
  // Adds a length and a name for each of three skeins, with labels, boxes and model arrays sharing
  // the index. The first pair is named "kalaf1" and "kalaf1Name".
  for (int i = 0; i < 3; ++i) {
    skeinLength_[size_t(i)] = NumberBox(this, QStringLiteral("kalaf%1").arg(i + 1));
    // A name is free text, so it gets a plain box that follows the interface direction and has no
    // width cap.
    skeinName_[size_t(i)] = new QLineEdit(this);
    skeinName_[size_t(i)]->setObjectName(QStringLiteral("kalaf%1Name").arg(i + 1));
    form->addRow(U(kSkeinLengthLabels[i]), skeinLength_[size_t(i)]);
    form->addRow(U(kSkeinNameLabels[i]), skeinName_[size_t(i)]);
  }
}

void DyeingReportSettingsPage::Load(const CarpetSettings& settings) {
  CDlgSettingGozaresh m;
  m.Load(settings);
  carpets_->setText(Q(m.carpetCount));
  properties_->setChecked(m.printProperties);
  knots_->setChecked(m.knotCount);
  price_->setChecked(m.price);
  weight_->setChecked(m.weight);
  cmyk_->setChecked(m.cmyk);
  columns_->setText(Q(m.columnCount));
  for (size_t i = 0; i < 3; ++i) {
    skeinLength_[i]->setText(Q(m.skeinLength[i]));
    skeinName_[i]->setText(Q(m.skeinName[i]));
  }
}

// Lengths and names go back by the same index Load used, so a length stays with its name.
CDlgSettingGozaresh DyeingReportSettingsPage::Model() const {
  CDlgSettingGozaresh m;
  m.carpetCount = carpets_->text().toStdString();
  m.printProperties = properties_->isChecked();
  m.knotCount = knots_->isChecked();
  m.price = price_->isChecked();
  m.weight = weight_->isChecked();
  m.cmyk = cmyk_->isChecked();
  m.columnCount = columns_->text().toStdString();
  for (size_t i = 0; i < 3; ++i) {
    m.skeinLength[i] = skeinLength_[i]->text().toStdString();
    m.skeinName[i] = skeinName_[i]->text().toStdString();
  }
  return m;
}

// --- brief report ---------------------------------------------------------------------------

CustomerReportSettingsPage::CustomerReportSettingsPage(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  properties_ =
      Check(this, kPrintPropertiesLabel, QStringLiteral("printPropertiesInCustomerReport"));
  weight_ = Check(this, kPrintWeightLabel, QStringLiteral("printWeightInCustomerReport"));
  columns_ = NumberBox(this, QStringLiteral("columnCountInCustomerReport"));
  frame_ = new QPlainTextEdit(this);
  frame_->setObjectName(QStringLiteral("kadrInCustomerReport"));
  form->addRow(properties_);
  form->addRow(weight_);
  form->addRow(U(kColumnCountLabel), columns_);
  form->addRow(U(kFrameTextLabel), frame_);
}

void CustomerReportSettingsPage::Load(const CarpetSettings& settings) {
  CDlgSettingCustomerReport m;
  m.Load(settings);
  properties_->setChecked(m.printProperties);
  weight_->setChecked(m.weight);
  columns_->setText(Q(m.columnCount));
  frame_->setPlainText(Shown(m.frameText));
}

CDlgSettingCustomerReport CustomerReportSettingsPage::Model() const {
  CDlgSettingCustomerReport m;
  m.printProperties = properties_->isChecked();
  m.weight = weight_->isChecked();
  m.columnCount = columns_->text().toStdString();
  // Undoes what Shown did in Load, so "a\r\nb" survives the round trip. A text stored with lone LF
  // comes back with CR LF even when the user changed nothing.
  m.frameText = Stored(frame_->toPlainText());
  return m;
}

}  // namespace nilgo
