// The combination box's procedure: opening and closing its list, the keys that choose
// without opening it, and the LM_ messages passed on to the list.
#include "pmwin/controls/combo_box.h"

#include <algorithm>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/list_box.h"
#include "pmwin/controls/notify.h"
#include "pmwin/popup_window.h"

namespace os2win {

namespace {

// Runs a drop-down choice whose items and selection live in a separate list box window. Create
// makes that list, and ComboBoxProc turns presses, keys and CBM_SHOWLIST into calls of Open, which
// shows or hides it and takes or gives up the key and mouse captures. OpenMouse and Step choose by
// sending LM_SELECTITEM to the list; its LN_SELECT comes back through WM_CONTROL to ListNotice,
// which repaints the field and tells the owner.
LONG Selection(const ComboBoxState &s) {
  // No selection is LIT_NONE, -1, which arrives as 0xFFFF in the low word; the cast to SHORT makes
  // it negative again for the callers' tests.
  return static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(s.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

// The list takes the box's font, wherever it came from.
void LendFont(HWND hwnd, HWND list) {
  char font[FACESIZE + 8] = {};
  ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof font - 1, font, 0);
  if (cb > 0) WinSetPresParam(list, PP_FONTNAMESIZE, cb, font);
}

// The open list goes below the box, or above it where the screen has no room below.
void ShowList(HWND hwnd, ComboBoxState *s) {
  LendFont(hwnd, s->list);
  SWP box{};
  WinQueryWindowPos(hwnd, &box);
  ListBoxState *list = ControlOf<ListBoxState>(s->list);
  LONG count = static_cast<LONG>(LONGFROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  // An empty list still opens one item high.
  LONG items = std::clamp<LONG>(count, 1, kComboListItems);
  if (list != nullptr) list->itemHeight = 0;  // measured again in the lent font
  LONG height = items * (list != nullptr ? ItemHeight(s->list, list) : 12) + 2;
  POINTL corner{0, 0};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &corner, 1);
  // y grows upwards and corner is the box's lower left. With corner.y at 50 and six items of 16,
  // height is 98 and y would be -48, off the screen, so the list stands on the box's top edge
  // instead.
  LONG y = corner.y - height;
  if (y < 0) y = corner.y + box.cy;
  ShowPopup(s->list, corner.x, y, box.cx, height);
  LONG selected = Selection(*s);
  // Puts the selected item in the last visible row: with 6 rows and item 9 selected the top is 4,
  // while item 3 gives -2, held at 0.
  if (selected >= 0)
    WinSendMsg(s->list, LM_SETTOPINDEX, MPFROMSHORT(std::max<LONG>(0, selected - items + 1)), MPVOID);
}

void Open(HWND hwnd, ComboBoxState *s, bool open) {
  // A call that changes nothing ends here, so CBN_SHOWLIST goes out once per opening.
  if (s->open == open) return;
  s->open = open;
  s->choosing = false;
  if (open) {
    ShowList(hwnd, s);
    SetKeyCapture(s->list);
    WinSetCapture(HWND_DESKTOP, hwnd);
    Notify(hwnd, CBN_SHOWLIST, MPFROMHWND(hwnd));
  } else {
    // Each capture is given up only while the list or the box still has it, so one set since for
    // another window is left alone.
    if (QueryKeyCapture() == s->list) SetKeyCapture(NULLHANDLE);
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinShowWindow(s->list, FALSE);
  }
  RepaintNow(hwnd);
}

// The mouse while the list is open: the box holds it, so a press anywhere comes here. In
// the list it chooses the item under the pointer (and the release closes the list); on
// the box or anywhere else it closes the list.
MRESULT OpenMouse(HWND hwnd, ComboBoxState *s, ULONG msg, MPARAM mp1) {
  POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, s->list, &p, 1);
  RECTL r{};
  WinQueryWindowRect(s->list, &r);
  RECTL items = ListArea(s->list);
  bool inList = p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
  bool inItems = inList && p.x < items.xRight;
  ListBoxState *list = ControlOf<ListBoxState>(s->list);
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    if (!inList) {
      Open(hwnd, s, false);
      return MRFROMLONG(TRUE);
    }
    if (!inItems) {  // the list's own scroll bar
      POINTL q = p;
      WinMapWindowPoints(s->list, list != nullptr ? list->scrollBar : s->list, &q, 1);
      // The scroll bar gets press and release together, as one click without dragging; then the
      // capture is set to the box again for the next press.
      if (list != nullptr) WinSendMsg(list->scrollBar, WM_BUTTON1DOWN, MPFROM2SHORT(q.x, q.y), MPVOID);
      if (list != nullptr) WinSendMsg(list->scrollBar, WM_BUTTON1UP, MPFROM2SHORT(q.x, q.y), MPVOID);
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    s->choosing = true;
  }
  // Until a press lands in the items, moves and releases are swallowed, so the release of the
  // click that opened the list neither chooses nor closes.
  if (!s->choosing || list == nullptr) return MRFROMLONG(TRUE);
  // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs its bounds in
  // order.
  long index = std::clamp(ListItemAt(s->list, list, p.y), 0L, std::max(0L, list->items.Count() - 1));
  if (list->items.Valid(index)) WinSendMsg(s->list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
  WinUpdateWindow(s->list);
  if (msg == WM_BUTTON1UP) Open(hwnd, s, false);
  return MRFROMLONG(TRUE);
}

// Moves the selection and stops at the ends: from index 5 of 12 items, 0x7FFF gives 11 and -0x7FFF
// gives 0. With nothing selected it takes the first item, whatever the step.
void Step(HWND hwnd, ComboBoxState *s, LONG by) {
  LONG count = LONGFROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  if (count <= 0) return;
  LONG to = std::clamp<LONG>(Selection(*s) + by, 0, count - 1);
  if (Selection(*s) < 0) to = 0;
  WinSendMsg(s->list, LM_SELECTITEM, MPFROMSHORT(to), MPFROMSHORT(TRUE));
}

// Returns true for a key used up here; ComboBoxProc hands the others to WinDefWindowProc. Alt with
// an arrow has to be tested before Alt and Ctrl are turned away.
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
      case VK_UP:
        Step(hwnd, s, -1);
        return true;
      case VK_DOWN:
        Step(hwnd, s, 1);
        return true;
      case VK_HOME:
        Step(hwnd, s, -0x7FFF);
        return true;
      case VK_END:
        Step(hwnd, s, 0x7FFF);
        return true;
      case VK_ESC:
      case VK_NEWLINE:
      case VK_ENTER:
        if (!s->open) return false;
        Open(hwnd, s, false);
        return true;
    }
  }
  // Letters choose by the first letters, as in the list.
  if ((fs & KC_CHAR) && !(fs & (KC_ALT | KC_CTRL)) && ch > ' ')
    return LONGFROMMR(WinSendMsg(s->list, WM_CHAR, mp1, mp2)) != 0;
  return false;
}

void ListNotice(HWND hwnd, ComboBoxState *s, USHORT code) {
  switch (code) {
    case LN_SELECT:
      // The field is redrawn first, so it already shows the new item when the owner reacts.
      RepaintNow(hwnd);
      Notify(hwnd, CBN_LBSELECT, MPFROMHWND(hwnd));
      break;
    case LN_ENTER:
      Open(hwnd, s, false);
      break;
  }
}

MRESULT Create(HWND hwnd) {
  ComboBoxState *s = ControlOf<ComboBoxState>(hwnd);
  if (s == nullptr) return MRFROMLONG(TRUE);
  // The list is the desktop's child so that it can reach outside the box, and is owned by the box.
  // The 10 by 10 size only lasts until ShowList sets the real one.
  s->list =
      WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", 0, 0, 0, 10, 10, hwnd, HWND_TOP, 0, nullptr, nullptr);
  if (s->list == NULLHANDLE || !MakePopup(s->list)) return MRFROMLONG(TRUE);
  return 0;
}

}  // namespace

MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd);
  ComboBoxState *s = ControlOf<ComboBoxState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) {
    MRESULT r = WinSendMsg(s->list, msg, mp1, mp2);
    // These four only read the list; after the others the field may show an outdated item.
    if (msg != LM_QUERYITEMCOUNT && msg != LM_QUERYSELECTION && msg != LM_QUERYITEMTEXT &&
        msg != LM_QUERYITEMTEXTLENGTH)
      WinInvalidateRect(hwnd, nullptr, FALSE);
    return r;
  }
  switch (msg) {
    case WM_PAINT:
      PaintComboBox(hwnd, *s);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (s->open) return OpenMouse(hwnd, s, msg, mp1);
      WinSetFocus(HWND_DESKTOP, hwnd);
      Open(hwnd, s, true);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      if (s->open) return OpenMouse(hwnd, s, msg, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      if (Key(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      if (HWNDFROMMP(mp2) == s->list || SHORT1FROMMP(mp1) == 0) ListNotice(hwnd, s, SHORT2FROMMP(mp1));
      return 0;
    case WM_SETFOCUS:
      if (!SHORT1FROMMP(mp2)) Open(hwnd, s, false);  // Tab, or a click elsewhere
      RepaintNow(hwnd);
      return 0;
    case WM_ENABLE:
      RepaintNow(hwnd);
      return 0;
    case WM_VSCROLL:  // the wheel, while the box holds the mouse
      if (s->open) WinSendMsg(s->list, msg, mp1, mp2);
      return 0;
    case CBM_SHOWLIST:
      Open(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(s->open);
    case WM_DESTROY:
      // As a child of the desktop the list is not among the box's own children, so it is destroyed
      // here.
      if (s->list != NULLHANDLE) WinDestroyWindow(s->list);
      s->list = NULLHANDLE;
      return 0;
    case WM_QUERYDLGCODE:
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2win
