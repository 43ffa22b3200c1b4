// WC_STATIC's procedure: text, group boxes and icons that take no input. A static control
// answers WM_HITTEST with HT_TRANSPARENT, so a click on it reaches the window beneath.
#include "pmwin/controls/static.h"
#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

bool TakesMnemonic(HWND hwnd) {
  ULONG style = StyleOf(hwnd);
  return (style & kStaticKindMask) == SS_TEXT && (style & DT_MNEMONIC);
}

}  // namespace

MRESULT EXPENTRY StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintStatic(hwnd);
      return 0;
    case WM_HITTEST:
      return MRFROMLONG(HT_TRANSPARENT);  // read as a SHORT or a LONG, it is -1
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(TakesMnemonic(hwnd) && MatchesMnemonic(TextOf(hwnd).c_str(), mp1));
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (LONGFROMMR(result)) WinInvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2win
