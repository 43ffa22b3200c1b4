// The state record a control's class procedure made for its window, by its type.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

template <class State>
State *StateOf(HWND hwnd) {
  Window *w = Find(hwnd);
  return w != nullptr ? dynamic_cast<State *>(w->control.get()) : nullptr;
}

template <class State>
State *AttachState(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr) return nullptr;
  w->control = std::make_unique<State>();
  return static_cast<State *>(w->control.get());
}

// The control's owner is told: WM_CONTROL (id, code) with mp2.
inline void Notify(HWND hwnd, USHORT code, MPARAM mp2) {
  USHORT id = static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER); owner != NULLHANDLE)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
}

}  // namespace os2win
