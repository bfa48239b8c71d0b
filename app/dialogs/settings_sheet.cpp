#include "app/dialogs/settings_sheet.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "app/common/shell_texts.h"
#include "app/dialogs/carpet_page.h"
#include "app/dialogs/coded_map_settings_page.h"
#include "app/dialogs/dimensions_dialog.h"
#include "app/dialogs/map_report_pages.h"
#include "app/dialogs/settings_texts.h"
#include "app/common/message_prompt.h"
#include "core/colorcard/yarn_stats.h"
#include "core/imaging/dimensions_dialog.h"
#include "core/settings/carpet_settings.h"
#include "core/util/button_texts.h"

namespace nilgo {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// One page: its values are copied in when the sheet opens and out when it is confirmed.
class SheetPage : public QWidget {
 public:
  explicit SheetPage(const char* helpTopic) : helpTopic_(helpTopic) {}
  virtual void Load(const CarpetSettings&) {}
  virtual void Store(CarpetSettings&) const {}
  const char* HelpTopic() const { return helpTopic_; }
  // Whether the page's values may be stored; a page that refuses has told the user why.
  // Whether the page's values can be taken; a refusal says why through prompt.
  virtual bool Check(const CarpetSettings&, Prompt&) const { return true; }

 private:
  const char* helpTopic_;
};

// Texts are held with CR LF line breaks; the edit box works with LF.
QString ShownText(const std::u16string& text) {
  return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
std::u16string StoredText(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdU16String();
}

class AudioPlanPage : public SheetPage {
 public:
  AudioPlanPage() : SheetPage(kAudioPlanHelpTopic) {
    auto* form = new QFormLayout(this);
    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName("audioPlanComment");
    companyKey_ = new QLineEdit(this);
    companyKey_->setObjectName("companyKey");
    form->addRow(U(kAudioPlanCommentLabel), comment_);
    form->addRow(U(kCompanyKeyLabel), companyKey_);
  }
  void Load(const CarpetSettings& s) override {
    comment_->setPlainText(ShownText(s.m_strAudioPlanComment));
    companyKey_->setText(QString::fromStdU16String(s.m_CompanyKey));
  }
  void Store(CarpetSettings& s) const override {
    s.m_strAudioPlanComment = StoredText(comment_->toPlainText());
    s.m_CompanyKey = companyKey_->text().toStdU16String();
  }

 private:
  QPlainTextEdit* comment_;
  QLineEdit* companyKey_;
};

class GeneralPage : public SheetPage {
 public:
  GeneralPage() : SheetPage(kGeneralSettingsTopic) {
    auto* form = new QFormLayout(this);
    quality_ = new QSpinBox(this);
    quality_->setObjectName("jpegQuality");
    quality_->setRange(0, 100);
    quality_->setLayoutDirection(Qt::LeftToRight);
    period_ = new QComboBox(this);
    period_->setObjectName("autosavePeriod");
    for (const char* text : kAutosavePeriodTexts) period_->addItem(U(text));
    form->addRow(U(kJpegQualityLabel), quality_);
    form->addRow(U(kAutosavePeriodLabel), period_);
  }
  void Load(const CarpetSettings& s) override {
    quality_->setValue(int(std::lround(s.m_optJpegQuality)));
    period_->setCurrentIndex(
        s.m_AutosavePeriod >= 0 && s.m_AutosavePeriod < period_->count() ? s.m_AutosavePeriod : 0);
  }
  void Store(CarpetSettings& s) const override {
    s.m_optJpegQuality = quality_->value();
    s.m_AutosavePeriod = period_->currentIndex();
  }

 private:
  QSpinBox* quality_;
  QComboBox* period_;
};

// The coded map's page: its fields live in their own widget.
class CodedMapSheetPage : public SheetPage {
 public:
  CodedMapSheetPage() : SheetPage(CDlgSettingKodbandiPage::HelpTopic()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fields_ = new CDlgSettingKodbandiPage(this);
    layout->addWidget(fields_);
  }
  void Load(const CarpetSettings& s) override { fields_->Load(s); }
  bool Check(const CarpetSettings& s, Prompt& prompt) const override {
    return fields_->Check(s, prompt);
  }
  void Store(CarpetSettings& s) const override { fields_->Store(s); }

 private:
  CDlgSettingKodbandiPage* fields_;
};

// The carpet and yarn page: its fields live in their own widget, whose model refuses a largest
// lot weight of 0 or less before anything is stored.
class CarpetSheetPage : public SheetPage {
 public:
  CarpetSheetPage() : SheetPage(kCarpetPageHelpTopic) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fields_ = new CarpetPage(this);
    layout->addWidget(fields_);
  }
  void Load(const CarpetSettings& s) override { fields_->Load(s); }
  bool Check(const CarpetSettings& s, Prompt& prompt) const override {
    CarpetSettings trial = s;
    return fields_->Store(trial, prompt);
  }
  void Store(CarpetSettings& s) const override {
    SilentPrompt quiet;  // Check has already said why, had anything been refused
    fields_->Store(s, quiet);
  }

 private:
  CarpetPage* fields_;
};

// A page whose fields live in their own widget over a core model: the model checks the values
// when the sheet is confirmed and stores them after every page has agreed.
template <typename Fields>
class ModelSheetPage : public SheetPage {
 public:
  ModelSheetPage(const char* helpTopic, Fields* fields) : SheetPage(helpTopic), fields_(fields) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fields_->setParent(this);
    layout->addWidget(fields_);
  }
  void Load(const CarpetSettings& s) override { fields_->Load(s); }
  bool Check(const CarpetSettings& s, Prompt& prompt) const override {
    CarpetSettings trial = s;
    return fields_->Model().Apply(trial, prompt);
  }
  void Store(CarpetSettings& s) const override {
    SilentPrompt quiet;  // Check has already said why, had anything been refused
    fields_->Model().Apply(s, quiet);
  }

 private:
  Fields* fields_;
};

}  // namespace

bool ShowSettingsSheet(DialogRunner& dialogs, QWidget* parent, CarpetSettings& settings, int page) {
  QDialog sheet(parent);
  MessagePrompt prompt(dialogs, &sheet);
  sheet.setWindowTitle(U(kSettingsMenu));
  auto* layout = new QVBoxLayout(&sheet);
  auto* tabs = new QTabWidget(&sheet);
  tabs->setObjectName("pages");
  // All eight page titles stay in sight; the sheet widens to hold them.
  tabs->setUsesScrollButtons(false);
  layout->addWidget(tabs);

  std::vector<SheetPage*> pages;
  for (int i = 0; i < kSettingsPageCount; ++i) {
    SheetPage* p = nullptr;
    if (i == kSettingsPageAudioPlan)
      p = new AudioPlanPage;
    else if (i == kSettingsPageCodedMap)
      p = new CodedMapSheetPage;
    else if (i == kSettingsPageCarpet)
      p = new CarpetSheetPage;
    else if (i == kSettingsPageGeneral)
      p = new GeneralPage;
    else if (i == kSettingsPageCheckeredMap)
      p = new ModelSheetPage(CDlgSettingShatranji::kHelpTopic, new CheckeredSettingsPage(dialogs));
    else if (i == kSettingsPagePalette)
      p = new ModelSheetPage(CDlgSettingPalette::kHelpTopic, new PaletteSettingsPage);
    else if (i == kSettingsPageDyeingReport)
      p = new ModelSheetPage(CDlgSettingGozaresh::kHelpTopic, new DyeingReportSettingsPage);
    else
      p = new ModelSheetPage(CDlgSettingCustomerReport::kHelpTopic, new CustomerReportSettingsPage);
    p->Load(settings);
    tabs->addTab(p, U(kSettingsPageTitles[i]));
    pages.push_back(p);
  }
  tabs->setCurrentIndex(page >= 0 && page < kSettingsPageCount ? page : 0);

  auto* buttons = new QDialogButtonBox(&sheet);
  buttons->addButton(U(kDimensionsOkText), QDialogButtonBox::AcceptRole);
  buttons->addButton(U(kCancelButtonText), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  // A page that refuses its values keeps the sheet open on that page.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, [&] {
    for (const SheetPage* p : pages) {
      if (p->Check(settings, prompt)) continue;
      tabs->setCurrentWidget(const_cast<SheetPage*>(p));
      return;
    }
    sheet.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
  auto* f1 = new QShortcut(QKeySequence::HelpContents, &sheet);
  QObject::connect(f1, &QShortcut::activated, &sheet, [tabs, &pages, &dialogs] {
    if (const char* topic = pages[tabs->currentIndex()]->HelpTopic())
      dialogs.Help(QString::fromUtf8(topic));
  });

  if (sheet.exec() != QDialog::Accepted) return false;
  for (const SheetPage* p : pages) p->Store(settings);
  return true;
}

void ResetSettingsToDefaults(DialogRunner& dialogs, QWidget* parent, CarpetSettings& settings) {
  settings.ResetToDefaults();
  dialogs.Message(parent, QString::fromUtf8(kSettingsResetMessage.data(),
                                            qsizetype(kSettingsResetMessage.size())));
}

}  // namespace nilgo
