#include "pmwin/dialogs/dialog_keys.h"

#include "pmwin/dialogs/dialog_items.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

// Whether the item can take the focus now: enabled, and it and every parent shown.
bool ShownAndEnabled(HWND item) { return WinIsWindowVisible(item) && WinIsWindowEnabled(item); }

void SendCommand(HWND dialog, ULONG id) {
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

void Click(HWND item) { WinSendMsg(item, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }

bool IsAutoRadioButton(HWND item) {
  Window *w = Find(item);
  return w != nullptr && w->cls != nullptr && w->cls->name == WC_BUTTON &&
         (w->style & 0x0F) == BS_AUTORADIOBUTTON;
}

HWND FocusItem(HWND dialog) { return ItemHolding(dialog, WinQueryFocus(HWND_DESKTOP)); }

bool MoveTab(HWND dialog, bool backward) {
  HWND to = NextTabItem(dialog, FocusItem(dialog), backward);
  if (to == NULLHANDLE) return true;
  // Into a group of radio buttons: onto the one that is checked.
  if (DialogCode(to) & DLGC_RADIOBUTTON)
    if (HWND checked = CheckedRadioOfGroup(dialog, to); checked != NULLHANDLE && ShownAndEnabled(checked))
      to = checked;
  WinSetFocus(HWND_DESKTOP, to);
  return true;
}

bool MoveInGroup(HWND dialog, bool backward) {
  HWND from = FocusItem(dialog);
  if (from == NULLHANDLE) return false;
  HWND to = NextGroupItem(dialog, from, backward);
  if (to == NULLHANDLE || to == from) return true;
  WinSetFocus(HWND_DESKTOP, to);
  // An automatic radio button reached by an arrow is chosen, as a click would choose it.
  if (IsAutoRadioButton(to) && !LONGFROMMR(WinSendMsg(to, BM_QUERYCHECK, MPVOID, MPVOID))) Click(to);
  return true;
}

bool PressDefault(HWND dialog) {
  for (HWND item : DialogItems(dialog)) {
    if (!(DialogCode(item) & DLGC_DEFAULT)) continue;
    // A disabled default button means the dialog cannot be confirmed now.
    if (ShownAndEnabled(item)) SendCommand(dialog, WinQueryWindowULong(item, QWS_ID));
    return true;
  }
  SendCommand(dialog, DID_OK);
  return true;
}

// The control after a static text that claimed a mnemonic: the one it labels.
HWND ItemAfter(HWND dialog, HWND item) {
  std::vector<HWND> items = DialogItems(dialog);
  bool seen = false;
  for (HWND candidate : items) {
    if (seen && ShownAndEnabled(candidate) && !(DialogCode(candidate) & DLGC_STATIC)) return candidate;
    if (candidate == item) seen = true;
  }
  return NULLHANDLE;
}

bool PressMnemonic(HWND dialog, USHORT ch) {
  for (HWND item : DialogItems(dialog)) {
    if (!ShownAndEnabled(item) || !LONGFROMMR(WinSendMsg(item, WM_MATCHMNEMONIC, MPFROMSHORT(ch), MPVOID)))
      continue;
    ULONG code = DialogCode(item);
    if (code & DLGC_STATIC) {
      if (HWND next = ItemAfter(dialog, item)) WinSetFocus(HWND_DESKTOP, next);
    } else if (code & DLGC_BUTTON) {
      // A push button is pressed where it is; a check box or radio button takes the focus.
      if (!(code & (DLGC_PUSHBUTTON | DLGC_USERBUTTON))) WinSetFocus(HWND_DESKTOP, item);
      Click(item);
    } else {
      WinSetFocus(HWND_DESKTOP, item);
    }
    return true;
  }
  return false;
}

}  // namespace

bool HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fs & KC_KEYUP) return false;
  // A key held down since before (perhaps since a dialog before this one, whose release
  // never came) presses nothing: only a press made here answers a dialog.
  bool pressedHere = !(fs & KC_PREVDOWN);
  if ((fs & KC_VIRTUALKEY) && !(fs & (KC_CTRL | KC_ALT))) {
    switch (vk) {
      case VK_TAB:
        return MoveTab(dialog, (fs & KC_SHIFT) != 0);
      case VK_LEFT:
      case VK_UP:
        return MoveInGroup(dialog, true);
      case VK_RIGHT:
      case VK_DOWN:
        return MoveInGroup(dialog, false);
      case VK_NEWLINE:
      case VK_ENTER:
        return pressedHere && PressDefault(dialog);
      case VK_ESC:
        if (pressedHere) SendCommand(dialog, DID_CANCEL);
        return true;
    }
  }
  if ((fs & KC_VIRTUALKEY) && vk == VK_SPACE) return false;  // the focused button's own key
  // A character, or Alt with a key, may be a control's mnemonic.
  if (ch > ' ' && !(fs & KC_CTRL) && (fs & (KC_CHAR | KC_ALT)))
    return pressedHere && PressMnemonic(dialog, ch);
  return false;
}

}  // namespace os2win
