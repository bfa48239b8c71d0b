/*
 * Offers the screens and the program's visible, titled windows, then turns the picked one into an
 * image. The target list and the list widget are filled in the same order, so a row number indexes
 * its target directly. Grabbing is separate from the dialog and reads screen pixels in both cases,
 * which is why windows are raised or hidden first.
 */
#include "app/shell/capture_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "app/common/shell_texts.h"

namespace nilgo {

CaptureDialog::CaptureDialog(QWidget* parent) : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle(QString::fromUtf8(kCaptureDialogTitle));
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (int i = 0; i < screens.size(); ++i) {
    const QSize size = screens[i]->size();
    targets_.append(
        {QStringLiteral("Screen %1 (%2x%3)").arg(i + 1).arg(size.width()).arg(size.height()),
         screens[i], nullptr});
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window == this || window->windowTitle().isEmpty()) continue;
    targets_.append({window->windowTitle(), window->screen(), window});
  }
  for (const CaptureTarget& target : targets_) list_->addItem(target.name);
  list_->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  resize(380, 260);
}

// The pointer leads into the dialog's own list, so it must not outlive the dialog; null means no
// row is current.
const CaptureTarget* CaptureDialog::Chosen() const {
  const int row = list_->currentRow();
  return row >= 0 && row < targets_.size() ? &targets_[row] : nullptr;
}

QImage GrabTarget(const CaptureTarget& target, QWidget* hide) {
  // The guarded pointer becomes null if the screen was disconnected after the choice.
  if (!target.screen) return {};
  const QRect screenArea = target.screen->geometry();
  if (target.window) {
    const QRect area = target.window->frameGeometry().intersected(screenArea);
    if (area.isEmpty()) return {};
    // Whatever covers the window would be captured with it, so it is brought forward first.
    target.window->raise();
    QApplication::processEvents();
    // Offsets are relative to the screen: on one starting at x 1920, a window at x 2000 is grabbed
    // from x 80.
    return target.screen
        ->grabWindow(0, area.x() - screenArea.x(), area.y() - screenArea.y(), area.width(),
                     area.height())
        .toImage();
  }
  // Remembered so that a window already hidden is not shown at the end.
  const bool wasVisible = hide && hide->isVisible();
  if (wasVisible) {
    hide->hide();
    // Give the window system time to uncover what lay behind the window.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 400) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
  }
  QImage picture = target.screen->grabWindow(0).toImage();
  if (wasVisible) hide->show();
  return picture;
}

}  // namespace nilgo
