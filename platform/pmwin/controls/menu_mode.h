// A menu while it is open: the pop-up holds the pointer and the keys, and each submenu
// opened from it joins the chain. Selecting, choosing and closing, with what the owner is
// told: WM_INITMENU before a menu shows, WM_MENUSELECT as the selection moves and when an
// item is chosen, WM_MENUEND as each menu closes, and the chosen item's WM_COMMAND posted.
#pragma once

#include "pmwin/controls/menu_state.h"

namespace os2win {

// Opens the pop-up with its bottom-left corner at the screen point, or, with
// PU_POSITIONONITEM, with the item idItem under it.
BOOL OpenPopupMenu(HWND menu, HWND owner, POINTL point, LONG idItem, ULONG flags);
// Closes every menu of the chain that hwnd belongs to, without a command.
void DismissMenus(HWND hwnd);
// Moves the selection of an open menu to index (-1: none).
void SelectMenuItem(HWND menu, int index);

// The pop-up's mouse and keyboard input, for the whole chain.
void MenuMouse(HWND root, ULONG msg, MPARAM mp1);
void MenuKey(HWND root, MPARAM mp1, MPARAM mp2);

// The menu's items changed: laid out and painted again where it is open.
void MenuChanged(HWND menu);

}  // namespace os2win
