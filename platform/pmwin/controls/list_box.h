// WC_LISTBOX: a single-selection list of text items over a vertical scroll bar of its
// own. Items are drawn from the top index down, one line of the control's font each; the
// selection shows in the hilite colours, and the cursor (the selected item) carries the
// dotted focus rectangle while the list has the focus.
#pragma once

#include "os2.h"
#include "pmwin/controls/list_items.h"
#include "pmwin/window_record.h"

namespace os2win {

struct ListBoxState : ControlState {
  ListItems items;
  long top = 0;  // the first item shown
  long selected = kNoItem;
  TypeAhead typeAhead;
  HWND scrollBar = NULLHANDLE;
  LONG itemHeight = 0;    // measured from the font when it is first needed
  bool tracking = false;  // button 1 went down on an item and is not up yet
};

// The rectangle items are drawn in: inside the border, left of the scroll bar.
RECTL ListArea(HWND hwnd);
LONG ItemHeight(HWND hwnd, ListBoxState *s);
long VisibleItems(HWND hwnd, ListBoxState *s);
// The item at y (window coordinates): one before the top index above the items, the last
// item below them.
long ListItemAt(HWND hwnd, ListBoxState *s, LONG y);

void PaintListBox(HWND hwnd, ListBoxState *s);

}  // namespace os2win
