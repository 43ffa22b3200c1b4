// The default window procedure, and window text, which lives in the window record and is
// reached through WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS so that a control can keep
// its own.
#include <algorithm>
#include <cstring>

#include "pmwin/paint.h"
#include "pmwin/track_frame.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

MRESULT SetParams(Window *w, const WNDPARAMS *params) {
  if (params == nullptr || !(params->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
  const char *text = params->pszText ? params->pszText : "";
  std::size_t length = std::strlen(text);
  if (params->fsStatus & WPM_CCHTEXT) length = std::min<std::size_t>(length, params->cchText);
  w->text.assign(text, length);
  Session *s = MainSession();
  if (IsTopLevel(w) && w->surface != 0) s->driver->SetTitle(w->surface, w->text.c_str());
  return MRFROMLONG(TRUE);
}

MRESULT QueryParams(Window *w, WNDPARAMS *params) {
  if (params == nullptr) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    // At most cchText - 1 characters and a NUL; cchText comes back as the count copied.
    ULONG copied = 0;
    if (params->cchText > 0 && params->pszText != nullptr) {
      copied = static_cast<ULONG>(std::min<std::size_t>(w->text.size(), params->cchText - 1));
      std::memcpy(params->pszText, w->text.data(), copied);
      params->pszText[copied] = '\0';
    }
    params->cchText = copied;
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = static_cast<ULONG>(w->text.size());
  }
  params->cbPresParams = 0;
  params->cbCtlData = 0;
  return MRFROMLONG(TRUE);
}

// A window that has no pop-up menu of its own (a control, a panel) leaves the request to
// its owner, with the point in the owner's coordinates, so that a click on it opens the
// owner's menu there. A disabled owner (one a modal dialog disabled) takes none.
MRESULT ContextMenuToOwner(Window *w, MPARAM mp1, MPARAM mp2) {
  HWND owner = w->owner;
  if (owner == NULLHANDLE || owner == HWND_DESKTOP || !WinIsWindowEnabled(owner)) return MRFROMLONG(FALSE);
  POINTL point = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(w->hwnd, owner, &point, 1);
  return WinSendMsg(owner, WM_CONTEXTMENU, MPFROM2SHORT(point.x, point.y), mp2);
}

}  // namespace

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_PAINT:
      Validate(w);  // nothing to draw
      return 0;
    case WM_HITTEST:  // a disabled window takes no mouse input
      return MRFROMSHORT(static_cast<USHORT>((w->style & WS_DISABLED) ? HT_ERROR : HT_NORMAL));
    case WM_SETWINDOWPARAMS:
      return SetParams(w, static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
      return QueryParams(w, static_cast<WNDPARAMS *>(PVOIDFROMMP(mp1)));
    case WM_CHAR:
      // Keys a window does not want go up to its owner (a dialog sees Enter on a control);
      // a disabled owner (one a modal dialog disabled) takes no keys.
      if (w->owner != NULLHANDLE && WinIsWindowEnabled(w->owner)) return WinSendMsg(w->owner, msg, mp1, mp2);
      return MRFROMLONG(FALSE);
    case WM_CONTEXTMENU:
      return ContextMenuToOwner(w, mp1, mp2);
    case WM_CLOSE:
      WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
      return 0;
    case WM_TRACKFRAME:
      return MRFROMLONG(TrackFrame(w, SHORT1FROMMP(mp1)));
    case WM_MENUSELECT:  // the chosen item's command is posted
      return MRFROMLONG(TRUE);
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  return 0;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer) {
  if (Find(hwnd) == nullptr || pchBuffer == nullptr || cchBufferMax <= 0) return 0;
  WNDPARAMS params{};
  params.fsStatus = WPM_TEXT;
  params.cchText = static_cast<ULONG>(cchBufferMax);
  params.pszText = pchBuffer;
  pchBuffer[0] = '\0';
  if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID))) return 0;
  return static_cast<LONG>(std::min<ULONG>(params.cchText, static_cast<ULONG>(cchBufferMax - 1)));
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  if (Find(hwnd) == nullptr) return 0;
  WNDPARAMS params{};
  params.fsStatus = WPM_CCHTEXT;
  if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID))) return 0;
  return static_cast<LONG>(params.cchText);
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  if (Find(hwnd) == nullptr) return FALSE;
  WNDPARAMS params{};
  params.fsStatus = WPM_TEXT;
  params.pszText = const_cast<PSZ>(pszText ? pszText : "");
  params.cchText = static_cast<ULONG>(std::strlen(params.pszText));
  return LONGFROMMR(WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&params), MPVOID)) ? TRUE : FALSE;
}
