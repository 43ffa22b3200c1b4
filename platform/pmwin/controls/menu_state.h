// A menu's own state: its items, the one selected, where each lies, and, while the menu is
// open, its place in the chain of open menus (the pop-up, then each submenu opened from
// it).
#pragma once

#include <string>
#include <vector>

#include "pmwin/window_record.h"

namespace os2win {

struct MenuItemRecord {
  USHORT style = MIS_TEXT;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
  HWND submenu = NULLHANDLE;
  ULONG handle = 0;
};

struct MenuState : ControlState {
  std::vector<MenuItemRecord> items;
  int selected = -1;          // index of the selected item, -1 for none
  std::vector<RECTL> places;  // each item's rectangle in the window, from the last layout
  // While open.
  bool open = false;
  HWND root = NULLHANDLE;    // the pop-up menu of the chain (itself for the pop-up)
  HWND parent = NULLHANDLE;  // the menu whose item opened it; NULLHANDLE for the pop-up
  HWND child = NULLHANDLE;   // the submenu it has open
  // The pop-up's own, as WinPopupMenu set them.
  HWND owner = NULLHANDLE;  // told WM_INITMENU, WM_MENUSELECT, WM_MENUEND, WM_COMMAND
  ULONG flags = 0;          // PU_*
  int heldButton = 0;       // opened while this button was held: its release may choose
  POINTL openedAt{};        // the screen point it opened at
};

// The state of a menu window; nullptr for a window that is no menu.
MenuState *MenuOf(HWND hwnd);

// The item of id in the menu, or with submenus, in the submenus too; *where receives the
// menu that holds it.
MenuItemRecord *FindMenuItem(HWND menu, USHORT id, bool submenus, HWND *where = nullptr);

}  // namespace os2win
