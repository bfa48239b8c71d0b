#pragma once
// "انتخاب محدوده": the rows from and to which the selection reaches across the whole design.
#include <QDialog>

class QLineEdit;

namespace nilgo {

class CDlgSelectRows : public QDialog {
  Q_OBJECT
 public:
  CDlgSelectRows(int designHeight, QWidget* parent = nullptr);
  QLineEdit* FromField() const { return from_; }
  QLineEdit* ToField() const { return to_; }
  // The two fields read as numbers and truncated; anything is taken, as the user typed it.
  int From() const;
  int To() const;

 private:
  QLineEdit* from_;
  QLineEdit* to_;
};


}  // namespace nilgo
