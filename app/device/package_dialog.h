#pragma once
// "ثبت فایل صوتی": where the audio-plan package goes, with the design's name and size beside it.
#include <QDialog>

class QLineEdit;
class QLabel;

namespace nilgo {

class DialogRunner;

class CDlgSaveSecure : public QDialog {
  Q_OBJECT
 public:
  // help answers the dialog's F1 (may be null).
  CDlgSaveSecure(const QString& folder, const QString& information, DialogRunner* help,
                 QWidget* parent = nullptr);
  QString Folder() const;
  QLineEdit* FolderField() const { return folder_; }
  QLabel* InformationLabel() const { return information_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ChangeFolder();

  QLineEdit* folder_;
  QLabel* information_;
  DialogRunner* help_;
};

}  // namespace nilgo
