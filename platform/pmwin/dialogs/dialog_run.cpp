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

void ApplyInitialFocus(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr || !w->dialogState || !IsShowing(w)) return;
  std::shared_ptr<DialogState> dialog = w->dialogState;
  HWND focus = dialog->initialFocus;
  dialog->initialFocus = NULLHANDLE;
  if (Find(focus) != nullptr) WinSetFocus(HWND_DESKTOP, focus);
}

}  // namespace os2win

using namespace os2win;

namespace {

// A dialog that ends while it is the active window hands the activation on, as a hidden
// window must: to its owner, else to the front window of the others. That window's frame
// gives the focus back to the control that had it.
void HandOnActivation(Session *s, Window *dialog) {
  if (s->active != dialog->hwnd) return;
  Window *next = TopLevelOf(Find(dialog->owner));
  if (next == nullptr || !IsShowing(next) || (next->style & WS_DISABLED)) {
    next = nullptr;
    for (Window *top : s->desktop.children)
      if (top != dialog && IsShowing(top) && !(top->style & WS_DISABLED)) {
        next = top;
        break;
      }
  }
  if (next != nullptr) Activate(next);
}

}  // namespace

namespace os2win {

ULONG RunDialog(HWND hwndDlg, const std::function<void()> &shown) {
  Session *s = MainSession();
  std::shared_ptr<DialogState> dialog = DialogOf(hwndDlg);
  if (s == nullptr || dialog == nullptr) return DID_ERROR;
  // Modal for its owner: a dialog owned by the desktop leaves every window usable.
  HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
  bool disabledOwner = owner != NULLHANDLE && WinIsWindowEnabled(owner);
  if (disabledOwner) WinEnableWindow(owner, FALSE);
  if (!dialog->dismissed) {
    WinShowWindow(hwndDlg, TRUE);
    ApplyInitialFocus(hwndDlg);
  }
  if (shown) shown();
  // Every window's messages are dispatched meanwhile; WM_QUIT ends the loop and is
  // posted again, so that an enclosing loop ends too.
  RunModalLoop([&] { return dialog->dismissed || Find(hwndDlg) == nullptr; }, true);
  if (disabledOwner && Find(owner) != nullptr) WinEnableWindow(owner, TRUE);
  ULONG result = dialog->dismissed ? dialog->result : DID_ERROR;
  if (Window *w = Find(hwndDlg); w != nullptr && dialog->dismissed) HandOnActivation(s, w);
  // Run again, the dialog starts undismissed.
  dialog->dismissed = false;
  dialog->result = DID_ERROR;
  return result;
}

}  // namespace os2win

ULONG WinProcessDlg(HWND hwndDlg) { return RunDialog(hwndDlg, nullptr); }

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  std::shared_ptr<DialogState> dialog = DialogOf(hwndDlg);
  if (dialog == nullptr) return FALSE;
  dialog->dismissed = true;
  dialog->result = usResult;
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
