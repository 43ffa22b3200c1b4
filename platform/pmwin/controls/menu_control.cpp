// WC_MENU: a pop-up menu of text items, separators and submenus. Its items are kept in
// the menu's own state and changed through the MM_ messages; WinPopupMenu opens it
// (menu_mode.h), and while it is open its input works the whole chain of open menus.
#include <cstring>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/menu_layout.h"
#include "pmwin/controls/menu_mode.h"
#include "pmwin/popup_window.h"
#include "pmwin/window_tree.h"

namespace os2win {

MenuState *MenuOf(HWND hwnd) { return ControlOf<MenuState>(hwnd); }

// The menu's own items are searched before any submenu, so where an id occurs at both levels the
// outer one is found. The submenus are then searched depth first, in item order. On failure *where
// is left untouched, which is why callers start it at NULLHANDLE. The pointer returned points into
// the items vector, so an insert or erase in that menu makes it stale.
MenuItemRecord *FindMenuItem(HWND menu, USHORT id, bool submenus, HWND *where) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr) return nullptr;
  for (MenuItemRecord &item : state->items)
    if (item.id == id) {
      if (where) *where = menu;
      return &item;
    }
  if (!submenus) return nullptr;
  for (MenuItemRecord &item : state->items)
    if (item.submenu != NULLHANDLE)
      if (MenuItemRecord *found = FindMenuItem(item.submenu, id, true, where)) return found;
  return nullptr;
}

namespace {

constexpr char kMenuFont[] = "8.Helv";

MRESULT InsertItem(HWND hwnd, MenuState &state, const MENUITEM *mi, const char *text) {
  if (mi == nullptr) return MRFROMSHORT(MIT_ERROR);
  // A submenu has to exist as a menu window before its item can be inserted; otherwise nothing is
  // changed and the caller gets MIT_ERROR.
  if ((mi->afStyle & MIS_SUBMENU) && MenuOf(mi->hwndSubMenu) == nullptr) return MRFROMSHORT(MIT_ERROR);
  int count = static_cast<int>(state.items.size());
  // A position past the end appends: with three items, position 7 becomes 3. A negative position
  // other than MIT_END is refused below, before the list is touched.
  int at = mi->iPosition == MIT_END || mi->iPosition > count ? count : mi->iPosition;
  if (at < 0) return MRFROMSHORT(MIT_ERROR);
  MenuItemRecord item;
  item.style = mi->afStyle;
  item.attribute = mi->afAttribute;
  item.id = mi->id;
  item.text = (text != nullptr && !(mi->afStyle & MIS_SEPARATOR)) ? text : "";
  item.submenu = (mi->afStyle & MIS_SUBMENU) ? mi->hwndSubMenu : NULLHANDLE;
  item.handle = mi->hItem;
  state.items.insert(state.items.begin() + at, std::move(item));
  // Keeps the selection on the same item: with item 2 selected, an insert at 1 moves it to 3. With
  // no selection, -1 is below any valid position and stays as it is.
  if (state.selected >= at) ++state.selected;
  MenuChanged(hwnd);
  return MRFROMSHORT(at);
}

// Answers with the number of items left in the menu that held the item, which may be a submenu.
// When the id is not found, the answer is the unchanged count of the menu asked.
MRESULT DeleteItem(HWND hwnd, USHORT id, bool submenus) {
  HWND where = NULLHANDLE;
  MenuItemRecord *item = FindMenuItem(hwnd, id, submenus, &where);
  MenuState *state = MenuOf(where);
  if (item == nullptr || state == nullptr) {
    MenuState *own = MenuOf(hwnd);
    return MRFROMSHORT(own != nullptr ? own->items.size() : 0);
  }
  // The submenu handle and the index are taken now because the erase below ends the record that
  // item points to.
  HWND sub = item->submenu;
  int index = static_cast<int>(item - state->items.data());
  // An open submenu is closed together with its whole chain before its window goes, so no open
  // menu keeps a child link to a destroyed window.
  if (state->child == sub && sub != NULLHANDLE) DismissMenus(where);
  state->items.erase(state->items.begin() + index);
  // Deleting the selected item leaves nothing selected, and deleting an earlier one shifts the
  // index down: with 3 selected, deleting 1 gives 2.
  if (state->selected == index)
    state->selected = -1;
  else if (state->selected > index)
    --state->selected;
  // A menu owns the submenus its items name, so deleting the item destroys the submenu's window as
  // well. The record is already out of the list by then.
  if (sub != NULLHANDLE) WinDestroyWindow(sub);
  MenuChanged(where);
  // The state is looked up afresh, since destroying and repainting windows runs other code and the
  // menu may be gone.
  state = MenuOf(where);
  return MRFROMSHORT(state != nullptr ? state->items.size() : 0);
}

MRESULT SetAttribute(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  HWND where = NULLHANDLE;
  MenuItemRecord *item = FindMenuItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where);
  if (item == nullptr) return MRFROMLONG(FALSE);
  USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
  // Bits outside the mask keep their value. With attribute 5, mask 3 and value 2, the 4 is kept
  // and the result is 6.
  item->attribute = static_cast<USHORT>((item->attribute & ~mask) | (value & mask));
  MenuChanged(where);
  return MRFROMLONG(TRUE);
}

// Submenus are searched without being asked for, as the message passes just an id. A separator
// takes no text, and a null text clears the item's.
MRESULT SetText(HWND hwnd, USHORT id, const char *text) {
  HWND where = NULLHANDLE;
  MenuItemRecord *item = FindMenuItem(hwnd, id, true, &where);
  if (item == nullptr || (item->style & MIS_SEPARATOR)) return MRFROMLONG(FALSE);
  item->text = text != nullptr ? text : "";
  MenuChanged(where);
  return MRFROMLONG(TRUE);
}

MRESULT QueryItem(HWND hwnd, MPARAM mp1, MENUITEM *out) {
  HWND where = NULLHANDLE;
  MenuItemRecord *item = FindMenuItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where);
  MenuState *state = MenuOf(where);
  // A found item means that FindMenuItem also set where, so state can be used below once item is
  // known not to be null. The position reported is the index within the menu that holds the item.
  if (item == nullptr || out == nullptr) return MRFROMLONG(FALSE);
  *out = {static_cast<SHORT>(item - state->items.data()),
          item->style,
          item->attribute,
          item->id,
          item->submenu,
          item->handle};
  return MRFROMLONG(TRUE);
}

// The second half of mp1 is the buffer size here, not a submenu flag, so the search takes in the
// submenus in any case.
MRESULT QueryText(HWND hwnd, MPARAM mp1, char *buffer) {
  MenuItemRecord *item = FindMenuItem(hwnd, SHORT1FROMMP(mp1), true);
  SHORT size = static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (item == nullptr || buffer == nullptr || size <= 0) return MRFROMSHORT(0);
  // One byte is kept for the terminator: a size of 5 and a text of 7 characters copy 4 and a zero.
  // The count returned leaves the terminator out.
  std::size_t copied = std::min<std::size_t>(item->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, item->text.data(), copied);
  buffer[copied] = '\0';
  return MRFROMSHORT(copied);
}

MRESULT Create(HWND hwnd) {
  Window *w = Find(hwnd);
  // The default font is set just when the window has none of its own, so a font given at creation
  // is kept.
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, 0, nullptr, 0) == 0)
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, sizeof kMenuFont, const_cast<char *>(kMenuFont));
  // A menu created under another window is left alone here; it is made a pop-up when it is first
  // opened.
  if (IsTopLevel(w)) MakePopup(hwnd);
  return MRFROMLONG(FALSE);
}

void Destroy(MenuState &state) {
  // The handles are gathered first so that the loop does not walk the items while windows are
  // being destroyed.
  std::vector<HWND> subs;
  for (const MenuItemRecord &item : state.items)
    if (item.submenu != NULLHANDLE) subs.push_back(item.submenu);
  for (HWND sub : subs) WinDestroyWindow(sub);
}

}  // namespace

MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Creation is handled before the state is looked up, because Create works from the window handle
  // alone.
  if (msg == WM_CREATE) return Create(hwnd);
  MenuState *state = MenuOf(hwnd);
  if (state == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      if (state->open) DismissMenus(hwnd);
      // Dismissing sends messages to the owner, so the state is fetched again before the submenus
      // are destroyed.
      if ((state = MenuOf(hwnd)) != nullptr) Destroy(*state);
      return 0;
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      PaintMenu(hwnd, hps, *state);
      WinEndPaint(hps);
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP:
      // The root holds the capture and works the input for the whole chain. Input that reaches a
      // submenu or a closed menu is swallowed and reported as handled.
      if (state->open && state->root == hwnd) MenuMouse(hwnd, msg, mp1);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (state->open && state->root == hwnd) MenuKey(hwnd, mp1, mp2);
      return MRFROMLONG(TRUE);
    case WM_CONTEXTMENU:  // a button 2 click in an open menu is one of its own
      return MRFROMLONG(TRUE);
    case MM_INSERTITEM:
      return InsertItem(hwnd, *state, static_cast<const MENUITEM *>(PVOIDFROMMP(mp1)),
                        static_cast<const char *>(PVOIDFROMMP(mp2)));
    case MM_DELETEITEM:
      return DeleteItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(state->items.size());
    case MM_QUERYITEM:
      return QueryItem(hwnd, mp1, static_cast<MENUITEM *>(PVOIDFROMMP(mp2)));
    case MM_SETITEMTEXT:
      return SetText(hwnd, SHORT1FROMMP(mp1), static_cast<const char *>(PVOIDFROMMP(mp2)));
    case MM_QUERYITEMTEXT:
      return QueryText(hwnd, mp1, static_cast<char *>(PVOIDFROMMP(mp2)));
    case MM_SETITEMATTR:
      return SetAttribute(hwnd, mp1, mp2);
    case MM_QUERYITEMATTR: {
      MenuItemRecord *item = FindMenuItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
      // The answer is the attribute cut down to the bits asked for, so 0 can mean that they are
      // clear or that there is no such item.
      return MRFROMSHORT(item != nullptr ? item->attribute & SHORT1FROMMP(mp2) : 0);
    }
    case MM_ITEMIDFROMPOSITION: {
      // Read as signed, so 0xFFFF becomes -1 and is refused instead of indexing far past the end.
      SHORT at = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (at < 0 || at >= static_cast<SHORT>(state->items.size())) return MRFROMSHORT(MIT_ERROR);
      return MRFROMSHORT(state->items[at].id);
    }
    case MM_SELECTITEM: {
      HWND where = NULLHANDLE;
      MenuItemRecord *item = FindMenuItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where);
      MenuState *in = MenuOf(where);
      if (item == nullptr || in == nullptr) return MRFROMLONG(FALSE);
      // The index counts within the menu that holds the item, so where is passed on and not hwnd.
      SelectMenuItem(where, static_cast<int>(item - in->items.data()));
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID:
      return MRFROMSHORT(state->selected >= 0 ? state->items[state->selected].id : MIT_NONE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2win
