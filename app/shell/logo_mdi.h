#pragma once
// The area behind the design windows: the program's logo background with the version caption
// at the bottom right corner. Two presses of the left button on it within a second ask for a
// design to open.
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>

namespace nilgo {

class CLogoMdi : public QMdiArea {
  Q_OBJECT
 public:
  explicit CLogoMdi(QWidget* parent = nullptr);
  // The picture tiled over the background (a null image leaves the desktop colour) and the
  // logo drawn in its middle.
  void SetBackgroundPicture(const QImage& picture);
  void SetLogo(const QImage& logo);
  QString Caption() const;

 signals:
  void OpenRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The second press of a double-click arrives as a double-click; it counts as a press.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  QImage logo_;
  QElapsedTimer lastPress_;
};

}  // namespace nilgo
