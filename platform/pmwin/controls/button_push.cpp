// PM's push button: a black outline (two pels deep for the default button), a raised
// bevel that turns sunken while the button is pressed, the face in the button colour and
// the text centred on it, moved a pel down and right while pressed, its mnemonic
// underlined. The focus shows as a dotted rectangle around the text.
#include <algorithm>

#include "pmwin/controls/button_paint.h"
#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

RECTL Shrink(const RECTL &r, LONG by) { return {r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

constexpr ULONG kTextFlags = DT_CENTER | DT_VCENTER | DT_MNEMONIC;

}  // namespace

void PaintPushButton(HPS hps, const ButtonLook &look) {
  LONG frame = SystemRgb(SYSCLR_WINDOWFRAME);
  LONG light = SystemRgb(SYSCLR_BUTTONLIGHT), dark = SystemRgb(SYSCLR_BUTTONDARK);
  RECTL r = look.rect;
  FrameRgb(hps, r, frame, frame);
  r = Shrink(r, 1);
  if (look.isDefault) {
    LONG ring = SystemRgb(SYSCLR_BUTTONDEFAULT);
    FrameRgb(hps, r, ring, ring);
    r = Shrink(r, 1);
  }
  if (look.pressed) {
    FrameRgb(hps, r, dark, look.background);
    FillRgb(hps, Shrink(r, 1), look.background);
  } else {
    FrameRgb(hps, r, light, dark);
    FrameRgb(hps, Shrink(r, 1), light, dark);
    FillRgb(hps, Shrink(r, 2), look.background);
  }
  RECTL face = Shrink(r, 2);
  if (look.pressed) face = {face.xLeft + 1, face.yBottom - 1, face.xRight + 1, face.yTop - 1};
  DrawTextLine(hps, look.text, face, kTextFlags, look.textColor, look.disabled);
  if (look.focused && look.text[0] != '\0') {
    RECTL place = TextPlace(hps, look.text, face, kTextFlags);
    RECTL around{place.xLeft - 2, place.yBottom - 1, place.xRight + 2, place.yTop + 1};
    RECTL inside = Shrink(r, 2);
    around = {std::max(around.xLeft, inside.xLeft), std::max(around.yBottom, inside.yBottom),
              std::min(around.xRight, inside.xRight), std::min(around.yTop, inside.yTop)};
    FocusRect(hps, around, look.textColor);
  }
}

}  // namespace os2win
