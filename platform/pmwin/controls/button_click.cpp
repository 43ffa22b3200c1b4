// What a click does. A push or user button posts WM_COMMAND (its id, CMDSRC_PUSHBUTTON)
// to its owner. An auto check box turns its check over; an auto radio button checks itself
// and unchecks the other radio buttons of its group: the run of siblings from the one
// with WS_GROUP to the next with WS_GROUP. The others tell the owner WM_CONTROL BN_CLICKED
// after the check states have changed.
#include "pmwin/controls/button_state.h"
#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

bool StartsGroup(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_GROUP) != 0; }

HWND FirstOfGroup(HWND hwnd) {
  HWND first = hwnd;
  while (!StartsGroup(first)) {
    HWND prev = WinQueryWindow(first, QW_PREV);
    if (prev == NULLHANDLE) break;
    first = prev;
  }
  return first;
}

void UncheckOthersOfGroup(HWND hwnd) {
  HWND sibling = FirstOfGroup(hwnd);
  do {
    bool radio = LONGFROMMR(WinSendMsg(sibling, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_RADIOBUTTON;
    if (sibling != hwnd && radio && SHORT1FROMMR(WinSendMsg(sibling, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
      WinSendMsg(sibling, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
    sibling = WinQueryWindow(sibling, QW_NEXT);
  } while (sibling != NULLHANDLE && !StartsGroup(sibling));
}

void SetCheck(HWND hwnd, USHORT check) {
  if (ButtonState *state = ButtonOf(hwnd)) state->check = check;
  RepaintNow(hwnd);
}

}  // namespace

void SetHilite(HWND hwnd, bool on) {
  ButtonState *state = ButtonOf(hwnd);
  if (state == nullptr || state->hilite == on) return;
  state->hilite = on;
  RepaintNow(hwnd);
}

void ClickButton(HWND hwnd) {
  ButtonState *state = ButtonOf(hwnd);
  if (state == nullptr) return;
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  switch (ButtonKind(WinQueryWindowULong(hwnd, QWL_STYLE))) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
      // Posted: the owner may destroy the button (dismiss its dialog) when it acts on it.
      if (owner != NULLHANDLE) WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
      return;
    case BS_AUTOCHECKBOX:
      SetCheck(hwnd, state->check ? 0 : 1);
      break;
    case BS_AUTO3STATE:
      SetCheck(hwnd, static_cast<USHORT>((state->check + 1) % 3));
      break;
    case BS_AUTORADIOBUTTON:
      UncheckOthersOfGroup(hwnd);
      SetCheck(hwnd, 1);
      break;
  }
  if (owner != NULLHANDLE) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
}

}  // namespace os2win
