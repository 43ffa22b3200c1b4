// WinDefDlgProc, the default of every dialog procedure, and WinSendDlgItemMsg.
#include "pmwin/dialogs/dialog_keys.h"
#include "pmwin/dialogs/dialog_state.h"
#include "pmwin/window_tree.h"

using namespace os2win;

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = Find(hwndDlg);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);  // the focus goes where the template puts it
    case WM_CLOSE:
      WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case WM_COMMAND:
      // A command the dialog procedure did not take ends the dialog with its id.
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return 0;
    case WM_CHAR:
      if (w->style & WS_DISABLED) return MRFROMLONG(FALSE);  // a disabled dialog takes no keys
      if (HandleDialogKey(hwndDlg, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SHOW:
      if (SHORT1FROMMP(mp1)) ApplyInitialFocus(hwndDlg);
      break;
  }
  // The rest is the frame's: the border, the background, the title bar and its drag.
  w = Find(hwndDlg);
  if (w == nullptr || w->cls == nullptr || w->cls->proc == nullptr) return 0;
  return w->cls->proc(hwndDlg, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (item == NULLHANDLE) return 0;
  return WinSendMsg(item, msg, mp1, mp2);
}
