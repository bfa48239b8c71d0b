/*
 * Shows the coded-map settings in widgets and turns the widgets back into the dialog model that
 * knows the rules. Show and Model are the two halves of that exchange, and Load, Check, Store and
 * the preset button are all built on them. The page's owner is expected to call Check before
 * Store, because Store discards whatever the model would say. Texts of several lines change their
 * line breaks on the way in and out.
 */
#include "app/dialogs/coded_map_settings_page.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/common/message_prompt.h"
#include "core/model/carpet_words.h"
#include "core/print/print_texts.h"
#include "qtprint/print_fonts.h"

namespace nilgo {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Multi-line texts are held with CR LF line breaks; the edit box works with LF.
QString Lines(const std::string& text) {
  // "a\r\nb" becomes "a\nb", so no stray carriage return ends up in the edit box.
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
std::string Stored(const QString& text) {
  QString lines = text;
  // Existing CR LF pairs are reduced to LF first. Without this step the next replacement would
  // turn "\r\n" into "\r\r\n"; with it, mixed breaks also come out as CR LF throughout.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

}  // namespace

CDlgSettingKodbandiPage::CDlgSettingKodbandiPage(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  codingAd_ = new QPlainTextEdit(this);
  codingAd_->setObjectName("codingAd");
  dasteRaj_ = NumberBox("dasteRaj");
  betweenRows_ = new QPlainTextEdit(this);
  betweenRows_->setObjectName("codingBetweenRowsAd");
  rajName_ = new QLineEdit(this);
  betweenKnots_ = new QLineEdit(this);
  betweenKnots2_ = new QLineEdit(this);
  properties_ = new QCheckBox(this);
  fontFace_ = new QFontComboBox(this);
  fontFace_->setObjectName("fontFace");
  fontSize_ = NumberBox("fontSize");
  downAd_ = new QLineEdit(this);
  tabSize_ = NumberBox("tabSize");
  knotCount_ = new QCheckBox(this);
  columns_ = NumberBox("columnCount");
  auto* preset = new QPushButton(U(kSardroodButtonText), this);
  preset->setObjectName("sardroodPreset");
  // The preset is applied on top of what is typed now, so values it does not touch survive. Only
  // the widgets change; the settings follow when Store is called.
  QObject::connect(preset, &QPushButton::clicked, this, [this] {
    CDlgSettingKodbandi model = Model();
    model.ApplySardroodPreset();
    Show(model);
  });
  auto* font = new QHBoxLayout;
  font->addWidget(fontFace_, 1);
  font->addWidget(fontSize_);
  // The face the pages really print in: a face this machine lacks is replaced.
  usedFace_ = new QLabel(this);
  usedFace_->setObjectName("usedFace");
  // Follows the edit text and not just the chosen list entry, so a face typed by hand is resolved
  // too.
  QObject::connect(fontFace_, &QFontComboBox::editTextChanged, this, [this](const QString& face) {
    usedFace_->setText(U(kUsedFaceFormat).arg(ResolvedPrintFace(face)));
  });
  codingAd_->setMaximumHeight(60);
  betweenRows_->setMaximumHeight(60);
  form->addRow(U(kCodingAdLabel), codingAd_);
  form->addRow(U(kDasteRajLabel), dasteRaj_);
  form->addRow(U(kCodingBetweenRowsAdLabel), betweenRows_);
  form->addRow(U(kRowWord), rajName_);
  form->addRow(U(kBetweenKnotsLabel), betweenKnots_);
  form->addRow(U(kBetweenKnots2Label), betweenKnots2_);
  form->addRow(U(kPrintPropertiesLabel), properties_);
  form->addRow(U(kFontLabel), font);
  form->addRow(QString(), usedFace_);
  form->addRow(U(kCodingDownAdLabel), downAd_);
  form->addRow(U(kTabSizeLabel), tabSize_);
  form->addRow(U(kKnotCountForColorLabel), knotCount_);
  form->addRow(U(kColumnCountLabel), columns_);
  form->addRow(QString(), preset);
}

const char* CDlgSettingKodbandiPage::HelpTopic() { return kCodedMapSettingsHelpTopic; }

// Goes through a model, so the boxes show the values in the form the model gives them.
void CDlgSettingKodbandiPage::Load(const CarpetSettings& s) {
  CDlgSettingKodbandi model;
  model.Load(s);
  Show(model);
}

// Apply both checks and writes, so it is run on a copy: s stays unchanged whether or not the
// values pass, and any refusal reaches the user through prompt.
bool CDlgSettingKodbandiPage::Check(const CarpetSettings& s, Prompt& prompt) const {
  CarpetSettings trial = s;
  return Model().Apply(trial, prompt);
}

// Apply's result is not looked at and its messages go to a silent prompt. A refusal here would
// pass unnoticed, which is why Check has to come first, with no edits in between.
void CDlgSettingKodbandiPage::Store(CarpetSettings& s) const {
  SilentPrompt checked;  // Check has passed
  Model().Apply(s, checked);
}

// A plain line edit without a validator, so any text can be typed; what counts as a number is
// decided in Model and Apply. The object name lets the box be found from outside the page.
QLineEdit* CDlgSettingKodbandiPage::NumberBox(const char* name) {
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::LeftToRight);
  box->setMaximumWidth(90);
  return box;
}

void CDlgSettingKodbandiPage::Show(const CDlgSettingKodbandi& m) {
  codingAd_->setPlainText(Lines(m.codingAd));
  dasteRaj_->setText(QString::number(m.dasteRaj));
  betweenRows_->setPlainText(Lines(m.codingBetweenRowsAd));
  rajName_->setText(QString::fromStdString(m.rajName));
  betweenKnots_->setText(QString::fromStdString(m.betweenKnots));
  betweenKnots2_->setText(QString::fromStdString(m.betweenKnots2));
  properties_->setChecked(m.printProperties);
  fontFace_->setCurrentFont(QFont(QString::fromStdString(m.fontFace)));
  // The combo box can select only a face it lists. Setting the edit text as well keeps the stored
  // name visible when this machine lacks the face, and Model then reads that same name back.
  fontFace_->setEditText(QString::fromStdString(m.fontFace));
  // editTextChanged stays quiet when the text is the same as before, so the label is also set here
  // and is right after each Show.
  usedFace_->setText(U(kUsedFaceFormat).arg(ResolvedPrintFace(fontFace_->currentText())));
  fontSize_->setText(QString::fromStdString(m.fontSize));
  downAd_->setText(QString::fromStdString(m.codingDownAd));
  tabSize_->setText(QString::number(m.tabSize));
  knotCount_->setChecked(m.knotCountForColor);
  columns_->setText(QString::fromStdString(m.columnCount));
}
// Reads every widget afresh into a new model, without checking ranges. It must cover the same
// fields as Show, since a field missing here would fall back to the model's default on Store.
CDlgSettingKodbandi CDlgSettingKodbandiPage::Model() const {
  CDlgSettingKodbandi m;
  m.codingAd = Stored(codingAd_->toPlainText());
  // dasteRaj and tabSize are integers in the model and are converted here, while the font size and
  // column count stay text for the model to judge.
  m.dasteRaj = LeadingInteger(dasteRaj_->text().toStdString());
  m.codingBetweenRowsAd = Stored(betweenRows_->toPlainText());
  m.rajName = rajName_->text().toStdString();
  m.betweenKnots = betweenKnots_->text().toStdString();
  m.betweenKnots2 = betweenKnots2_->text().toStdString();
  m.printProperties = properties_->isChecked();
  // The text of the box and not its current font, so a face that is not installed is kept by name.
  m.fontFace = fontFace_->currentText().toStdString();
  m.fontSize = fontSize_->text().toStdString();
  m.codingDownAd = downAd_->text().toStdString();
  m.tabSize = LeadingInteger(tabSize_->text().toStdString());
  m.knotCountForColor = knotCount_->isChecked();
  m.columnCount = columns_->text().toStdString();
  return m;
}

}  // namespace nilgo
