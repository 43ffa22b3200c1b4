// SS_GROUPBOX: an etched frame (a dark line with a light one beside it) whose top line
// runs through the middle of the text, which sits near its left end. Nothing is painted
// inside, so the controls it groups and the dialog's background show through.
#include <string>

#include "pmwin/controls/control_look.h"
#include "pmwin/controls/static_paint.h"

namespace os2win {

namespace {

constexpr LONG kTextIndent = 6;  // from the frame's left edge to the text
constexpr LONG kTextGap = 2;     // frame left out on each side of the text

// A one-pel outline of r with the stretch [gapFrom, gapTo) of its top line left out.
void Outline(HPS hps, const RECTL &r, LONG gapFrom, LONG gapTo, LONG rgb) {
  FillRgb(hps, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgb);
  FillRgb(hps, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, rgb);
  FillRgb(hps, {r.xRight - 1, r.yBottom, r.xRight, r.yTop}, rgb);
  if (gapTo <= gapFrom) {
    FillRgb(hps, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, rgb);
    return;
  }
  FillRgb(hps, {r.xLeft, r.yTop - 1, gapFrom, r.yTop}, rgb);
  FillRgb(hps, {gapTo, r.yTop - 1, r.xRight, r.yTop}, rgb);
}

}  // namespace

void PaintGroupBox(HWND hwnd, HPS hps, const RECTL &rect) {
  std::string text = TextOf(hwnd);
  RECTL textBox{rect.xLeft + kTextIndent, rect.yBottom, rect.xRight - kTextIndent, rect.yTop};
  RECTL place = TextPlace(hps, text.c_str(), textBox, DT_LEFT | DT_TOP | DT_MNEMONIC);
  LONG textHeight = place.yTop - place.yBottom;
  // The frame's top line lies at the middle of the text's height.
  LONG frameTop = text.empty() ? rect.yTop : rect.yTop - textHeight / 2;
  LONG gapFrom = place.xLeft - kTextGap, gapTo = text.empty() ? gapFrom : place.xRight + kTextGap;
  Outline(hps, {rect.xLeft + 1, rect.yBottom, rect.xRight, frameTop - 1}, gapFrom, gapTo,
          SystemRgb(SYSCLR_BUTTONLIGHT));
  Outline(hps, {rect.xLeft, rect.yBottom + 1, rect.xRight - 1, frameTop}, gapFrom, gapTo,
          SystemRgb(SYSCLR_BUTTONDARK));
  if (text.empty()) return;
  LONG fore = ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT, true);
  DrawTextLine(hps, text.c_str(), textBox, DT_LEFT | DT_TOP | DT_MNEMONIC, fore, !WinIsWindowEnabled(hwnd));
}

}  // namespace os2win
