/*
 * Delivers events as Qt does, but turns a std::bad_alloc thrown during one into a message and a
 * false result.
 */
#include "app/shell/nilgo_application.h"

#include <new>

#include "app/common/shell_texts.h"
#include "core/util/prompt.h"

namespace nilgo {

bool NilgoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    if (messages) messages->Message(kOutOfMemoryMessage);
    // Other exception types are not caught here and pass on to the caller.
    return false;
  }
}

}  // namespace nilgo
