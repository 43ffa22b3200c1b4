/*
 * Runs a menu from opening to closing and reports to its owner. The open menus form a chain linked
 * by root, parent and child; the root holds the captures, the owner and the flags, and the mouse
 * and key handlers find the menu of the chain that the input concerns. Pointer moves go through
 * Hover, which selects, opens and closes submenus, while clicks and keys end in Choose. The
 * owner's handlers run in the middle of many of these steps and may change or destroy menus, so
 * states are looked up or checked again after some of the messages.
 */
#include "pmwin/controls/menu_mode.h"

#include <algorithm>

#include "pmwin/controls/control_look.h"
#include "pmwin/controls/menu_layout.h"
#include "pmwin/popup_window.h"

namespace os2win {

namespace {

constexpr LONG kSubmenuOverlap = 3;

// The owner is recorded on the root alone, so a submenu reaches it through its root link. Once
// that link is cleared the answer is NULLHANDLE.
HWND OwnerOf(const MenuState &state) {
  MenuState *root = MenuOf(state.root);
  return root != nullptr ? root->owner : NULLHANDLE;
}

RECTL ScreenRect(HWND hwnd) {
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  return {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

bool Contains(const RECTL &r, POINTL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

// The deepest open menu of the chain.
HWND Deepest(HWND root) {
  HWND at = root;
  // The bound keeps the walk finite should the child links ever form a loop.
  for (int guard = 0; guard < 64; ++guard) {
    MenuState *s = MenuOf(at);
    if (s == nullptr || s->child == NULLHANDLE) return at;
    at = s->child;
  }
  return at;
}

// Closes the submenus opened from menu, deepest first.
void CloseChildren(HWND menu) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr || state->child == NULLHANDLE) return;
  HWND child = state->child;
  // The recursion comes before the unlinking, so the owner hears WM_MENUEND from the innermost
  // menu outward.
  CloseChildren(child);
  state->child = NULLHANDLE;
  MenuState *c = MenuOf(child);
  if (c == nullptr) return;
  // The owner has to be read before root is cleared below, since OwnerOf goes through it.
  HWND owner = OwnerOf(*c);
  c->open = false;
  c->selected = -1;
  c->parent = c->root = NULLHANDLE;
  WinShowWindow(child, FALSE);
  WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(WinQueryWindowULong(child, QWS_ID)), MPFROMHWND(child));
}

void OpenSubmenu(HWND menu, int index, bool selectFirst) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr || index < 0 || index >= static_cast<int>(state->items.size())) return;
  const MenuItemRecord &item = state->items[index];
  HWND sub = item.submenu;
  MenuState *s = MenuOf(sub);
  // A submenu that is already open is left as it is, so repeated pointer moves over its item
  // neither reopen it nor send WM_INITMENU again.
  if (s == nullptr || state->child == sub || !MakePopup(sub)) return;
  CloseChildren(menu);
  // The id is copied before WM_INITMENU goes out, because item refers into a vector that the
  // owner's handler may change.
  USHORT id = item.id;
  s->root = state->root;
  s->parent = menu;
  s->selected = -1;
  state->child = sub;
  // Sent before the layout, so that items the owner adds or alters in its handler are counted in
  // the size.
  WinSendMsg(OwnerOf(*state), WM_INITMENU, MPFROMSHORT(id), MPFROMHWND(sub));
  // The handler may have destroyed either menu or closed the chain. In the latter case child no
  // longer names this submenu, and it must not be shown.
  if (MenuOf(sub) == nullptr || MenuOf(menu) == nullptr || state->child != sub) return;
  RECTL parent = ScreenRect(menu);
  RECTL place = index < static_cast<int>(state->places.size()) ? state->places[index] : RECTL{};
  SIZEL size = LayOutMenu(sub, *s);
  LONG x = parent.xRight - kSubmenuOverlap;
  // A submenu that would pass the right screen edge goes to the left of its parent. For a parent
  // from 900 to 1000, a submenu 100 wide and a screen of 1024, x is first 997 and then 803.
  if (x + size.cx > WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) x = parent.xLeft - size.cx + kSubmenuOverlap;
  // The 3 makes up for the frame and padding that LayOutMenu leaves above the first item. With the
  // parent's bottom at 200 and the item's top at 45, the submenu's top is 248 and its first item
  // starts at 245.
  LONG top = parent.yBottom + place.yTop + 3;  // the first item level with the one that opened it
  s->open = true;
  ShowPopup(sub, x, top - size.cy, size.cx, size.cy);
  // Opened by key, the submenu starts with its first selectable item selected; opened by the
  // pointer, it starts with none.
  if (selectFirst) {
    auto first = std::find_if(s->items.begin(), s->items.end(), Selectable);
    if (first != s->items.end()) SelectMenuItem(sub, static_cast<int>(first - s->items.begin()));
  }
  RepaintNow(sub);
}

// The item was chosen: a submenu opens, an item that can be chosen closes the menus and
// posts its command, any other does nothing.
void Choose(HWND menu, int index, bool byPointer) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr || index < 0 || index >= static_cast<int>(state->items.size())) return;
  const MenuItemRecord &item = state->items[index];
  if (!Selectable(item) || (item.attribute & MIA_DISABLED)) return;
  if (item.style & MIS_SUBMENU) {
    OpenSubmenu(menu, index, !byPointer);
    return;
  }
  // What is needed later is copied here, because the owner's WM_MENUSELECT handler may change the
  // items and DismissMenus clears a submenu's root link.
  USHORT id = item.id;
  bool stays = (item.attribute & MIA_NODISMISS) != 0;
  HWND owner = OwnerOf(*state), root = state->root;
  // The owner's answer decides whether WM_COMMAND is posted. A zero answer withholds the command,
  // but the menus still close unless the item has MIA_NODISMISS.
  bool post = LONGFROMMR(WinSendMsg(owner, WM_MENUSELECT, MPFROM2SHORT(id, TRUE), MPFROMHWND(menu))) != 0;
  if (!stays) DismissMenus(root);
  // Posted and not sent, so the command is handled after the WM_MENUEND messages that closing has
  // sent.
  if (post) WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, byPointer));
}

// The next item that can be selected after from, going by step, wrapping round.
int Step(const MenuState &state, int from, int step) {
  int n = static_cast<int>(state.items.size());
  if (n == 0) return -1;
  // With no selection the walk starts just outside the list: of three items, going down reaches 0
  // first and going up reaches 2. Adding n below keeps the remainder from turning negative when
  // stepping up from 0. After n tries the walk is back at its start, so a lone selectable item is
  // found again and a menu without one gives -1.
  int at = from < 0 ? (step > 0 ? -1 : n) : from;
  for (int tries = 0; tries < n; ++tries) {
    at = (at + step + n) % n;
    if (Selectable(state.items[at])) return at;
  }
  return -1;
}

POINTL ScreenPoint(HWND root, MPARAM mp1) {
  // The halves are read as signed, since under capture the pointer may be left of or below the
  // root and its coordinates negative.
  POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(root, HWND_DESKTOP, &p, 1);
  return p;
}

// The open menu of the chain under the point, deepest first, and the item there.
HWND MenuUnder(HWND root, POINTL p, int *index) {
  std::vector<HWND> chain;
  for (HWND at = root; at != NULLHANDLE && chain.size() < 64;
       at = MenuOf(at) ? MenuOf(at)->child : NULLHANDLE)
    chain.push_back(at);
  // Deepest first matters because a submenu overlaps its parent by a few pels, and a point there
  // belongs to the submenu on top.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    RECTL r = ScreenRect(*it);
    if (!Contains(r, p)) continue;
    *index = MenuItemAt(*MenuOf(*it), p.x - r.xLeft, p.y - r.yBottom);
    // The menu is returned even when the point is on its frame and the index is -1. A press there
    // is therefore not taken for a click outside.
    return *it;
  }
  *index = -1;
  return NULLHANDLE;
}

bool ButtonChooses(const MenuState &root, int button) {
  ULONG any = PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3;
  // When the caller named no button, button 1 alone chooses; otherwise the named ones do, and
  // button 1 counts just if it is among them.
  if (!(root.flags & any)) return button == 1;
  static constexpr ULONG kFlag[] = {0, PU_MOUSEBUTTON1, PU_MOUSEBUTTON2, PU_MOUSEBUTTON3};
  return (root.flags & kFlag[button]) != 0;
}

// The pointer is over item index of menu: it is selected there, and a submenu item opens
// its submenu; whatever was open deeper than menu closes.
void Hover(HWND menu, int index) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr) return;
  // A separator or static item counts as no item, so moving onto one clears the selection and
  // closes any submenu.
  if (index >= 0 && !Selectable(state->items[index])) index = -1;
  // Moving back from a submenu to the item that opened it must not close it, so its child is kept.
  bool keepsChild = index >= 0 && state->child != NULLHANDLE && state->items[index].submenu == state->child;
  if (!keepsChild) CloseChildren(menu);
  if (index != state->selected) SelectMenuItem(menu, index);
  // A disabled submenu item is still selected, but its submenu stays shut.
  if (index >= 0 && (state->items[index].style & MIS_SUBMENU) &&
      !(state->items[index].attribute & MIA_DISABLED))
    OpenSubmenu(menu, index, false);
}

}  // namespace

void SelectMenuItem(HWND menu, int index) {
  MenuState *state = MenuOf(menu);
  // Selecting the same item again does nothing, so the owner gets no repeated WM_MENUSELECT while
  // the pointer moves within one item.
  if (state == nullptr || index >= static_cast<int>(state->items.size()) || index == state->selected) return;
  state->selected = index;
  if (state->open) RepaintNow(menu);
  // Clearing the selection is not reported to the owner.
  if (index < 0) return;
  WinSendMsg(OwnerOf(*state), WM_MENUSELECT, MPFROM2SHORT(state->items[index].id, FALSE), MPFROMHWND(menu));
}

BOOL OpenPopupMenu(HWND menu, HWND owner, POINTL point, LONG idItem, ULONG flags) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr || !MakePopup(menu)) return FALSE;
  // Closed before the new owner is stored, so that the WM_MENUEND of the earlier opening goes to
  // the owner it had then.
  if (state->open) DismissMenus(menu);
  state->root = menu;
  state->parent = state->child = NULLHANDLE;
  state->owner = owner;
  state->flags = flags;
  state->selected = -1;
  state->openedAt = point;
  state->heldButton = 0;
  static constexpr ULONG kHeld[] = {0, PU_MOUSEBUTTON1DOWN, PU_MOUSEBUTTON2DOWN, PU_MOUSEBUTTON3DOWN};
  // PU_MOUSEBUTTON3DOWN contains the bits of the other two, so it serves as the mask and the
  // masked value is compared whole. Testing for a single bit would confuse button 3 with the
  // others.
  for (int b = 1; b <= 3; ++b)
    if ((flags & PU_MOUSEBUTTON3DOWN) == kHeld[b]) state->heldButton = b;
  WinSendMsg(owner, WM_INITMENU, MPFROMSHORT(WinQueryWindowULong(menu, QWS_ID)), MPFROMHWND(menu));
  // The owner may have destroyed the menu in its WM_INITMENU handler, so the state is looked up
  // again before the layout.
  state = MenuOf(menu);
  if (state == nullptr) return FALSE;
  SIZEL size = LayOutMenu(menu, *state);
  LONG x = point.x, y = point.y;
  int item = -1;
  // The menu's own items alone are searched. If two share the id, the last one counts.
  for (std::size_t i = 0; i < state->items.size(); ++i)
    if (state->items[i].id == static_cast<USHORT>(idItem)) item = static_cast<int>(i);
  if ((flags & PU_POSITIONONITEM) && item >= 0) {
    const RECTL &r = state->places[item];
    // Puts the point 4 pels inside the item's left edge and at half its height. For a point at
    // (100, 200) and an item with left 3 and y from 27 to 45, the menu goes to (93, 164).
    x = point.x - r.xLeft - 4;
    y = point.y - (r.yBottom + r.yTop) / 2;
  }
  state->open = true;
  ShowPopup(menu, x, y, size.cx, size.cy);
  // Both captures go to the root, because MenuProc passes mouse and key input on for the root
  // alone.
  WinSetCapture(HWND_DESKTOP, menu);
  SetKeyCapture(menu);
  if ((flags & (PU_SELECTITEM | PU_POSITIONONITEM)) && item >= 0 && Selectable(state->items[item]))
    SelectMenuItem(menu, item);
  RepaintNow(menu);
  return TRUE;
}

void DismissMenus(HWND hwnd) {
  MenuState *state = MenuOf(hwnd);
  if (state == nullptr || !state->open) return;
  // Any open menu of the chain may be passed in; closing starts from its root.
  HWND root = state->root != NULLHANDLE ? state->root : hwnd;
  MenuState *r = MenuOf(root);
  if (r == nullptr) return;
  CloseChildren(root);
  HWND owner = r->owner;
  r->open = false;
  r->selected = -1;
  // The captures are given up just if the root still has them, since a handler of the messages
  // sent above may have taken them for another window.
  if (WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (QueryKeyCapture() == root) SetKeyCapture(NULLHANDLE);
  WinShowWindow(root, FALSE);
  WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(WinQueryWindowULong(root, QWS_ID)), MPFROMHWND(root));
}

void MenuMouse(HWND root, ULONG msg, MPARAM mp1) {
  MenuState *r = MenuOf(root);
  if (r == nullptr || !r->open) return;
  POINTL p = ScreenPoint(root, mp1);
  int index = -1;
  HWND menu = MenuUnder(root, p, &index);
  int button = msg == WM_BUTTON1DOWN || msg == WM_BUTTON1UP   ? 1
               : msg == WM_BUTTON2DOWN || msg == WM_BUTTON2UP ? 2
                                                              : 3;
  // Compared in screen coordinates with the opening point; a difference of one pel already counts
  // as a move.
  bool moved = p.x != r->openedAt.x || p.y != r->openedAt.y;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (menu != NULLHANDLE) {
        Hover(menu, index);
      } else if (HWND deepest = Deepest(root); MenuOf(deepest)->child == NULLHANDLE) {
        // Off the menus, the deepest one loses its selection, while the items that lead to it stay
        // selected in the menus above.
        SelectMenuItem(deepest, -1);
      }
      return;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      if (menu == NULLHANDLE) {
        DismissMenus(root);  // a click outside closes it, and goes no further
        return;
      }
      // A fresh press ends the hold of the button that opened the menu, so its release is no
      // longer treated as the opening one.
      r->heldButton = 0;
      Hover(menu, index);
      return;
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP: {
      bool first = r->heldButton == button;
      if (first) r->heldButton = 0;
      if (menu == NULLHANDLE) {
        // The release of the press that opened it: a click leaves it open, a drag away closes it.
        if (first && moved) DismissMenus(root);
        return;
      }
      // The opening press may also choose: held, dragged onto an item and released, it does so if
      // the flags allow that button.
      if (index >= 0 && ButtonChooses(*r, button)) Choose(menu, index, true);
      return;
    }
  }
}

void MenuKey(HWND root, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return;
  MenuState *r = MenuOf(root);
  if (r == nullptr || !r->open) return;
  // Keys act on the deepest open menu, even while the pointer is over another.
  HWND menu = Deepest(root);
  MenuState *state = MenuOf(menu);
  USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  // Escape is handled ahead of the PU_KEYBOARD test, so it works in a menu opened without that
  // flag. It closes one level at a time, and at the pop-up the whole menu.
  if (vk == VK_ESC) {
    if (state->parent != NULLHANDLE)
      CloseChildren(state->parent);
    else
      DismissMenus(root);
    return;
  }
  if (!(r->flags & PU_KEYBOARD)) return;
  switch (vk) {
    case VK_DOWN:
    case VK_UP:
      SelectMenuItem(menu, Step(*state, state->selected, vk == VK_DOWN ? 1 : -1));
      return;
    case VK_RIGHT:
      if (state->selected >= 0 && (state->items[state->selected].style & MIS_SUBMENU))
        Choose(menu, state->selected, false);
      return;
    case VK_LEFT:
      if (state->parent != NULLHANDLE) CloseChildren(state->parent);
      return;
    case VK_NEWLINE:
    case VK_ENTER:
      // With nothing selected the index is -1, which Choose ignores.
      Choose(menu, state->selected, false);
      return;
  }
  if (!(fs & KC_CHAR) || vk != 0) return;
  for (std::size_t i = 0; i < state->items.size(); ++i) {
    // The first selectable item whose mnemonic matches is chosen at once. If it has a submenu,
    // that opens with its first selectable item selected, as this is not the pointer.
    if (!Selectable(state->items[i]) || !MatchesMnemonic(state->items[i].text.c_str(), mp2)) continue;
    SelectMenuItem(menu, static_cast<int>(i));
    Choose(menu, static_cast<int>(i), false);
    return;
  }
}

void MenuChanged(HWND menu) {
  MenuState *state = MenuOf(menu);
  if (state == nullptr) return;
  if (state->selected >= static_cast<int>(state->items.size())) state->selected = -1;
  // A closed menu needs no layout here, since opening it lays it out.
  if (!state->open) return;
  SIZEL size = LayOutMenu(menu, *state);
  SWP swp;
  WinQueryWindowPos(menu, &swp);
  // The top edge stays where it was: a menu at y 100 and 48 high that grows to 66 moves to y 82,
  // and its top remains at 148.
  ShowPopup(menu, swp.x, swp.y + swp.cy - size.cy, size.cx, size.cy);
  RepaintNow(menu);
}

}  // namespace os2win
