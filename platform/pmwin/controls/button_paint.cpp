// Painting a button. A user button's picture is its owner's: every paint is WM_CONTROL
// (id, BN_PAINT) with a USERBUTTON record holding the button, a presentation space for it
// and its state. The other kinds draw PM's look themselves, into the button's PS in RGB
// mode.
//
// The push button: a black outline (two pels deep for the default button), a raised bevel
// that turns sunken while the button is pressed, the face in the button colour and the
// text centred on it, moved a pel down and right while pressed, its mnemonic underlined.
// Check boxes and radio buttons: a sunken square or circle, white inside (grey while
// pressed), holding a check mark or a dot, with the text to its right; the whole button
// stands on the dialog background. The focus shows as a dotted rectangle around the text.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "pmwin/controls/button.h"
#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

// What a button's picture depends on.
struct ButtonLook {
  RECTL rect;
  const char *text;
  bool pressed;  // the hilite state
  bool focused;
  bool disabled;
  bool isDefault;
  USHORT check;
  LONG textColor;
  LONG background;
};

constexpr ULONG kPushTextFlags = DT_CENTER | DT_VCENTER | DT_MNEMONIC;
constexpr ULONG kMarkTextFlags = DT_LEFT | DT_VCENTER | DT_MNEMONIC;
constexpr LONG kMarkSize = 12;
constexpr LONG kTextGap = 5;  // from the mark to the text

TextLook TextOfLook(const ButtonLook &look, ULONG flags) { return {flags, look.textColor, look.disabled}; }

// ---- Push buttons --------------------------------------------------------------------

void PaintPushButton(HPS hps, const ButtonLook &look) {
  LONG frame = SystemRgb(SYSCLR_WINDOWFRAME);
  LONG light = SystemRgb(SYSCLR_BUTTONLIGHT), dark = SystemRgb(SYSCLR_BUTTONDARK);
  RECTL r = look.rect;
  DrawRing(hps, r, PlainRing(frame));
  r = Shrink(r, 1);
  if (look.isDefault) {
    DrawRing(hps, r, PlainRing(SystemRgb(SYSCLR_BUTTONDEFAULT)));
    r = Shrink(r, 1);
  }
  if (look.pressed)
    DrawBevel(hps, r, {{{dark, look.background}}, 1});
  else
    DrawBevel(hps, r, {{{light, dark}, {light, dark}}, 2});
  FillRgb(hps, Shrink(r, look.pressed ? 1 : 2), look.background);
  RECTL face = Shrink(r, 2);
  if (look.pressed) face = {face.xLeft + 1, face.yBottom - 1, face.xRight + 1, face.yTop - 1};
  DrawTextLine(hps, look.text, face, TextOfLook(look, kPushTextFlags));
  if (look.focused && look.text[0] != '\0') {
    RECTL place = TextPlace(hps, look.text, face, kPushTextFlags);
    RECTL around{place.xLeft - 2, place.yBottom - 1, place.xRight + 2, place.yTop + 1};
    RECTL inside = Shrink(r, 2);
    around = {std::max(around.xLeft, inside.xLeft), std::max(around.yBottom, inside.yBottom),
              std::min(around.xRight, inside.xRight), std::min(around.yTop, inside.yTop)};
    FocusRect(hps, around, look.textColor);
  }
}

// ---- Check boxes and radio buttons ---------------------------------------------------

RECTL MarkBox(const RECTL &r) {
  LONG bottom = r.yBottom + (r.yTop - r.yBottom - kMarkSize) / 2;
  return {r.xLeft, bottom, r.xLeft + kMarkSize, bottom + kMarkSize};
}

LONG Inside(const ButtonLook &look) {
  return SystemRgb(look.pressed || look.disabled ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW);
}

LONG MarkColor(const ButtonLook &look) {
  return look.disabled ? SystemRgb(SYSCLR_DISABLEDTEXT) : look.textColor;
}

// The text beside the mark, and the focus around it.
void Label(HPS hps, const ButtonLook &look) {
  RECTL box{look.rect.xLeft + kMarkSize + kTextGap, look.rect.yBottom, look.rect.xRight, look.rect.yTop};
  DrawTextLine(hps, look.text, box, TextOfLook(look, kMarkTextFlags));
  if (!look.focused || look.text[0] == '\0') return;
  RECTL place = TextPlace(hps, look.text, box, kMarkTextFlags);
  FocusRect(hps,
            {place.xLeft - 2, std::max(place.yBottom - 1, look.rect.yBottom), place.xRight + 2,
             std::min(place.yTop + 1, look.rect.yTop)},
            look.textColor);
}

// A check mark: a short stroke down to the right and a long one up, two pels thick.
void CheckMark(HPS hps, const RECTL &b, LONG rgb) {
  const POINTL stroke[] = {
      {b.xLeft + 3, b.yBottom + 6}, {b.xLeft + 5, b.yBottom + 3}, {b.xLeft + 8, b.yBottom + 8}};
  for (LONG thick = 0; thick < 2; ++thick) {
    for (int i = 0; i < 2; ++i) {
      POINTL from{stroke[i].x, stroke[i].y + thick}, to{stroke[i + 1].x, stroke[i + 1].y + thick};
      LONG steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
      for (LONG s = 0; s <= steps; ++s)
        PelRgb(hps, from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps, rgb);
    }
  }
}

void PaintCheckBox(HPS hps, const ButtonLook &look) {
  FillRgb(hps, look.rect, look.background);
  RECTL b = MarkBox(look.rect);
  RECTL inside = DrawBevel(hps, b,
                           {{{SystemRgb(SYSCLR_BUTTONDARK), SystemRgb(SYSCLR_BUTTONLIGHT)},
                             {SystemRgb(SYSCLR_WINDOWFRAME), SystemRgb(SYSCLR_BUTTONMIDDLE)}},
                            2});
  FillRgb(hps, inside, Inside(look));
  if (look.check == 1) CheckMark(hps, b, MarkColor(look));
  if (look.check == 2)  // the third state of a 3-state box: a grey square
    FillRgb(hps, Shrink(b, 4), SystemRgb(SYSCLR_BUTTONDARK));
  Label(hps, look);
}

void PaintRadioButton(HPS hps, const ButtonLook &look) {
  FillRgb(hps, look.rect, look.background);
  RECTL b = MarkBox(look.rect);
  const double radius = kMarkSize / 2.0;
  for (LONG y = 0; y < kMarkSize; ++y)
    for (LONG x = 0; x < kMarkSize; ++x) {
      double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > radius) continue;
      bool upperLeft = dy - dx > 0;
      LONG rgb = Inside(look);
      if (d > radius - 1.2)
        rgb = SystemRgb(upperLeft ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT);
      else if (d > radius - 2.2)
        rgb = SystemRgb(upperLeft ? SYSCLR_WINDOWFRAME : SYSCLR_BUTTONMIDDLE);
      else if (look.check != 0 && d < 2.6)
        rgb = MarkColor(look);
      PelRgb(hps, b.xLeft + x, b.yBottom + y, rgb);
    }
  Label(hps, look);
}

// ---- The user button and the picture's inputs ----------------------------------------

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
  look.textColor = ControlColor(hwnd, {PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX,
                                       push ? SYSCLR_BUTTONTEXT : SYSCLR_WINDOWTEXT, true});
  look.background = ControlColor(hwnd, {PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX,
                                        push ? SYSCLR_BUTTONMIDDLE : SYSCLR_DIALOGBACKGROUND, !push});
  return look;
}

}  // namespace

void PaintButton(HWND hwnd, ButtonState *state) {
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
