// The steps of the start-up between the message queue and the modal loop, and of the
// teardown between the loop and the queue, each in its fixed order.
#include "shell/startup.h"

#include <cstring>

#include "display/panel.h"
#include "display/surface.h"
#include "engine/jobs.h"
#include "engine/write_series.h"
#include "shell/main_window.h"
#include "shell/more_options.h"
#include "shell/settings.h"

#define SWITCH_TITLE "Zarvix"

static VOID CreatePanel(VOID) {
  WinRegisterClass(hab, PANEL_CLASS, TextWindowProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
  hwndPanel = WinCreateWindow(hwndMain, PANEL_CLASS, NULL, 0, 0, 0, 1, 1, hwndMain, HWND_TOP,
                              ID_PANEL, NULL, NULL);
  // Inside the group box: 3 pels of it left free on three sides and 12 at the top.
  SWP group;
  WinQueryWindowPos(WinWindowFromID(hwndMain, ID_PANEL_GROUP), &group);
  WinSetWindowPos(hwndPanel, NULLHANDLE, group.x + 3, group.y + 3, group.cx - 6, group.cy - 15,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

// Where the window last closed, unchanged; the first time, the centre of the screen.
static VOID PlaceMainWindow(VOID) {
  if (LoadAppSettings()) {
    WinSetWindowPos(hwndMain, NULLHANDLE, AppSettings.windowX, AppSettings.windowY,
                    AppSettings.windowCx, AppSettings.windowCy, SWP_MOVE | SWP_ACTIVATE);
    return;
  }
  LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RECTL rect;
  WinQueryWindowRect(hwndMain, &rect);
  WinSetWindowPos(hwndMain, HWND_TOP, (screenWidth - rect.xRight) / 2, (screenHeight - rect.yTop) / 2,
                  0, 0, SWP_MOVE | SWP_ACTIVATE);
}

static VOID AddSwitchEntry(VOID) {
  SWCNTRL entry;
  std::memset(&entry, 0, sizeof entry);
  entry.hwnd = hwndMain;
  entry.hwndIcon = NULLHANDLE;
  entry.hprog = NULLHANDLE;
  entry.idProcess = 0;
  entry.idSession = 0;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  std::strcpy(entry.szSwtitle, SWITCH_TITLE);
  entry.bProgType = PROG_PM;
  WinCreateSwitchEntry(hab, &entry);
}

VOID OpenMainWindow(VOID) {
  hwndMain = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainDlgProc, NULLHANDLE, ID_MAIN_DIALOG, NULL);
  CreateDisplaySurface();
  CreatePanel();
  PlaceMainWindow();
  LoadMoreOptions();
  AddSwitchEntry();
  WinShowWindow(hwndMain, TRUE);
}

VOID CloseMainWindow(VOID) {
  EndDisketteWaits();  // none may post to the window any more
  WinDestroyWindow(hwndPanel);
  GpiDestroyPS(hpsMem);
  DevCloseDC(hdcMem);
  GpiDeleteBitmap(hbmMem);
  WinDestroyWindow(hwndMain);
}
