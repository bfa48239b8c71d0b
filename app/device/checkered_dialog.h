#pragma once
// The checkered-rows dialog: the output file and the knots written on one line.
#include <QDialog>

class QLineEdit;

namespace nilgo {

class CDlgCheckered : public QDialog {
  Q_OBJECT
 public:
  CDlgCheckered(const QString& path, int perLine, QWidget* parent = nullptr);
  QString Path() const;
  QString PerLine() const;

 private:
  QLineEdit* path_;
  QLineEdit* perLine_;
};

}  // namespace nilgo
