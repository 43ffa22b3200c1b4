// WC_BUTTON's procedure: the BM_ messages and the dialog manager's questions, and input.
// Button 1 pressed on a button holds it down while the pointer stays over it, and a
// release over it is a click; Space does the same from the keyboard (down on the key's
// press, the click on its release). A disabled button takes no input.
//
// What a click does: a push or user button posts WM_COMMAND (its id, CMDSRC_PUSHBUTTON)
// to its owner. An auto check box turns its check over; an auto radio button checks itself
// and unchecks the other radio buttons of its group: the run of siblings from the one with
// WS_GROUP to the next with WS_GROUP. The others tell the owner WM_CONTROL BN_CLICKED after
// the check states have changed.
#include "pmwin/controls/button.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/control_state.h"

namespace os2win {

namespace {

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

ButtonState *ButtonOf(HWND hwnd) { return ControlOf<ButtonState>(hwnd); }

// ---- Clicks --------------------------------------------------------------------------

bool StartsGroup(HWND hwnd) { return (StyleOf(hwnd) & WS_GROUP) != 0; }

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

// Sets the hilite state and shows it at once.
void SetHilite(HWND hwnd, bool on) {
  ButtonState *state = ButtonOf(hwnd);
  if (state == nullptr || state->hilite == on) return;
  state->hilite = on;
  RepaintNow(hwnd);
}

// A press of the button ends: the auto check states change, the owner is told.
void ClickButton(HWND hwnd) {
  ButtonState *state = ButtonOf(hwnd);
  if (state == nullptr) return;
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  switch (ButtonKind(StyleOf(hwnd))) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
      // Posted: the owner may destroy the button (dismiss its dialog) when it acts on it.
      if (owner != NULLHANDLE)
        WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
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

// BM_CLICK: the button is pressed and released as by the user.
void ClickFromMessage(HWND hwnd) {
  if (!WinIsWindowEnabled(hwnd)) return;
  SetHilite(hwnd, true);
  SetHilite(hwnd, false);
  ClickButton(hwnd);
}

// ---- Input ---------------------------------------------------------------------------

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

MRESULT Mouse(HWND hwnd, ButtonState *state, ULONG msg, MPARAM mp1) {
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

bool IsSpace(MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  return ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
         ((fs & KC_CHAR) && SHORT1FROMMP(mp2) == ' ');
}

// Space; every other key goes to the default window procedure (and on to the owner).
MRESULT Key(HWND hwnd, ButtonState *state, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (!IsSpace(mp1, mp2) || (fs & (KC_CTRL | KC_ALT)) || !WinIsWindowEnabled(hwnd))
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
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

// The focus shows on every kind but the user button, whose picture is its owner's. A
// press that the focus leaves in the middle is no click.
void FocusChange(HWND hwnd, ButtonState *state, bool gained) {
  bool cancel = !gained && (state->spaceDown || state->tracking);
  if (cancel) {
    if (state->tracking && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    state->spaceDown = state->tracking = false;
    state->hilite = false;
  }
  if (cancel || ButtonKind(StyleOf(hwnd)) != BS_USERBUTTON) RepaintNow(hwnd);
}

// ---- State ---------------------------------------------------------------------------

// Control data, at creation or through WM_SETWINDOWPARAMS, sets the check and hilite states.
bool TakeControlData(ButtonState *state, const void *data, ULONG cb) {
  BTNCDATA cd{};
  if (data == nullptr) return false;
  std::memcpy(&cd.cb, data, std::min<ULONG>(cb, sizeof cd.cb));
  if (cd.cb < offsetof(BTNCDATA, hImage) || cb < offsetof(BTNCDATA, hImage)) return false;
  std::memcpy(&cd, data, offsetof(BTNCDATA, hImage));
  state->check = cd.fsCheckState;
  state->hilite = cd.fsHiliteState != 0;
  return true;
}

MRESULT Create(HWND hwnd, ButtonState *state, MPARAM mp1) {
  state->isDefault = (StyleOf(hwnd) & BS_DEFAULT) != 0;
  const void *data = PVOIDFROMMP(mp1);
  if (data != nullptr) {
    USHORT cb = 0;
    std::memcpy(&cb, data, sizeof cb);
    TakeControlData(state, data, cb);
  }
  return 0;
}

MRESULT SetParams(HWND hwnd, ButtonState *state, MPARAM mp1, MPARAM mp2) {
  const auto *params = static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1));
  bool changed = false;
  if (params != nullptr && (params->fsStatus & WPM_CTLDATA))
    changed = TakeControlData(state, params->pCtlData, params->cbCtlData);
  if (params != nullptr && (params->fsStatus & WPM_TEXT))
    changed = LONGFROMMR(WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2)) || changed;
  if (changed) RepaintNow(hwnd);
  return MRFROMLONG(changed);
}

ULONG DialogCode(HWND hwnd, const ButtonState *state) {
  switch (ButtonKind(StyleOf(hwnd))) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_PUSHBUTTON | (state->isDefault ? DLGC_DEFAULT : 0);
    case BS_USERBUTTON:
      return DLGC_BUTTON | DLGC_USERBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
      return DLGC_BUTTON | DLGC_CHECKBOX;
  }
}

MRESULT ButtonMessage(HWND hwnd, ButtonState *state, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case BM_CLICK:
      ClickFromMessage(hwnd);
      return 0;
    case BM_QUERYCHECK:
      return MRFROMSHORT(state->check);
    case BM_SETCHECK: {
      USHORT old = state->check;
      state->check = SHORT1FROMMP(mp1);
      RepaintNow(hwnd);
      return MRFROMSHORT(old);
    }
    case BM_QUERYHILITE:
      return MRFROMLONG(state->hilite);
    case BM_SETHILITE: {
      bool old = state->hilite;
      state->hilite = SHORT1FROMMP(mp1) != 0;
      RepaintNow(hwnd);
      return MRFROMLONG(old);
    }
    case BM_SETDEFAULT:
      state->isDefault = SHORT1FROMMP(mp1) != 0;
      RepaintNow(hwnd);
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ButtonState *state = ButtonOf(hwnd);
  if (state == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, state, mp1);
    case WM_PAINT:
      PaintButton(hwnd, state);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return Mouse(hwnd, state, msg, mp1);
    case WM_CHAR:
      return Key(hwnd, state, mp1, mp2);
    case WM_SETFOCUS:
      FocusChange(hwnd, state, SHORT1FROMMP(mp2) != 0);
      return 0;
    case WM_ENABLE:
      RepaintNow(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DialogCode(hwnd, state));
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesMnemonic(TextOf(hwnd).c_str(), mp1));
    case WM_SETWINDOWPARAMS:
      return SetParams(hwnd, state, mp1, mp2);
  }
  return ButtonMessage(hwnd, state, msg, mp1, mp2);
}

}  // namespace os2win
