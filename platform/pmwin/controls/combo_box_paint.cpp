// Painting the combination box: the chosen item in a sunken field, and a raised button
// with a down arrow at its right end, pressed while the list is open.
#include <string>

#include "pmgpi/code_page.h"
#include "pmwin/controls/combo_box.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/scroll_bar.h"

namespace os2win {

namespace {

// Draws the closed part of the combination box from the state of its list: the text is asked of
// the list at each paint, and the arrow button follows the open flag. Nothing is cached, so a
// change of selection shows only once the box is repainted.
std::string ChosenText(const ComboBoxState &s) {
  LONG index =
      static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(s.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  if (index < 0) return "";
  char text[512] = {};
  WinSendMsg(s.list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
  return text;
}

}  // namespace

void PaintComboBox(HWND hwnd, const ComboBoxState &s) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  // From here on colours are plain RGB values, as SystemRgb gives them, so this comes before the
  // drawing.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  LONG light = SystemRgb(SYSCLR_BUTTONLIGHT), dark = SystemRgb(SYSCLR_BUTTONDARK),
       frame = SystemRgb(SYSCLR_WINDOWFRAME);
  RECTL button{rect.xRight - kScrollBarWidth, rect.yBottom, rect.xRight, rect.yTop};
  RECTL field{rect.xLeft, rect.yBottom, button.xLeft, rect.yTop};
  DrawRing(hps, field, {dark, light});
  RECTL inside{field.xLeft + 1, field.yBottom + 1, field.xRight - 1, field.yTop - 1};
  DrawRing(hps, inside, {frame, SystemRgb(SYSCLR_BUTTONMIDDLE)});
  RECTL text{inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1};
  FillRgb(hps, text, SystemRgb(SYSCLR_ENTRYFIELD));
  std::string shown = os2gpi::CodePageOfUtf8(ChosenText(s));
  bool enabled = WinIsWindowEnabled(hwnd), focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  // Text wider than the field runs under its border, which is drawn again over it.
  DrawTextLine(hps, shown.c_str(), {text.xLeft + 2, text.yBottom, text.xRight - 1, text.yTop},
               {DT_LEFT | DT_VCENTER, SystemRgb(SYSCLR_WINDOWTEXT), !enabled});
  // Wipes what ran past the text area, and the right border with it, so both rings are drawn
  // again. With field.xRight at 100, text ends at 98 and the wipe covers columns 97 to 99. Text
  // running on further is covered by the button, which is therefore painted later.
  FillRgb(hps, {text.xRight - 1, text.yBottom, field.xRight, text.yTop}, SystemRgb(SYSCLR_ENTRYFIELD));
  DrawRing(hps, field, {dark, light});
  DrawRing(hps, inside, {frame, SystemRgb(SYSCLR_BUTTONMIDDLE)});
  if (focused)
    FocusRect(hps, {text.xLeft, text.yBottom, text.xRight, text.yTop}, SystemRgb(SYSCLR_WINDOWTEXT));
  DrawRing(hps, button, {frame, frame});
  RECTL face{button.xLeft + 1, button.yBottom + 1, button.xRight - 1, button.yTop - 1};
  if (s.open)
    DrawRing(hps, face, {dark, SystemRgb(SYSCLR_BUTTONMIDDLE)});
  else
    DrawRing(hps, face, {light, dark});
  FillRgb(hps, {face.xLeft + 1, face.yBottom + 1, face.xRight - 1, face.yTop - 1},
          SystemRgb(SYSCLR_BUTTONMIDDLE));
  LONG cx = (face.xLeft + face.xRight) / 2, cy = (face.yBottom + face.yTop) / 2;
  LONG ink = enabled ? SystemRgb(SYSCLR_WINDOWTEXT) : dark;
  // Four rows, each one pel lower and two narrower: 7 pels wide at cy + 1, then 5, 3 and 1 at cy -
  // 2. As y grows upwards, the tip points down.
  for (LONG i = 0; i < 4; ++i) FillRgb(hps, {cx - 3 + i, cy + 1 - i, cx + 4 - i, cy + 2 - i}, ink);
  WinEndPaint(hps);
}

}  // namespace os2win
