#pragma once
// The state of the keyboard's lock keys (Caps Lock, Num Lock, Scroll Lock) for the status bar.
// Qt does not tell it; on an X display the keyboard's indicators do. Elsewhere it is unknown.

namespace nilgo {

struct LockKeys {
  bool caps = false, num = false, scroll = false;
  friend bool operator==(const LockKeys&, const LockKeys&) = default;
};

// False when the state cannot be read here (no X display, a build without X11).
bool QueryLockKeys(LockKeys* keys);

}  // namespace nilgo
