#pragma once
// The text tool's dialog: the text with its font, colours, alignment, smoothing and the
// rounded background. It edits a copy of the record; the caller takes Record() on "تایید".
#include <QDialog>
#include <optional>

#include "core/imaging/text_record.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace nilgo {

class CDlgText : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgText(const TextRecord& record, QWidget* parent = nullptr);

  // The edited copy.
  const TextRecord& Record() const { return record_; }

  // The font and colour dialogs end here, so tests can choose without them.
  void TakeFont(const QFont& font);
  void TakeBackgroundColor(const QColor& color);

  // Parts of the dialog, for tests.
  QPlainTextEdit* TextBox() const { return textBox_; }
  QPushButton* FontButton() const { return fontButton_; }
  QCheckBox* BackgroundBox() const { return backgroundBox_; }
  QPushButton* BackgroundColorButton() const { return colorButton_; }
  QSlider* OpacitySlider() const { return opacitySlider_; }
  QLabel* OpacityValue() const { return opacityValue_; }
  QSlider* RoundingSlider() const { return roundingSlider_; }
  QLabel* RoundingValue() const { return roundingValue_; }
  // The button of alignment 0 (left), 1 (centre) or 2 (right).
  QRadioButton* AlignmentButton(int alignment) const;
  QCheckBox* SmoothingBox() const { return smoothingBox_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 private:
  void BuildLayout();
  void ShowTextLook();
  void EnableBackground(bool on);
  void KeepTextInField();
  void Confirm();

  TextRecord record_;
  QPlainTextEdit* textBox_;
  QPushButton* fontButton_;
  QCheckBox* backgroundBox_;
  QPushButton* colorButton_;
  QSlider* opacitySlider_;
  QLabel* opacityValue_;
  QSlider* roundingSlider_;
  QLabel* roundingValue_;
  QButtonGroup* alignment_;
  QCheckBox* smoothingBox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

// Modal. The confirmed record, or nothing when the user cancels.
std::optional<TextRecord> RunTextDialog(QWidget* parent, const TextRecord& initial);

}  // namespace nilgo
