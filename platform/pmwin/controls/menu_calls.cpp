// WinLoadMenu and WinPopupMenu.
#include "pmwin/controls/menu_mode.h"
#include "pmwin/window_tree.h"
#include "resources/resources.h"

using namespace os2win;

namespace {

// A menu window for the template's items, each submenu a menu of its own; NULLHANDLE
// when one cannot be made.
HWND BuildMenu(HWND owner, ULONG id, const os2res::MenuItemTemplate *items, std::size_t count) {
  // Made without size or visible style, since loading a menu does not show it.
  HWND menu =
      WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_BOTTOM, id, nullptr, nullptr);
  if (menu == NULLHANDLE) return NULLHANDLE;
  for (std::size_t i = 0; i < count; ++i) {
    const os2res::MenuItemTemplate &t = items[i];
    // MIT_END appends each item, which keeps the template's order.
    MENUITEM mi{MIT_END,
                static_cast<USHORT>(t.style),
                static_cast<USHORT>(t.attribute),
                static_cast<USHORT>(t.id),
                NULLHANDLE,
                0};
    // A submenu is built completely, with this menu as its owner, before the item that refers to
    // it is inserted.
    if ((t.style & MIS_SUBMENU) &&
        (mi.hwndSubMenu = BuildMenu(menu, t.id, t.submenu, t.submenuCount)) == NULLHANDLE) {
      WinDestroyWindow(menu);
      return NULLHANDLE;
    }
    if (SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(t.text))) ==
        static_cast<USHORT>(MIT_ERROR)) {
      // The failed insertion left the submenu unattached, so it is destroyed here by its own
      // handle, ahead of the menu that owns it.
      WinDestroyWindow(mi.hwndSubMenu);
      WinDestroyWindow(menu);
      return NULLHANDLE;
    }
  }
  return menu;
}

}  // namespace

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  const os2res::MenuTemplate *t = os2res::FindMenu(hmod, idMenu);
  if (t == nullptr || MainSession() == nullptr) return NULLHANDLE;
  // The desktop and object windows stand for no owner, so they skip the lookup that other handles
  // must pass.
  HWND owner = hwndFrame == HWND_DESKTOP || hwndFrame == HWND_OBJECT ? NULLHANDLE : hwndFrame;
  if (owner != NULLHANDLE && Find(owner) == nullptr) return NULLHANDLE;
  return BuildMenu(owner, idMenu, t->items, t->count);
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs) {
  if (MenuOf(hwndMenu) == nullptr || FindOrDesktop(hwndParent) == nullptr) return FALSE;
  if (hwndOwner != NULLHANDLE && Find(hwndOwner) == nullptr) return FALSE;
  POINTL point{x, y};
  // The point comes in relative to the parent and is opened in desktop coordinates. For a parent
  // at 100, 50 the point 10, 20 becomes 110, 70.
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &point, 1);
  return OpenPopupMenu(hwndMenu, hwndOwner, point, idItem, fs);
}
