// A dialog's items are its child windows in z-order from the top, which is the order of
// its template: the order in which Tab visits them. A WS_GROUP item starts a group that
// runs up to the next WS_GROUP item; the arrow keys move inside a group.
#pragma once

#include <vector>

#include "pmwin/window_record.h"

namespace os2win {

// The items of dialog, front first.
std::vector<HWND> DialogItems(HWND dialog);

// What the item says it is (WM_QUERYDLGCODE, DLGC_*).
ULONG DialogCode(HWND item);

// The item that is, or holds, window; NULLHANDLE when it lies outside the dialog's items.
HWND ItemHolding(HWND dialog, HWND window);

// The first item that can take the focus as a tab stop (WS_TABSTOP, visible, enabled).
HWND FirstTabItem(HWND dialog);
// The next tab stop after from (before it when backward), wrapping around; from may be
// NULLHANDLE, which starts at the beginning (or the end). NULLHANDLE when there is none.
HWND NextTabItem(HWND dialog, HWND from, bool backward);
// The next item of from's group that can take the focus (visible, enabled, not a static),
// wrapping inside the group; from itself when it is alone.
HWND NextGroupItem(HWND dialog, HWND from, bool backward);
// The checked radio button of item's group, or NULLHANDLE.
HWND CheckedRadioOfGroup(HWND dialog, HWND item);

}  // namespace os2win
