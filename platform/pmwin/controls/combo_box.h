// WC_COMBOBOX as a drop-down list (CBS_DROPDOWNLIST): a field that shows the chosen item
// and a button that opens the list of items below it, in a pop-up window of its own over
// everything else. The LM_ messages go to that list; the owner hears CBN_LBSELECT when the
// choice changes and CBN_SHOWLIST when it opens. While it is open the box keeps the focus
// and holds the mouse, the list takes the keys, and a click outside closes it.
#pragma once

#include "os2.h"
#include "pmwin/window_record.h"

namespace os2win {

struct ComboBoxState : ControlState {
  HWND list = NULLHANDLE;  // a pop-up list box, hidden while closed
  bool open = false;
  bool choosing = false;  // button 1 went down in the open list
};

constexpr LONG kComboListItems = 6;  // the open list's height, in items

void PaintComboBox(HWND hwnd, const ComboBoxState &s);

}  // namespace os2win
