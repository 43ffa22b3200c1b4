// WinFillRect and WinDrawText: filling and one line of text in a rectangle, drawn through
// the presentation space's colour table and current font; DT_WORDBREAK breaks the line
// as line_break.h does.
#include <algorithm>
#include <cstring>
#include <string>

#include "pmgpi/window_ps.h"
#include "pmwin/line_break.h"
#include "pmwin/window_tree.h"

namespace {

struct Run {
  std::string text;
  LONG mnemonic = -1;  // index in text of the character after a '~', or -1
};

// DT_MNEMONIC: a '~' is not drawn and underlines the character after it.
Run PrepareRun(PCCH text, LONG count, ULONG fl) {
  Run run;
  for (LONG i = 0; i < count; ++i) {
    if ((fl & DT_MNEMONIC) && text[i] == '~' && run.mnemonic < 0 && i + 1 < count) {
      run.mnemonic = static_cast<LONG>(run.text.size());
      continue;
    }
    run.text += text[i];
  }
  return run;
}

}  // namespace

BOOL WinFillRect(HPS hps, const RECTL *prcl, LONG lColor) {
  if (prcl == nullptr) return FALSE;
  return os2gpi::FillRectColor(hps, *prcl, lColor);
}

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
  if (prcl == nullptr || (lpchText == nullptr && cchText != 0)) return 0;
  if (cchText < 0) cchText = static_cast<LONG>(std::strlen(lpchText));
  Run run = PrepareRun(lpchText, cchText, flCmd);
  const RECTL box = *prcl;
  LONG count = static_cast<LONG>(run.text.size());
  // Positions are worked out wide and held at a LONG's ends, so a rectangle of any size
  // places its text without overflow.
  using os2win::SaturateLong;
  // DT_WORDBREAK draws the first line of the text's, and says how far it reached.
  if (flCmd & DT_WORDBREAK) {
    os2win::TextWidthFn width = [hps](std::string_view part) {
      return os2gpi::TextWidth(hps, part.data(), static_cast<LONG>(part.size()));
    };
    count = static_cast<LONG>(
        os2win::BreakLine(run.text, SaturateLong(0LL + box.xRight - box.xLeft), width).length);
  }

  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  LONG width = os2gpi::TextWidth(hps, run.text.data(), count);
  LONG height = fm.lMaxAscender + fm.lMaxDescender;
  long long x = box.xLeft;
  if (flCmd & DT_CENTER)
    x = box.xLeft + (0LL + box.xRight - box.xLeft - width) / 2;
  else if (flCmd & DT_RIGHT)
    x = 0LL + box.xRight - width;
  long long bottom = 0LL + box.yTop - height;  // DT_TOP
  if (flCmd & DT_VCENTER)
    bottom = box.yBottom + (0LL + box.yTop - box.yBottom - height) / 2;
  else if (flCmd & DT_BOTTOM)
    bottom = box.yBottom;
  POINTL baseline{SaturateLong(x), SaturateLong(bottom + fm.lMaxDescender)};

  if (flCmd & DT_QUERYEXTENT) {
    *prcl = {SaturateLong(x), SaturateLong(bottom), SaturateLong(x + width), SaturateLong(bottom + height)};
    return count;
  }
  ULONG fore = 0, back = 0;
  if (!os2gpi::ColorToRgb(hps, clrFore, &fore)) return 0;
  // The background shows only where DT_ERASERECT asks for it; otherwise the text is drawn
  // over what is there, so a shadow drawn first stays visible around it.
  if ((flCmd & DT_ERASERECT) && os2gpi::ColorToRgb(hps, clrBack, &back)) os2gpi::FillRectRgb(hps, box, back);
  if (flCmd & DT_HALFTONE) os2gpi::ColorToRgb(hps, SYSCLR_DISABLEDTEXT, &fore);
  LONG end = os2gpi::DrawStringRgb(hps, baseline, run.text.data(), count, fore);
  if (end < 0) return 0;
  if (run.mnemonic >= 0 && run.mnemonic < count) {
    LONG from = SaturateLong(x + os2gpi::TextWidth(hps, run.text.data(), run.mnemonic));
    LONG to = SaturateLong(x + os2gpi::TextWidth(hps, run.text.data(), run.mnemonic + 1) - 1);
    LONG y = SaturateLong(baseline.y - 1LL);
    os2gpi::DrawLineRgb(hps, {from, y}, {to, y}, fore);
  }
  return count + (run.mnemonic >= 0 && run.mnemonic < count ? 1 : 0);
}
