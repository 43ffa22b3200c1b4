// The frame's picture: the dialog background, the border of its FS_ style and the title
// bar, all in the system colours.
#include "pmgpi/window_ps.h"
#include "pmwin/controls/frame.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

LONG Sys(LONG index) { return WinQuerySysColor(HWND_DESKTOP, index, 0); }

// How far the border reaches in from each edge.
LONG BorderWidth(HWND hwnd) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & FS_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  if (style & FS_BORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  return 0;
}

void Line(HPS hps, LONG left, LONG bottom, LONG right, LONG top, LONG rgb) {
  RECTL r{left, bottom, right, top};
  WinFillRect(hps, &r, rgb);
}

// One ring of pels just inside r: light along the top and left, dark along the bottom
// and right, as a raised edge is lit from the upper left.
void Ring(HPS hps, const RECTL &r, LONG light, LONG dark) {
  Line(hps, r.xLeft, r.yTop - 1, r.xRight, r.yTop, light);
  Line(hps, r.xLeft, r.yBottom, r.xLeft + 1, r.yTop, light);
  Line(hps, r.xLeft, r.yBottom, r.xRight, r.yBottom + 1, dark);
  Line(hps, r.xRight - 1, r.yBottom, r.xRight, r.yTop, dark);
}

// PM's dialog border is a raised edge; a plain border is one line of the frame colour.
void Border(HWND hwnd, HPS hps, const RECTL &all) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & FS_DLGBORDER) {
    LONG width = BorderWidth(hwnd);
    RECTL r = all;
    for (LONG i = 0; i < width; ++i) {
      if (i == 0)
        Ring(hps, r, Sys(SYSCLR_BUTTONMIDDLE), Sys(SYSCLR_WINDOWFRAME));
      else
        Ring(hps, r, Sys(SYSCLR_BUTTONLIGHT), Sys(SYSCLR_BUTTONDARK));
      r = {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    }
  } else if (style & FS_BORDER) {
    Ring(hps, all, Sys(SYSCLR_WINDOWFRAME), Sys(SYSCLR_WINDOWFRAME));
  }
}

// The background: the frame's own PP_BACKGROUNDCOLOR where it has one, else the dialog
// background colour.
LONG Background(HWND hwnd) {
  LONG rgb = 0;
  if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, nullptr, sizeof rgb, &rgb,
                        QPF_NOINHERIT | QPF_ID2COLORINDEX) == sizeof rgb)
    return rgb;
  return Sys(SYSCLR_DIALOGBACKGROUND);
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
  WinFillRect(hps, &bar, Sys(state.active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
  Line(hps, bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + 1, Sys(SYSCLR_TITLEBOTTOM));
  char text[256];
  LONG length = WinQueryWindowText(hwnd, sizeof text, text);
  if (length == 0) return;
  // The text stays inside the bar, however long it is.
  os2gpi::SetWindowPSPlace(hps, 0, 0, Intersect(update, bar));
  SelectTitleFont(hwnd, hps);
  RECTL place{bar.xLeft + 2, bar.yBottom + 1, bar.xRight - 2, bar.yTop};
  WinDrawText(hps, length, text, &place, Sys(state.active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT), 0,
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
  WinFillRect(hps, &all, Background(hwnd));
  Border(hwnd, hps, all);
  TitleBar(hwnd, hps, update, state);
}

}  // namespace os2win
