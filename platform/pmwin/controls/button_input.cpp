// A button's input: button 1 pressed on it holds it down while the pointer stays over it,
// and a release over it is a click; Space does the same from the keyboard (down on the
// key's press, the click on its release). A disabled button takes no input.
#include "pmwin/controls/button_state.h"

namespace os2win {

namespace {

bool Inside(HWND hwnd, MPARAM where) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  auto x = static_cast<SHORT>(SHORT1FROMMP(where)), y = static_cast<SHORT>(SHORT2FROMMP(where));
  return x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
}

MRESULT Press(HWND hwnd, ButtonState *state) {
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (ButtonOf(hwnd) != state) return MRFROMLONG(TRUE);  // the focus change destroyed it
  state->tracking = true;
  WinSetCapture(HWND_DESKTOP, hwnd);
  SetHilite(hwnd, true);
  return MRFROMLONG(TRUE);
}

MRESULT Release(HWND hwnd, ButtonState *state, MPARAM where) {
  if (!state->tracking) return MRFROMLONG(TRUE);
  state->tracking = false;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  bool click = Inside(hwnd, where);
  if (state->hilite) SetHilite(hwnd, false);
  if (click && ButtonOf(hwnd) == state) ClickButton(hwnd);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT ButtonMouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  ButtonState *state = ButtonOf(hwnd);
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return Press(hwnd, state);
    case WM_BUTTON1UP:
      return Release(hwnd, state, mp1);
    case WM_MOUSEMOVE:
      // Held down, the button looks pressed only while the pointer is over it.
      if (state->tracking && Inside(hwnd, mp1) != state->hilite) SetHilite(hwnd, !state->hilite);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, MPVOID);
}

MRESULT ButtonKey(HWND hwnd, MPARAM mp1, MPARAM mp2, bool *handled) {
  ButtonState *state = ButtonOf(hwnd);
  USHORT fs = SHORT1FROMMP(mp1);
  bool space = ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
               ((fs & KC_CHAR) && SHORT1FROMMP(mp2) == ' ');
  *handled = false;
  if (!space || (fs & (KC_CTRL | KC_ALT)) || !WinIsWindowEnabled(hwnd)) return 0;
  *handled = true;
  if (!(fs & KC_KEYUP)) {
    if (state->spaceDown || state->tracking) return MRFROMLONG(TRUE);  // a repeat of the key
    state->spaceDown = true;
    SetHilite(hwnd, true);
    return MRFROMLONG(TRUE);
  }
  if (!state->spaceDown) return MRFROMLONG(TRUE);
  state->spaceDown = false;
  SetHilite(hwnd, false);
  if (ButtonOf(hwnd) == state) ClickButton(hwnd);
  return MRFROMLONG(TRUE);
}

}  // namespace os2win
