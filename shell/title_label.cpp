// Painting the shadowed title label; every other message goes to the static text.
#include "shell/title_label.h"

// Replaces only the painting of a static text control. ShadowLabelProc handles WM_PAINT itself and
// passes everything else to oldLabelProc, which must therefore be set before the first message
// arrives.
#define LABEL_TEXT_SIZE 256
#define SHADOW_COLOR 0xFFFFFF
// There is no DT_ERASERECT here: with it the second draw would wipe out the shadow.
#define LABEL_LAYOUT (DT_CENTER | DT_VCENTER)

PFNWP oldLabelProc;

LONG QueryPresColor(HWND hwnd, ULONG rgbId, ULONG indexId, LONG defaultColor) {
  ULONG idFound = 0;
  LONG color = 0;
  if (WinQueryPresParam(hwnd, rgbId, indexId, &idFound, sizeof color, &color,
                        QPF_NOINHERIT | QPF_ID1COLORINDEX | QPF_ID2COLORINDEX | QPF_PURERGBCOLOR) != 0)
    return color;
  return WinQuerySysColor(HWND_DESKTOP, defaultColor, 0);
}

static MRESULT PaintShadowLabel(HWND hwnd) {
  LONG fore = QueryPresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_OUTPUTTEXT);
  LONG back = QueryPresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  RECTL window;
  WinQueryWindowRect(hwnd, &window);
  CHAR text[LABEL_TEXT_SIZE];
  LONG length = WinQueryWindowText(hwnd, LABEL_TEXT_SIZE - 1, text);

  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  // Switches the presentation space to RGB, since every colour used below is an RGB value and not
  // an index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, NULL);
  WinFillRect(hps, &window, back);
  if (length > 0) {
    // Centring in the cut rectangle moves the text by half the cut. In a window of 100 by 20 the
    // shadow centres on 51,9 and the text on 50,10, with y counted upwards.
    RECTL shadow = {window.xLeft + 2, window.yBottom, window.xRight, window.yTop - 2};
    WinDrawText(hps, length, text, &shadow, SHADOW_COLOR, back, LABEL_LAYOUT);
    RECTL place = {window.xLeft + 1, window.yBottom + 1, window.xRight - 1, window.yTop - 1};
    WinDrawText(hps, length, text, &place, fore, back, LABEL_LAYOUT);
  }
  return MRFROMLONG(WinEndPaint(hps));
}

MRESULT EXPENTRY ShadowLabelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) return PaintShadowLabel(hwnd);
  return oldLabelProc(hwnd, msg, mp1, mp2);
}
