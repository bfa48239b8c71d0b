#pragma once
// The colour-properties dialog of the selected card rows: counts, yarn weight and length,
// code, name, the colour's components and its yarn kind. The figures come from the core
// model; confirming hands the name and kind back to it, which decides about the undo step.
#include <QDialog>

#include "core/colorcard/yarn_stats.h"

class QComboBox;
class QLineEdit;

namespace nilgo {

class CDlgColorProperties : public QDialog {
  Q_OBJECT
 public:
  CDlgColorProperties(CDemoDoc& doc, const CarpetSettings& settings, QWidget* parent = nullptr);

  QComboBox* KindList() const { return kind_; }
  QLineEdit* NameBox() const { return name_; }
  void accept() override;
  void reject() override;

 private:
  void ShowBoxes();

  CDemoDoc& doc_;
  ColorPropertiesModel model_;
  QComboBox* kind_;
  QLineEdit* name_;
  QList<QLineEdit*> boxes_;
};

}  // namespace nilgo
