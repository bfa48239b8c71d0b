/*
 * Accepting F1's ShortcutOverride makes Qt deliver it as a key press instead of triggering a
 * shortcut.
 */
#include "app/common/dialog_runner.h"

#include <QKeyEvent>

namespace nilgo {

bool ClaimHelpKey(QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride ||
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
    return false;
  event->accept();
  return true;
}

}  // namespace nilgo
