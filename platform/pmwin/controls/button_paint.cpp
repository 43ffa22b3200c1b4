// Painting a button. A user button's picture is its owner's: every paint is WM_CONTROL
// (id, BN_PAINT) with a USERBUTTON record holding the button, a presentation space for it
// and its state. The other kinds draw PM's look themselves.
#include "pmwin/controls/button_paint.h"

#include <string>

#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

ULONG UserState(HWND hwnd, const ButtonState *state) {
  ULONG fs = 0;
  if (state->hilite) fs |= BDS_HILITED;
  if (!WinIsWindowEnabled(hwnd)) fs |= BDS_DISABLED;
  if (state->isDefault) fs |= BDS_DEFAULT;
  return fs;
}

void PaintUserButton(HWND hwnd, ButtonState *state) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  USERBUTTON ub{hwnd, hps, UserState(hwnd, state), state->paintedState};
  state->paintedState = ub.fsState;
  USHORT id = static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER); owner != NULLHANDLE)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, BN_PAINT), MPFROMP(&ub));
  WinEndPaint(hps);
}

ButtonLook LookOf(HWND hwnd, const ButtonState *state, ULONG kind, const std::string &text) {
  ButtonLook look{};
  WinQueryWindowRect(hwnd, &look.rect);
  look.text = text.c_str();
  look.pressed = state->hilite;
  look.focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  look.disabled = !WinIsWindowEnabled(hwnd);
  look.isDefault = state->isDefault;
  look.check = state->check;
  bool push = kind == BS_PUSHBUTTON;
  look.textColor = ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX,
                                push ? SYSCLR_BUTTONTEXT : SYSCLR_WINDOWTEXT, true);
  look.background = ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX,
                                 push ? SYSCLR_BUTTONMIDDLE : SYSCLR_DIALOGBACKGROUND, !push);
  return look;
}

}  // namespace

void PaintButton(HWND hwnd) {
  ButtonState *state = ButtonOf(hwnd);
  ULONG kind = ButtonKind(WinQueryWindowULong(hwnd, QWL_STYLE));
  if (kind == BS_USERBUTTON) {
    PaintUserButton(hwnd, state);
    return;
  }
  std::string text = TextOf(hwnd);
  ButtonLook look = LookOf(hwnd, state, kind, text);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  switch (kind) {
    case BS_PUSHBUTTON:
      PaintPushButton(hps, look);
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      PaintRadioButton(hps, look);
      break;
    default:
      PaintCheckBox(hps, look);
      break;
  }
  WinEndPaint(hps);
}

}  // namespace os2win
