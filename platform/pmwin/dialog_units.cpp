#include "pmwin/dialog_units.h"

#include <algorithm>

#include "pmwin/window_tree.h"

namespace os2win {

namespace {
// Pels within the 16 bits of a window's place, so that a template of any size gives sizes
// and positions the window calls take as they are.
LONG Scale(LONG value, LONG multiplier, LONG divisor) {
  long long n = static_cast<long long>(value) * multiplier;
  long long half = divisor / 2;
  return static_cast<LONG>(
      std::clamp<long long>(n >= 0 ? (n + half) / divisor : -((-n + half) / divisor), -32768, 32767));
}
}  // namespace

LONG DialogXToPels(LONG x) { return Scale(x, kSystemCharWidth, 4); }
LONG DialogYToPels(LONG y) { return Scale(y, kSystemCharHeight, 8); }
LONG PelsToDialogX(LONG x) { return static_cast<LONG>(static_cast<long long>(x) * 4 / kSystemCharWidth); }
LONG PelsToDialogY(LONG y) { return static_cast<LONG>(static_cast<long long>(y) * 8 / kSystemCharHeight); }

}  // namespace os2win

using namespace os2win;

// Every window uses the system font's units, the desktop included.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  if (FindOrDesktop(hwndDlg) == nullptr || (prgwptl == nullptr && cwpt != 0)) return FALSE;
  for (ULONG i = 0; i < cwpt; ++i) {
    POINTL &p = prgwptl[i];
    if (fCalcWindowCoords) {
      p = {DialogXToPels(p.x), DialogYToPels(p.y)};
    } else {
      p = {PelsToDialogX(p.x), PelsToDialogY(p.y)};
    }
  }
  return TRUE;
}
