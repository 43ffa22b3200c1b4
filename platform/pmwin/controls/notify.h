// What a control tells its owner: WM_CONTROL with its id and a notification code.
#pragma once

#include "os2.h"

namespace os2win {

inline void Notify(HWND hwnd, USHORT code, MPARAM mp2) {
  USHORT id = static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER); owner != NULLHANDLE)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
}

}  // namespace os2win
