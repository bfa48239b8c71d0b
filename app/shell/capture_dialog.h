#pragma once
// The "Capture" dialog of the new-design-from-a-window command: the user picks a whole screen
// or one of the program's own windows, and its pixels become a picture.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>

class QListWidget;
class QScreen;

namespace nilgo {

struct CaptureTarget {
  QString name;
  QPointer<QScreen> screen;
  QPointer<QWidget> window;  // null: the whole screen
};

class CaptureDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CaptureDialog(QWidget* parent = nullptr);
  const QList<CaptureTarget>& Targets() const { return targets_; }
  // The chosen target after OK.
  const CaptureTarget* Chosen() const;

 private:
  QList<CaptureTarget> targets_;
  QListWidget* list_;
};

// The target's pixels, its rectangle clipped to its screen; a null image when nothing of it is
// on the screen. While a whole screen is taken, `hide` (the program's main window) steps aside
// so what lies behind it is captured.
QImage GrabTarget(const CaptureTarget& target, QWidget* hide);

}  // namespace nilgo
