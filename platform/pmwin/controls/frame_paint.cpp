// The frame's picture: the dialog background, the border of its FS_ style and the title
// bar, all in the system colours.
#include <algorithm>

#include "pmgpi/window_ps.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/frame.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

// How far the border reaches in from each edge.
LONG BorderWidth(HWND hwnd) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & FS_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  if (style & FS_BORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  return 0;
}

// PM's dialog border is a raised edge; a plain border is one line of the frame colour.
void Border(HWND hwnd, HPS hps, const RECTL &all) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & FS_DLGBORDER) {
    // An outer ring dark at the bottom right, then a raised edge, as many pels deep as the
    // border is wide; the dark colours take the corners.
    Ring outer{SystemRgb(SYSCLR_BUTTONMIDDLE), SystemRgb(SYSCLR_WINDOWFRAME), Corners::kBottomRight};
    Ring raised{SystemRgb(SYSCLR_BUTTONLIGHT), SystemRgb(SYSCLR_BUTTONDARK), Corners::kBottomRight};
    Bevel bevel{{outer, raised, raised}, static_cast<int>(std::min<LONG>(BorderWidth(hwnd), 3))};
    DrawBevel(hps, all, bevel);
  } else if (style & FS_BORDER) {
    DrawRing(hps, all, PlainRing(SystemRgb(SYSCLR_WINDOWFRAME)));
  }
}

// The background: the frame's own PP_BACKGROUNDCOLOR where it has one, else the dialog
// background colour.
LONG Background(HWND hwnd) {
  LONG rgb = 0;
  if (OwnColor(hwnd, {PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND, false}, &rgb))
    return rgb;
  return SystemRgb(SYSCLR_DIALOGBACKGROUND);
}

// The title's font: the frame's font presentation parameter (already the PS's default
// font), else the system's proportional face.
void SelectTitleFont(HWND hwnd, HPS hps) {
  char value[FACESIZE + 8];
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof value, value, QPF_NOINHERIT) != 0) return;
  constexpr LONG kTitleFont = 1;
  if (os2gpi::CreateLogFontByName(hps, kTitleFont, "System Proportional", 10, 0) != GPI_ERROR)
    GpiSetCharSet(hps, kTitleFont);
}

void TitleBar(HWND hwnd, HPS hps, const RECTL &update, const FrameState &state) {
  RECTL bar = TitleBarRect(hwnd, state);
  if (IsEmpty(Intersect(bar, update))) return;
  FillRgb(hps, bar, SystemRgb(state.active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
  FillRgb(hps, {bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + 1}, SystemRgb(SYSCLR_TITLEBOTTOM));
  char text[256];
  LONG length = WinQueryWindowText(hwnd, sizeof text, text);
  if (length == 0) return;
  // The text stays inside the bar, however long it is.
  os2gpi::SetWindowPSPlace(hps, 0, 0, Intersect(update, bar));
  SelectTitleFont(hwnd, hps);
  RECTL place{bar.xLeft + 2, bar.yBottom + 1, bar.xRight - 2, bar.yTop};
  WinDrawText(hps, length, text, &place,
              SystemRgb(state.active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT), 0,
              DT_CENTER | DT_VCENTER);
  os2gpi::SetWindowPSPlace(hps, 0, 0, update);
}

}  // namespace

LONG TitleBarHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR); }

RECTL TitleBarRect(HWND hwnd, const FrameState &state) {
  RECTL all;
  if (!(state.flags & FCF_TITLEBAR) || !WinQueryWindowRect(hwnd, &all)) return {0, 0, 0, 0};
  LONG border = BorderWidth(hwnd);
  RECTL bar{border, all.yTop - border - TitleBarHeight(), all.xRight - border, all.yTop - border};
  return Intersect(bar, all);
}

void PaintFrame(HWND hwnd, HPS hps, const RECTL &update, const FrameState &state) {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  FillRgb(hps, all, Background(hwnd));
  Border(hwnd, hps, all);
  TitleBar(hwnd, hps, update, state);
}

}  // namespace os2win
