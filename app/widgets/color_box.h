#pragma once
// The active colour box: a swatch of the active drawing colour with its red, green and blue
// and its hue, saturation and value, each editable. Clicking the swatch opens the colour
// chooser. The box shows a colour and reports the user's choices; the shell keeps the colour.
#include <QWidget>
#include <array>
#include <cstdint>

class QSpinBox;
class QToolButton;

namespace nilgo {

class ColorBox : public QWidget {
  Q_OBJECT
 public:
  explicit ColorBox(QWidget* parent = nullptr);
  // Colour value, R in the low byte. Showing a colour emits nothing.
  void ShowColor(uint32_t color);
  uint32_t Color() const { return color_; }
  QSpinBox* Field(int i) const { return fields_[i]; }  // R, G, B, H, S, V

 signals:
  void ColorChosen(uint32_t color);

 private:
  void FromRgbFields();
  void FromHsvFields();
  void ChooseWithDialog();
  void Choose(uint32_t color);
  void Fill();

  uint32_t color_ = 0xFFFFFFu;
  QToolButton* swatch_;
  std::array<QSpinBox*, 6> fields_{};
  bool filling_ = false;
};

}  // namespace nilgo
