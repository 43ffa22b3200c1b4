// Where a menu's items lie and how it is drawn: a column of items in the menu font inside
// a raised two-pel border, a column for the check mark at the left and one for a
// submenu's arrow at the right.
#pragma once

#include "pmwin/controls/menu_state.h"

namespace os2win {

// Places the items (state.places) and returns the size the menu needs.
SIZEL LayOutMenu(HWND hwnd, MenuState &state);
// The index of the item at (x, y) of the window, or -1.
int MenuItemAt(const MenuState &state, LONG x, LONG y);
// Whether the item can be selected: no separator, nor a static item.
bool Selectable(const MenuItemRecord &item);

void PaintMenu(HWND hwnd, HPS hps, const MenuState &state);

}  // namespace os2win
