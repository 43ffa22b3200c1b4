// The list box's procedure: the LM_ messages on its items, and the keyboard and mouse.
#include "pmwin/controls/list_box.h"

#include <algorithm>
#include <cstring>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/entry_text.h"
#include "pmwin/controls/notify.h"
#include "pmwin/controls/scroll_bar.h"
#include "pmwin/message_loop.h"

namespace os2win {

namespace {

// The scroll bar shows the top index among the positions that keep the list full.
void UpdateScrollBar(HWND hwnd, ListBoxState *s) {
  long visible = VisibleItems(hwnd, s), count = s->items.Count();
  // With 20 items and 6 visible the last top is 14, so a top of 17 becomes 14. When all the items
  // fit, the last top is 0.
  long lastTop = std::max(0L, count - visible);
  s->top = std::clamp(s->top, 0L, lastTop);
  if (s->scrollBar == NULLHANDLE) return;
  // The scroll bar's messages carry 16-bit values, so anything above 32767 is sent as 32767. The
  // list's own top stays exact.
  auto clamp16 = [](long v) { return static_cast<USHORT>(std::min(v, 0x7FFFL)); };
  WinSendMsg(s->scrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(clamp16(s->top)), MPFROM2SHORT(0, clamp16(lastTop)));
  WinSendMsg(s->scrollBar, SBM_SETTHUMBSIZE, MPFROM2SHORT(clamp16(visible), clamp16(count)), MPVOID);
}

// Call this after the items, the item height or the window size have changed, since the scroll
// range is worked out from all three.
void Changed(HWND hwnd, ListBoxState *s) {
  UpdateScrollBar(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Accepts any value, even a negative one, because UpdateScrollBar clamps it. Scroll relies on this
// when it steps past either end, and a step that ends where it began repaints nothing.
void SetTop(HWND hwnd, ListBoxState *s, long top) {
  long old = s->top;
  s->top = top;
  UpdateScrollBar(hwnd, s);
  if (s->top != old) WinInvalidateRect(hwnd, nullptr, FALSE);
}

void ShowItem(HWND hwnd, ListBoxState *s, long index) {
  // At least one row is assumed. In a window too low for a whole row, 0 would put the top one past
  // the item to be shown. With 6 rows and top 3, asking for item 10 gives top 5, which shows 5 to
  // 10.
  long visible = std::max(1L, VisibleItems(hwnd, s));
  if (index < s->top)
    SetTop(hwnd, s, index);
  else if (index >= s->top + visible)
    SetTop(hwnd, s, index - visible + 1);
}

// Selects an item (kNoItem: none), brings it into view and tells the owner.
void Select(HWND hwnd, ListBoxState *s, long index, bool notify) {
  if (!s->items.Valid(index)) index = kNoItem;
  // Done before the test for an unchanged selection, so that choosing the selected item again
  // still scrolls it back into view.
  if (index != kNoItem) ShowItem(hwnd, s, index);
  if (index == s->selected) return;
  s->selected = index;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  // Sent last, so an owner that queries the selection while handling LN_SELECT gets the new one.
  if (notify) Notify(hwnd, LN_SELECT, MPFROMHWND(hwnd));
}

MRESULT Insert(HWND hwnd, ListBoxState *s, MPARAM mp1, MPARAM mp2) {
  const char *text = static_cast<const char *>(PVOIDFROMMP(mp2));
  if (text == nullptr) return MRFROMLONG(LIT_ERROR);
  // Signed, because LIT_END and the two sort codes are negative.
  auto where = static_cast<SHORT>(SHORT1FROMMP(mp1));
  long at;
  if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
    at = s->items.InsertSorted(text, where == LIT_SORTASCENDING);
  else
    at = s->items.InsertAt(where == LIT_END ? kNoItem : where, text);
  // Keeps the selection on the same item, not the same index. With item 3 selected, an insertion
  // at 3 moves it to 4 and one at 5 leaves it alone.
  if (s->selected != kNoItem && at <= s->selected) ++s->selected;
  Changed(hwnd, s);
  return MRFROMLONG(at);
}

MRESULT QueryText(ListBoxState *s, MPARAM mp1, MPARAM mp2) {
  long index = SHORT1FROMMP(mp1);
  LONG cch = SHORT2FROMMP(mp1);
  char *buffer = static_cast<char *>(PVOIDFROMMP(mp2));
  if (!s->items.Valid(index) || buffer == nullptr || cch <= 0) return 0;
  const std::string &t = s->items.Text(index);
  // The buffer size cch includes the closing zero, while the result does not. "Monday" with cch 4
  // yields "Mon" and returns 3.
  std::size_t n = std::min<std::size_t>(t.size(), static_cast<std::size_t>(cch - 1));
  std::memcpy(buffer, t.data(), n);
  buffer[n] = '\0';
  return MRFROMLONG(n);
}

MRESULT ItemMessage(HWND hwnd, ListBoxState *s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case LM_INSERTITEM:
      return Insert(hwnd, s, mp1, mp2);
    case LM_DELETEITEM: {
      long index = SHORT1FROMMP(mp1);
      if (!s->items.Remove(index)) return MRFROMLONG(s->items.Count());
      // Deleting the selected item leaves nothing selected and sends no LN_SELECT. Deleting an
      // earlier one shifts the index, so 5 becomes 4 after item 2 goes.
      if (s->selected == index)
        s->selected = kNoItem;
      else if (s->selected > index)
        --s->selected;
      Changed(hwnd, s);
      return MRFROMLONG(s->items.Count());
    }
    case LM_DELETEALL:
      s->items.Clear();
      s->selected = kNoItem;
      s->top = 0;
      // A prefix typed against the old items must not carry over to the new ones.
      s->typeAhead.Reset();
      Changed(hwnd, s);
      return MRFROMLONG(TRUE);
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(s->items.Count());
    case LM_SELECTITEM: {
      long index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      bool on = SHORT1FROMMP(mp2) != 0;
      if (index != LIT_NONE && !s->items.Valid(index)) return MRFROMLONG(FALSE);
      // Deselecting an item that is not selected succeeds without effect. Without this line,
      // switching off item 2 would clear a selection on item 5.
      if (!on && index != s->selected && index != LIT_NONE) return MRFROMLONG(TRUE);
      Select(hwnd, s, on ? index : kNoItem, true);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION:
      // One selection: from LIT_FIRST it is the selected item, after it there is none.
      if (static_cast<SHORT>(SHORT1FROMMP(mp1)) != LIT_FIRST)
        return MRFROMSHORT(static_cast<USHORT>(LIT_NONE));
      // kNoItem and LIT_NONE are both -1, so an empty selection needs no translation.
      return MRFROMSHORT(static_cast<USHORT>(s->selected));
    case LM_QUERYITEMTEXTLENGTH: {
      long index = SHORT1FROMMP(mp1);
      return s->items.Valid(index) ? MRFROMLONG(s->items.Text(index).size())
                                   : MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
    }
    case LM_QUERYITEMTEXT:
      return QueryText(s, mp1, mp2);
    case LM_SETITEMTEXT:
      // A null text is stored as an empty one. The item keeps its place even in a list filled in
      // sorted order.
      if (!s->items.SetText(SHORT1FROMMP(mp1), static_cast<const char *>(PVOIDFROMMP(mp2))
                                                   ? static_cast<const char *>(PVOIDFROMMP(mp2))
                                                   : ""))
        return MRFROMLONG(FALSE);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case LM_SETTOPINDEX:
      SetTop(hwnd, s, SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX:
      return MRFROMSHORT(static_cast<USHORT>(s->items.Count() > 0 ? s->top : LIT_NONE));
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

long ItemAt(HWND hwnd, ListBoxState *s, LONG y) { return ListItemAt(hwnd, s, y); }

MRESULT Mouse(HWND hwnd, ListBoxState *s, ULONG msg, MPARAM mp1) {
  // Signed, because with the mouse captured the pointer can be below the window, where y is
  // negative.
  LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      WinSetFocus(HWND_DESKTOP, hwnd);
      long index = ItemAt(hwnd, s, y);
      if (s->items.Valid(index)) Select(hwnd, s, index, true);
      s->tracking = true;
      // Capture keeps the moves and the release coming here when the pointer leaves the window
      // during a drag.
      WinSetCapture(HWND_DESKTOP, hwnd);
      if (msg == WM_BUTTON1DBLCLK && s->items.Valid(index) && index == s->selected)
        Notify(hwnd, LN_ENTER, MPFROMHWND(hwnd));
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        long index = std::clamp(ItemAt(hwnd, s, y), 0L, s->items.Count() - 1);
        if (s->items.Valid(index)) Select(hwnd, s, index, true);
        // Repaints at once, so the highlight keeps up with the pointer during a drag.
        WinUpdateWindow(hwnd);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_BUTTON1UP:
      // Capture is given up only if this window still holds it, so another window's capture is
      // left alone.
      if (s->tracking && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      s->tracking = false;
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, MPVOID);
}

void Scroll(HWND hwnd, ListBoxState *s, USHORT code, SHORT pos) {
  // A page is one row less than what is visible, so one item stays in view as a guide: 6 visible
  // rows move by 5. It is never less than 1.
  long page = std::max(1L, VisibleItems(hwnd, s) - 1);
  switch (code) {
    case SB_LINEUP:
      SetTop(hwnd, s, s->top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(hwnd, s, s->top + 1);
      break;
    case SB_PAGEUP:
      SetTop(hwnd, s, s->top - page);
      break;
    case SB_PAGEDOWN:
      SetTop(hwnd, s, s->top + page);
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      SetTop(hwnd, s, pos);
      break;
  }
  WinUpdateWindow(hwnd);
}

// A character typed: the next item that starts with what was typed.
bool TypeAheadKey(HWND hwnd, ListBoxState *s, USHORT ch) {
  // Spaces and control characters are not taken, so Key returns false for them and they go on to
  // the default procedure.
  if (ch <= ' ' || s->items.Count() == 0) return false;
  std::string utf8 = Utf8OfCodePoint(ch);
  bool stepping = false;
  std::string_view prefix = s->typeAhead.Type(utf8, MessageTime(), &stepping);
  // FindPrefix starts one past the index it is given. A growing prefix must test the selected item
  // again, so with item 4 selected it passes 3; a stepping letter passes 4 and starts at 5.
  long from = stepping ? s->selected : s->selected - 1;
  long found = s->items.FindPrefix(prefix, from < 0 ? kNoItem : from);
  if (found != kNoItem) Select(hwnd, s, found, true);
  // The character counts as used even when no item matches.
  return true;
}

bool Key(HWND hwnd, ListBoxState *s, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fs & KC_KEYUP) return false;
  if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT)) {
    long count = s->items.Count(), page = std::max(1L, VisibleItems(hwnd, s) - 1);
    long at = s->selected;
    switch (vk) {
      case VK_UP:
        at = at == kNoItem ? 0 : at - 1;
        break;
      case VK_DOWN:
        at = at == kNoItem ? 0 : at + 1;
        break;
      case VK_PAGEUP:
        at = at == kNoItem ? 0 : at - page;
        break;
      case VK_PAGEDOWN:
        at = at == kNoItem ? 0 : at + page;
        break;
      case VK_HOME:
        at = 0;
        break;
      case VK_END:
        at = count - 1;
        break;
      case VK_NEWLINE:
      case VK_ENTER:
        if (s->selected != kNoItem) Notify(hwnd, LN_ENTER, MPFROMHWND(hwnd));
        return true;
      default:
        at = -2;
        break;
    }
    if (at != -2) {
      // Down on the last of 5 items asks for 5 and is clamped to 4, which Select treats as no
      // change. The test on count keeps the clamp's upper bound from falling below 0 in an empty
      // list.
      if (count > 0) Select(hwnd, s, std::clamp(at, 0L, count - 1), true);
      WinUpdateWindow(hwnd);
      return true;
    }
  }
  if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && TypeAheadKey(hwnd, s, ch)) {
    WinUpdateWindow(hwnd);
    return true;
  }
  return false;
}

MRESULT Create(HWND hwnd) {
  ListBoxState *s = ControlOf<ListBoxState>(hwnd);
  // A nonzero answer to WM_CREATE makes the window's creation fail.
  if (s == nullptr) return MRFROMLONG(TRUE);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  // The list box is both parent and owner of the bar, and as owner it receives the bar's
  // WM_VSCROLL.
  s->scrollBar = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, r.xRight - kScrollBarWidth, 0,
                                 kScrollBarWidth, r.yTop, hwnd, HWND_TOP, 0, nullptr, nullptr);
  UpdateScrollBar(hwnd, s);
  return 0;
}

}  // namespace

long ListItemAt(HWND hwnd, ListBoxState *s, LONG y) {
  RECTL area = ListArea(hwnd);
  if (y >= area.yTop) return s->top - 1;
  // Rows count down from the top edge, since y grows upwards. With yTop 101, height 10 and top 4,
  // y = 100 is row 0, item 4, and y = 85 is row 1, item 5.
  LONG row = (area.yTop - 1 - y) / std::max<LONG>(1, ItemHeight(hwnd, s));
  // Blank space under a short list gives the last item. An empty list gives -1, which callers
  // reject with Valid.
  return std::min(s->top + row, s->items.Count() - 1);
}

MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd);
  ListBoxState *s = ControlOf<ListBoxState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintListBox(hwnd, s);
      return 0;
    case WM_SIZE:
      if (s->scrollBar != NULLHANDLE) {
        RECTL r{};
        WinQueryWindowRect(hwnd, &r);
        WinSetWindowPos(s->scrollBar, NULLHANDLE, r.xRight - kScrollBarWidth, 0, kScrollBarWidth, r.yTop,
                        SWP_MOVE | SWP_SIZE);
      }
      // After the bar has been moved, because a new height changes how many rows fit and so the
      // range it must show.
      Changed(hwnd, s);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return Mouse(hwnd, s, msg, mp1);
    case WM_VSCROLL:
      Scroll(hwnd, s, SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2)));
      return 0;
    case WM_CHAR:
      if (Key(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      Notify(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS, MPFROMHWND(hwnd));
      RepaintNow(hwnd);
      return 0;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      // Zero makes ItemHeight measure the font again. It has to come before Changed, which already
      // needs the new height.
      s->itemHeight = 0;
      Changed(hwnd, s);
      return 0;
    case WM_QUERYDLGCODE:
      return 0;
  }
  return ItemMessage(hwnd, s, msg, mp1, mp2);
}

}  // namespace os2win
