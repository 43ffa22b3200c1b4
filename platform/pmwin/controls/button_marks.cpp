// PM's check box and radio button: a sunken square or circle, white inside (grey while
// pressed), holding a check mark or a dot, with the text to its right and the focus
// shown as a dotted rectangle around the text. The whole button stands on the dialog
// background.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pmwin/controls/button_paint.h"
#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

constexpr LONG kMarkSize = 12;
constexpr LONG kTextGap = 5;  // from the mark to the text
constexpr ULONG kTextFlags = DT_LEFT | DT_VCENTER | DT_MNEMONIC;

RECTL MarkBox(const RECTL &r) {
  LONG bottom = r.yBottom + (r.yTop - r.yBottom - kMarkSize) / 2;
  return {r.xLeft, bottom, r.xLeft + kMarkSize, bottom + kMarkSize};
}

LONG Inside(const ButtonLook &look) {
  return SystemRgb(look.pressed || look.disabled ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW);
}

LONG MarkColor(const ButtonLook &look) { return look.disabled ? SystemRgb(SYSCLR_DISABLEDTEXT) : look.textColor; }

void Pel(HPS hps, LONG x, LONG y, LONG rgb) { FillRgb(hps, {x, y, x + 1, y + 1}, rgb); }

// The text beside the mark, and the focus around it.
void Label(HPS hps, const ButtonLook &look) {
  RECTL box{look.rect.xLeft + kMarkSize + kTextGap, look.rect.yBottom, look.rect.xRight, look.rect.yTop};
  DrawTextLine(hps, look.text, box, kTextFlags, look.textColor, look.disabled);
  if (!look.focused || look.text[0] == '\0') return;
  RECTL place = TextPlace(hps, look.text, box, kTextFlags);
  FocusRect(hps, {place.xLeft - 2, std::max(place.yBottom - 1, look.rect.yBottom), place.xRight + 2,
                  std::min(place.yTop + 1, look.rect.yTop)},
            look.textColor);
}

// A check mark: a short stroke down to the right and a long one up, two pels thick.
void CheckMark(HPS hps, const RECTL &b, LONG rgb) {
  const POINTL stroke[] = {{b.xLeft + 3, b.yBottom + 6}, {b.xLeft + 5, b.yBottom + 3}, {b.xLeft + 8, b.yBottom + 8}};
  for (LONG thick = 0; thick < 2; ++thick) {
    for (int i = 0; i < 2; ++i) {
      POINTL from{stroke[i].x, stroke[i].y + thick}, to{stroke[i + 1].x, stroke[i + 1].y + thick};
      LONG steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
      for (LONG s = 0; s <= steps; ++s)
        Pel(hps, from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps, rgb);
    }
  }
}

}  // namespace

void PaintCheckBox(HPS hps, const ButtonLook &look) {
  FillRgb(hps, look.rect, look.background);
  RECTL b = MarkBox(look.rect);
  FrameRgb(hps, b, SystemRgb(SYSCLR_BUTTONDARK), SystemRgb(SYSCLR_BUTTONLIGHT));
  RECTL inner{b.xLeft + 1, b.yBottom + 1, b.xRight - 1, b.yTop - 1};
  FrameRgb(hps, inner, SystemRgb(SYSCLR_WINDOWFRAME), SystemRgb(SYSCLR_BUTTONMIDDLE));
  FillRgb(hps, {inner.xLeft + 1, inner.yBottom + 1, inner.xRight - 1, inner.yTop - 1}, Inside(look));
  if (look.check == 1) CheckMark(hps, b, MarkColor(look));
  if (look.check == 2)  // the third state of a 3-state box: a grey square
    FillRgb(hps, {b.xLeft + 4, b.yBottom + 4, b.xRight - 4, b.yTop - 4}, SystemRgb(SYSCLR_BUTTONDARK));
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
      if (d > radius - 1.2) rgb = SystemRgb(upperLeft ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT);
      else if (d > radius - 2.2) rgb = SystemRgb(upperLeft ? SYSCLR_WINDOWFRAME : SYSCLR_BUTTONMIDDLE);
      else if (look.check != 0 && d < 2.6) rgb = MarkColor(look);
      Pel(hps, b.xLeft + x, b.yBottom + y, rgb);
    }
  Label(hps, look);
}

}  // namespace os2win
