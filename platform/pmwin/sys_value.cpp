// WinQuerySysValue: the sizes of the screen and of the window parts PM draws.
#include "pmwin/window_tree.h"

using namespace os2win;

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
  Session *s = MainSession();
  switch (iSysValue) {
    case SV_CXSCREEN:
      return s ? s->desktop.cx : 0;
    case SV_CYSCREEN:
      return s ? s->desktop.cy : 0;
    case SV_CXBORDER:
    case SV_CYBORDER:
      return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:
      return 2;
    case SV_CYTITLEBAR:
      return 20;
    case SV_CXICON:
    case SV_CYICON:
      return 32;
  }
  return 0;
}
