// WC_BUTTON: push buttons, user (owner-drawn) buttons, check boxes and radio buttons. The
// class procedure answers the BM_ messages and the dialog manager's questions; input,
// clicks and painting live beside it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "pmwin/controls/button_state.h"
#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/window_tree.h"

namespace os2win {

// Null when the window is gone, has no control state yet or holds another control's. Callers ask
// again after anything that can run other code, since a state pointer held across it may be stale.
ButtonState *ButtonOf(HWND hwnd) {
  Window *w = Find(hwnd);
  return w != nullptr ? dynamic_cast<ButtonState *>(w->control.get()) : nullptr;
}

// Assigning frees a state attached earlier, so pointers to that one die here.
void AttachButtonState(HWND hwnd) {
  if (Window *w = Find(hwnd)) w->control = std::make_unique<ButtonState>();
}

namespace {

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// Control data, at creation or through WM_SETWINDOWPARAMS, sets the check and hilite states.
bool TakeControlData(ButtonState *state, const void *data, ULONG cb) {
  BTNCDATA cd{};
  if (data == nullptr) return false;
  // The length field is read first, and never more of it than the caller's cb covers. Both that
  // length and cb must then reach hImage, or nothing is taken. Only the fields before hImage are
  // copied, and copying bytewise asks no alignment of data.
  std::memcpy(&cd.cb, data, std::min<ULONG>(cb, sizeof cd.cb));
  if (cd.cb < offsetof(BTNCDATA, hImage) || cb < offsetof(BTNCDATA, hImage)) return false;
  std::memcpy(&cd, data, offsetof(BTNCDATA, hImage));
  state->check = cd.fsCheckState;
  state->hilite = cd.fsHiliteState != 0;
  return true;
}

MRESULT Create(HWND hwnd, MPARAM mp1) {
  AttachButtonState(hwnd);
  ButtonState *state = ButtonOf(hwnd);
  // TRUE from WM_CREATE abandons the window's creation; the 0 below lets it go on.
  if (state == nullptr) return MRFROMLONG(TRUE);
  state->isDefault = (StyleOf(hwnd) & BS_DEFAULT) != 0;
  const void *data = PVOIDFROMMP(mp1);
  if (data != nullptr) {
    // At creation no separate size comes with the data, so its leading USHORT serves as both the
    // stated and the available length.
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
  // The default procedure's call stands left of the ||, so the text is still set when the control
  // data has already made changed true. One repaint then serves both.
  if (params != nullptr && (params->fsStatus & WPM_TEXT))
    changed = LONGFROMMR(WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2)) || changed;
  if (changed) RepaintNow(hwnd);
  return MRFROMLONG(changed);
}

// UncheckOthersOfGroup finds radio buttons by the DLGC_RADIOBUTTON bit returned here; without it a
// click would leave the old choice checked. Only a push button reports being the default.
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

// The focus shows on every kind but the user button, whose picture is its owner's. A
// press that the focus leaves in the middle is no click.
void FocusChange(HWND hwnd, ButtonState *state, bool gained) {
  bool cancel = !gained && (state->spaceDown || state->tracking);
  if (cancel) {
    // The capture is let go only if this button still holds it, and before tracking is cleared,
    // since the test reads it.
    if (state->tracking && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    state->spaceDown = state->tracking = false;
    // Set directly rather than through SetHilite, which would repaint here and again below.
    state->hilite = false;
  }
  if (cancel || ButtonKind(StyleOf(hwnd)) != BS_USERBUTTON) RepaintNow(hwnd);
}

// BM_CLICK: the button is pressed and released as by the user.
void ClickFromMessage(HWND hwnd) {
  if (!WinIsWindowEnabled(hwnd)) return;
  SetHilite(hwnd, true);
  SetHilite(hwnd, false);
  // Painting may have run the owner's code; ClickButton looks the state up itself and does nothing
  // if it has gone.
  ClickButton(hwnd);
}

MRESULT ButtonMessage(HWND hwnd, ButtonState *state, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case BM_CLICK:
      ClickFromMessage(hwnd);
      return 0;
    case BM_QUERYCHECK:
      return MRFROMSHORT(state->check);
    // The value is stored as given, and neither the group's other buttons nor the owner hear of
    // it; that belongs to ClickButton. With check at 2, setting 0 returns 2.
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

MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Taken before the lookup, because Create is what attaches the state. Messages that arrive
  // without one go to the default procedure.
  if (msg == WM_CREATE) return Create(hwnd, mp1);
  ButtonState *state = ButtonOf(hwnd);
  if (state == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintButton(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return ButtonMouse(hwnd, msg, mp1);
    case WM_CHAR: {
      bool handled = false;
      // The result alone can't tell whether the key was used, hence the flag: Space is consumed,
      // while Ctrl+Space leaves handled false and goes on to the default procedure.
      MRESULT result = ButtonKey(hwnd, mp1, mp2, &handled);
      return handled ? result : WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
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

}  // namespace

// A user button's owner may keep a pointer in the window words (index 0).
BOOL RegisterButtonClass(HAB hab) {
  return WinRegisterClass(hab, WC_BUTTON, ButtonProc, CS_PUBLIC, sizeof(PVOID));
}

}  // namespace os2win
