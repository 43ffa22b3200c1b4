#include "tests/support/pm_fixture.h"

#include <cstdlib>

namespace pmtest {

bool StartPm(HAB *hab, HMQ *hmq) {
  setenv("ZARVIX_DRIVER", "headless", 1);
  *hab = WinInitialize(0);
  if (*hab == NULLHANDLE) return false;
  *hmq = WinCreateMsgQueue(*hab, 0);
  if (*hmq == NULLHANDLE) {
    WinTerminate(*hab);
    return false;
  }
  os2drv::headless::ResetRecords();
  os2drv::headless::SetAutoAnswer(true);
  os2drv::headless::SetBoxHook(nullptr);
  return true;
}

void StopPm(HAB hab, HMQ hmq) {
  os2drv::headless::SetBoxHook(nullptr);
  if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
  if (hab != NULLHANDLE) WinTerminate(hab);
}

int PumpMessages(HAB hab) {
  int count = 0;
  QMSG qmsg;
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    if (qmsg.msg == WM_QUIT) {
      WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    WinDispatchMsg(hab, &qmsg);
    ++count;
  }
  return count;
}

void ScreenPoint(HWND hwnd, LONG x, LONG y, int *screenX, int *screenY) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  *screenX = p.x;
  *screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y;
}

std::uint32_t WindowPel(HWND hwnd, LONG x, LONG y) {
  int sx, sy;
  ScreenPoint(hwnd, x, y, &sx, &sy);
  return os2drv::headless::ScreenPel(sx, sy);
}

void Click(HWND hwnd, LONG x, LONG y, int button) {
  int sx, sy;
  ScreenPoint(hwnd, x, y, &sx, &sy);
  os2drv::headless::InjectButton(button, true, sx, sy);
  os2drv::headless::InjectButton(button, false, sx, sy);
}

void Drag(HWND hwnd, LONG x, LONG y, int dx, int dy, int button) {
  int sx, sy;
  ScreenPoint(hwnd, x, y, &sx, &sy);
  os2drv::headless::InjectButton(button, true, sx, sy);
  os2drv::headless::InjectMotion(sx + dx / 2, sy + dy / 2);
  os2drv::headless::InjectMotion(sx + dx, sy + dy);
  os2drv::headless::InjectButton(button, false, sx + dx, sy + dy);
}

}  // namespace pmtest
