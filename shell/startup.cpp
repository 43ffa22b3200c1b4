// The steps of the start-up between the message queue and the modal loop, and of the
// teardown between the loop and the queue, each in its fixed order.
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/panel.h"
#include "display/surface.h"
#include "engine/jobs.h"
#include "engine/write_series.h"
#include "shell/drive_drop.h"
#include "shell/main_window.h"
#include "shell/more_options.h"
#include "shell/settings.h"

#define SWITCH_TITLE "Zarvix"

static VOID CreatePanel(VOID) {
  WinRegisterClass(hab, PANEL_CLASS, TextWindowProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
  hwndPanel =
      WinCreateWindow(hwndMain, PANEL_CLASS, NULL, 0, 0, 0, 1, 1, hwndMain, HWND_TOP, ID_PANEL, NULL, NULL);
  // Inside the group box: 3 pels of it left free on three sides and 12 at the top.
  SWP group;
  WinQueryWindowPos(WinWindowFromID(hwndMain, ID_PANEL_GROUP), &group);
  WinSetWindowPos(hwndPanel, NULLHANDLE, group.x + 3, group.y + 3, group.cx - 6, group.cy - 15,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

// Where along one side of the screen a window of `size` goes that was stored at `at`: the
// stored place while the window fits there, else the nearest place where it does (the
// middle when it is larger than the screen). The stored place is in pels of the display
// scale it was closed at, which may not be today's.
static LONG PlaceOnScreen(LONG at, LONG size, LONG screen) {
  if (size > screen) return (screen - size) / 2;
  if (at < 0) return 0;
  if (at + size > screen) return screen - size;
  return at;
}

// Where the window last closed, unchanged while it is wholly on the screen there, moved
// the least distance that brings it back otherwise; the first time, the centre.
static VOID PlaceMainWindow(VOID) {
  LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RECTL rect;
  WinQueryWindowRect(hwndMain, &rect);
  if (LoadAppSettings()) {
    WinSetWindowPos(hwndMain, NULLHANDLE, PlaceOnScreen(AppSettings.windowX, rect.xRight, screenWidth),
                    PlaceOnScreen(AppSettings.windowY, rect.yTop, screenHeight), AppSettings.windowCx,
                    AppSettings.windowCy, SWP_MOVE | SWP_ACTIVATE);
    return;
  }
  WinSetWindowPos(hwndMain, HWND_TOP, (screenWidth - rect.xRight) / 2, (screenHeight - rect.yTop) / 2, 0, 0,
                  SWP_MOVE | SWP_ACTIVATE);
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
  AcceptDropsOnChildren(hwndMain);
  PlaceMainWindow();
  LoadMoreOptions();
  AddSwitchEntry();
  WinShowWindow(hwndMain, TRUE);
}

VOID CloseMainWindow(PCSZ cause) {
  EndDisketteWaits();  // none may post to the window any more
  if (StopRunningJobs(cause) == 0 && cause != NULL) {
    CHAR line[96];
    int length = std::snprintf(line, sizeof line, "zarvix: %s\n", cause);
    if (length > 0) DosPutMessage(2, (ULONG)std::min(length, (int)sizeof line - 1), line);
  }
  WinDestroyWindow(hwndPanel);
  GpiDestroyPS(hpsMem);
  DevCloseDC(hdcMem);
  GpiDeleteBitmap(hbmMem);
  WinDestroyWindow(hwndMain);
}
