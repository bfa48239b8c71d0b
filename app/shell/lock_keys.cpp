/*
 * Reads the three lock indicators through the X keyboard extension; without an X display or X11
 * support it reports failure and leaves the caller's values untouched.
 */
#include "app/shell/lock_keys.h"

#include <QGuiApplication>

#ifdef NILGO_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace nilgo {

bool QueryLockKeys(LockKeys* keys) {
#ifdef NILGO_HAVE_X11
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  // The indicators by name: their numbers differ from one keyboard map to another.
  auto lit = [display](const char* name) {
    Bool on = False;
    // True means look up only: a name the server does not know gives None and counts as unlit.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
  };
  keys->caps = lit("Caps Lock");
  keys->num = lit("Num Lock");
  keys->scroll = lit("Scroll Lock");
  return true;
#else
  (void)keys;
  return false;
#endif
}

}  // namespace nilgo
