#pragma once
// The coded map's page of the settings sheet over the core's page model, which checks the
// values and stores them; the Sardrood button fills the page without storing it.
#include <QWidget>

#include "core/print/coded_map_settings_page.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace nilgo {

class Prompt;

class CDlgSettingKodbandiPage : public QWidget {
  Q_OBJECT
 public:
  explicit CDlgSettingKodbandiPage(QWidget* parent = nullptr);
  static const char* HelpTopic();

  void Load(const CarpetSettings& settings);
  // Whether the values may be stored; a refusal is told in a message box over parent.
  bool Check(const CarpetSettings& settings, Prompt& prompt) const;
  void Store(CarpetSettings& settings) const;

  // The fields as the page shows them now.
  CDlgSettingKodbandi Model() const;

 private:
  QLineEdit* NumberBox(const char* name);
  void Show(const CDlgSettingKodbandi& model);

  QPlainTextEdit* codingAd_;
  QLineEdit* dasteRaj_;
  QPlainTextEdit* betweenRows_;
  QLineEdit* rajName_;
  QLineEdit* betweenKnots_;
  QLineEdit* betweenKnots2_;
  QCheckBox* properties_;
  QFontComboBox* fontFace_;
  QLabel* usedFace_;
  QLineEdit* fontSize_;
  QLineEdit* downAd_;
  QLineEdit* tabSize_;
  QCheckBox* knotCount_;
  QLineEdit* columns_;
};

}  // namespace nilgo
