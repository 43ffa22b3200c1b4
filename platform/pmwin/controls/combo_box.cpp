// The combination box's procedure: opening and closing its list, the keys that choose
// without opening it, and the LM_ messages passed on to the list.
#include "pmwin/controls/combo_box.h"

#include <algorithm>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/list_box.h"
#include "pmwin/controls/state_of.h"

namespace os2win {

namespace {

LONG Selection(const ComboBoxState &s) {
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(s.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

// The open list goes below the box, or above it where the parent has no room below.
void PlaceList(HWND hwnd, ComboBoxState *s) {
  SWP box{};
  WinQueryWindowPos(hwnd, &box);
  ListBoxState *list = StateOf<ListBoxState>(s->list);
  LONG items = std::clamp<LONG>(static_cast<LONG>(LONGFROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, MPVOID, MPVOID))), 1, kComboListItems);
  LONG height = items * (list != nullptr ? ItemHeight(s->list, list) : 12) + 2;
  LONG y = box.y - height;
  if (y < 0) y = box.y + box.cy;
  WinSetWindowPos(s->list, HWND_TOP, box.x, y, box.cx, height, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
}

void Open(HWND hwnd, ComboBoxState *s, bool open) {
  if (s->open == open) return;
  s->open = open;
  if (open) {
    PlaceList(hwnd, s);
    WinShowWindow(s->list, TRUE);
    WinSetFocus(HWND_DESKTOP, s->list);
    Notify(hwnd, CBN_SHOWLIST, MPFROMHWND(hwnd));
  } else {
    WinShowWindow(s->list, FALSE);
    if (WinQueryFocus(HWND_DESKTOP) == s->list) WinSetFocus(HWND_DESKTOP, hwnd);
  }
  RepaintNow(hwnd);
}

void Step(HWND hwnd, ComboBoxState *s, LONG by) {
  LONG count = LONGFROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  if (count <= 0) return;
  LONG to = std::clamp<LONG>(Selection(*s) + by, 0, count - 1);
  if (Selection(*s) < 0) to = 0;
  WinSendMsg(s->list, LM_SELECTITEM, MPFROMSHORT(to), MPFROMSHORT(TRUE));
}

bool Key(HWND hwnd, ComboBoxState *s, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2), ch = SHORT1FROMMP(mp2);
  if (fs & KC_KEYUP) return false;
  if (fs & KC_VIRTUALKEY) {
    if ((fs & KC_ALT) && (vk == VK_DOWN || vk == VK_UP)) {
      Open(hwnd, s, !s->open);
      return true;
    }
    if (fs & (KC_ALT | KC_CTRL)) return false;
    switch (vk) {
      case VK_UP: Step(hwnd, s, -1); return true;
      case VK_DOWN: Step(hwnd, s, 1); return true;
      case VK_HOME: Step(hwnd, s, -0x7FFF); return true;
      case VK_END: Step(hwnd, s, 0x7FFF); return true;
      case VK_ESC:
      case VK_NEWLINE:
      case VK_ENTER:
        if (!s->open) return false;
        Open(hwnd, s, false);
        return true;
    }
  }
  // Letters choose by the first letters, as in the list.
  if ((fs & KC_CHAR) && !(fs & (KC_ALT | KC_CTRL)) && ch > ' ') return LONGFROMMR(WinSendMsg(s->list, WM_CHAR, mp1, mp2)) != 0;
  return false;
}

void ListNotice(HWND hwnd, ComboBoxState *s, USHORT code) {
  switch (code) {
    case LN_SELECT:
      RepaintNow(hwnd);
      Notify(hwnd, CBN_LBSELECT, MPFROMHWND(hwnd));
      // A click in the open list chooses and closes it; the keys there only move.
      if (s->open && WinQueryCapture(HWND_DESKTOP) == s->list) Open(hwnd, s, false);
      break;
    case LN_ENTER:
      Open(hwnd, s, false);
      break;
    case LN_KILLFOCUS:
      if (s->open && WinQueryFocus(HWND_DESKTOP) != hwnd) Open(hwnd, s, false);
      break;
  }
}

MRESULT Create(HWND hwnd) {
  ComboBoxState *s = AttachState<ComboBoxState>(hwnd);
  if (s == nullptr) return MRFROMLONG(TRUE);
  s->list = WinCreateWindow(WinQueryWindow(hwnd, QW_PARENT), WC_LISTBOX, "", 0, 0, 0, 10, 10, hwnd, HWND_TOP, 0, nullptr,
                            nullptr);
  return s->list == NULLHANDLE ? MRFROMLONG(TRUE) : 0;
}

MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd);
  ComboBoxState *s = StateOf<ComboBoxState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) {
    MRESULT r = WinSendMsg(s->list, msg, mp1, mp2);
    if (msg != LM_QUERYITEMCOUNT && msg != LM_QUERYSELECTION && msg != LM_QUERYITEMTEXT && msg != LM_QUERYITEMTEXTLENGTH)
      WinInvalidateRect(hwnd, nullptr, FALSE);
    return r;
  }
  switch (msg) {
    case WM_PAINT:
      PaintComboBox(hwnd, *s);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      WinSetFocus(HWND_DESKTOP, hwnd);
      Open(hwnd, s, !s->open);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (Key(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      if (HWNDFROMMP(mp2) == s->list || SHORT1FROMMP(mp1) == 0) ListNotice(hwnd, s, SHORT2FROMMP(mp1));
      return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
      RepaintNow(hwnd);
      return 0;
    case CBM_SHOWLIST:
      Open(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(s->open);
    case WM_DESTROY:
      if (s->list != NULLHANDLE) WinDestroyWindow(s->list);
      s->list = NULLHANDLE;
      return 0;
    case WM_QUERYDLGCODE:
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

BOOL RegisterComboBoxClass(HAB hab) { return WinRegisterClass(hab, WC_COMBOBOX, ComboBoxProc, CS_PUBLIC, 0); }

}  // namespace os2win
