// WC_COMBOBOX as a drop-down list (CBS_DROPDOWNLIST): a field that shows the chosen item
// and a button that opens the list of items below it. The LM_ messages go to that list;
// the owner hears CBN_LBSELECT when the choice changes and CBN_SHOWLIST when it opens.
#pragma once

#include "os2.h"
#include "pmwin/window_record.h"

namespace os2win {

struct ComboBoxState : ControlState {
  HWND list = NULLHANDLE;  // a list box beside the combination box in its parent, hidden while closed
  bool open = false;
  bool pressed = false;    // the button is held down
};

constexpr LONG kComboListItems = 6;  // the open list's height, in items

void PaintComboBox(HWND hwnd, const ComboBoxState &s);

}  // namespace os2win
