#pragma once
// The main window's status bar: eight panes in a fixed order. 0 the message pane (tool hints
// and the knot read-out), 1 the colour swatch, 2 the time of the last load or save (or the
// progress of a long operation), 3 the file type, 4 the image size, then CAP, NUM and SCRL.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QStatusBar;

namespace nilgo {

class CDemoDoc;
struct KnotReadout;

class StatusPanes : public QObject {
  Q_OBJECT
 public:
  enum Pane { kMessage = 0, kSwatch, kTime, kFileType, kImageSize, kCaps, kNum, kScroll, kCount };

  explicit StatusPanes(QStatusBar* bar);

  void SetText(int pane, const QString& text);
  QString Text(int pane) const;
  void PaintSwatch(uint32_t color);  // colour value, R in the low byte
  bool SwatchPainted() const { return swatchPainted_; }
  uint32_t SwatchColor() const { return swatchColor_; }

  void ShowReadout(const KnotReadout& readout);
  // "(WxHxB)", the first three letters of the file type's label and "Time (s): %.3f".
  void ShowDesignStatus(const CDemoDoc& doc, double seconds);
  void ShowProgress(int percent);
  // The lock keys' panes: a key that is on shows its name, one that is off shows it greyed.
  void ShowLockKeys(bool caps, bool num, bool scroll);

 private:
  QStatusBar* bar_;
  std::array<QLabel*, kCount> panes_{};
  bool swatchPainted_ = false;
  uint32_t swatchColor_ = 0;
};

}  // namespace nilgo
