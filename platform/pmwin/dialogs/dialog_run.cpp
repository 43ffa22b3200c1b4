// Running a dialog: WinProcessDlg's modal loop, WinDismissDlg that ends it, and WinDlgBox
// that does load, run and destroy in one.
#include "pmwin/dialogs/dialog_create.h"
#include "pmwin/dialogs/dialog_state.h"
#include "pmwin/message_loop.h"
#include "pmwin/window_tree.h"

namespace os2win {

std::shared_ptr<DialogState> DialogOf(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr) return nullptr;
  if (!w->dialogState) w->dialogState = std::make_shared<DialogState>();
  return w->dialogState;
}

void EnableOwner(DialogState &dialog) {
  HWND owner = dialog.disabledOwner;
  dialog.disabledOwner = NULLHANDLE;
  if (Find(owner) != nullptr) WinEnableWindow(owner, TRUE);
}

void ApplyInitialFocus(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr || !w->dialogState || !IsShowing(w)) return;
  std::shared_ptr<DialogState> dialog = w->dialogState;
  HWND focus = dialog->initialFocus;
  dialog->initialFocus = NULLHANDLE;
  if (Find(focus) != nullptr) WinSetFocus(HWND_DESKTOP, focus);
}

ULONG RunDialog(HWND hwndDlg, const std::function<void()> &shown) {
  Session *s = MainSession();
  std::shared_ptr<DialogState> dialog = DialogOf(hwndDlg);
  if (s == nullptr || dialog == nullptr) return DID_ERROR;
  // Modal for its owner: a dialog owned by the desktop leaves every window usable.
  HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
  if (owner != NULLHANDLE && WinIsWindowEnabled(owner)) {
    WinEnableWindow(owner, FALSE);
    dialog->disabledOwner = owner;
  }
  if (!dialog->dismissed) {
    WinShowWindow(hwndDlg, TRUE);
    ApplyInitialFocus(hwndDlg);
  }
  if (shown) shown();
  // Every window's messages are dispatched meanwhile; WM_QUIT ends the loop and is
  // posted again, so that an enclosing loop ends too.
  RunModalLoop([&] { return dialog->dismissed || Find(hwndDlg) == nullptr; }, true);
  EnableOwner(*dialog);
  ULONG result = dialog->dismissed ? dialog->result : DID_ERROR;
  // Run again, the dialog starts undismissed.
  dialog->dismissed = false;
  dialog->result = DID_ERROR;
  return result;
}

}  // namespace os2win

using namespace os2win;

ULONG WinProcessDlg(HWND hwndDlg) { return RunDialog(hwndDlg, nullptr); }

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  std::shared_ptr<DialogState> dialog = DialogOf(hwndDlg);
  if (dialog == nullptr) return FALSE;
  dialog->dismissed = true;
  dialog->result = usResult;
  // The owner first, so that the hidden dialog can hand the activation back to it.
  EnableOwner(*dialog);
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (dialog == NULLHANDLE) return DID_ERROR;
  ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}
