#pragma once
// The settings pages of the checkered map ("نقشه شطرنجی"), the colour card ("پالت رنگرزی"), the
// palette report ("گزارش رنگرزی") and the brief report ("گزارش مختصر"), each over its model in
// the core, which checks the values and stores them.
#include <QWidget>
#include <array>

#include "core/print/map_report_settings_pages.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nilgo {

class DialogRunner;

class CheckeredSettingsPage : public QWidget {
 public:
  // The colour buttons ask for their colours through dialogs.
  CheckeredSettingsPage(DialogRunner& dialogs, QWidget* parent = nullptr);
  void Load(const CarpetSettings& settings);
  CDlgSettingShatranji Model() const;

 private:
  void ShowColor(int grade);
  DialogRunner& dialogs_;
  QCheckBox* numbers_;
  QCheckBox* colors_;
  std::array<QPushButton*, 3> colorButtons_{};
  std::array<QLineEdit*, 3> thickness_{};
  std::array<uint32_t, 3> lineColor_{};
  QCheckBox* fitToPaper_;
};

class PaletteSettingsPage : public QWidget {
 public:
  explicit PaletteSettingsPage(QWidget* parent = nullptr);
  void Load(const CarpetSettings& settings);
  CDlgSettingPalette Model() const;

 private:
  QLineEdit* boxWidth_;
  QCheckBox* standard_;
  QCheckBox* properties_;
};

class DyeingReportSettingsPage : public QWidget {
 public:
  explicit DyeingReportSettingsPage(QWidget* parent = nullptr);
  void Load(const CarpetSettings& settings);
  CDlgSettingGozaresh Model() const;

 private:
  QLineEdit* carpets_;
  QCheckBox* properties_;
  QCheckBox* knots_;
  QCheckBox* price_;
  QCheckBox* weight_;
  QCheckBox* cmyk_;
  QLineEdit* columns_;
  std::array<QLineEdit*, 3> skeinLength_{};
  std::array<QLineEdit*, 3> skeinName_{};
};

class CustomerReportSettingsPage : public QWidget {
 public:
  explicit CustomerReportSettingsPage(QWidget* parent = nullptr);
  void Load(const CarpetSettings& settings);
  CDlgSettingCustomerReport Model() const;

 private:
  QCheckBox* properties_;
  QCheckBox* weight_;
  QLineEdit* columns_;
  QPlainTextEdit* frame_;
};

}  // namespace nilgo
