// The Options dialog: shows the stored check states, and its Ok stores them back into
// AppSettings (in memory; the profile is written when the main window closes).
#include "shell/options_dialog.h"

#include "engine/jobs.h"
#include "shell/settings.h"

// Carries the check states between AppSettings and the dialog's buttons. WM_INITDLG centres the
// window and copies the fields into the buttons; from then on the buttons alone hold the user's
// changes, until Ok reads them back and dismisses the dialog. Leaving it any other way stores
// nothing.
static VOID CentreDialog(HWND hwnd) {
  LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  // The window rectangle starts at 0,0, so xRight and yTop are its width and height: 400 pels on a
  // screen of 1024 go at x = 312. The size arguments are 0 because without SWP_SIZE they are
  // ignored.
  WinSetWindowPos(hwnd, HWND_TOP, (screenWidth - rect.xRight) / 2, (screenHeight - rect.yTop) / 2, 0, 0,
                  SWP_MOVE | SWP_ACTIVATE);
}

// Every button is set from its own field, so a group whose fields are all 0 opens with no button
// checked.
static VOID ShowCheckStates(HWND hwnd) {
  WinSendDlgItemMsg(hwnd, ID_FORMAT_ALWAYS, BM_SETCHECK, MPFROMLONG(AppSettings.formatAlways), 0);
  WinSendDlgItemMsg(hwnd, ID_FORMAT_WHEN_NEEDED, BM_SETCHECK, MPFROMLONG(AppSettings.formatWhenNeeded), 0);
  WinSendDlgItemMsg(hwnd, ID_FORMAT_NEVER, BM_SETCHECK, MPFROMLONG(AppSettings.formatNever), 0);
  WinSendDlgItemMsg(hwnd, ID_VERIFY, BM_SETCHECK, MPFROMLONG(AppSettings.verify), 0);
  WinSendDlgItemMsg(hwnd, ID_PRIORITY_IDLE, BM_SETCHECK, MPFROMLONG(AppSettings.priorityIdle), 0);
  WinSendDlgItemMsg(hwnd, ID_PRIORITY_REGULAR, BM_SETCHECK, MPFROMLONG(AppSettings.priorityRegular), 0);
  WinSendDlgItemMsg(hwnd, ID_PRIORITY_TIME_CRITICAL, BM_SETCHECK,
                    MPFROMLONG(AppSettings.priorityTimeCritical), 0);
}

static LONG QueryCheck(HWND hwnd, ULONG id) {
  return (LONG)LONGFROMMR(WinSendMsg(WinWindowFromID(hwnd, id), BM_QUERYCHECK, 0, 0));
}

static VOID StoreCheckStates(HWND hwnd) {
  AppSettings.priorityIdle = QueryCheck(hwnd, ID_PRIORITY_IDLE);
  AppSettings.priorityRegular = QueryCheck(hwnd, ID_PRIORITY_REGULAR);
  AppSettings.priorityTimeCritical = QueryCheck(hwnd, ID_PRIORITY_TIME_CRITICAL);
  AppSettings.formatAlways = QueryCheck(hwnd, ID_FORMAT_ALWAYS);
  AppSettings.formatWhenNeeded = QueryCheck(hwnd, ID_FORMAT_WHEN_NEEDED);
  AppSettings.formatNever = QueryCheck(hwnd, ID_FORMAT_NEVER);
  // A running write reads the verify option at every track.
  WriteShared(AppSettings.verify, QueryCheck(hwnd, ID_VERIFY));
}

MRESULT EXPENTRY OptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      CentreDialog(hwnd);
      ShowCheckStates(hwnd);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == ID_OPTIONS_OK) {
        StoreCheckStates(hwnd);
        return MRFROMLONG(WinDismissDlg(hwnd, TRUE));
      }
      // Returning here keeps other commands from WinDefDlgProc, which would dismiss the dialog on
      // them.
      return MRFROMSHORT(SHORT1FROMMP(mp1));
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
