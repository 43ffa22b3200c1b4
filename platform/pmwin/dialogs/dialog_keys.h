// The dialog manager's keyboard: Tab and Shift+Tab through the tab stops, the arrow keys
// inside a group, Enter for the default push button (else DID_OK), Escape for DID_CANCEL,
// and mnemonics. Keys reach the dialog when the control with the focus passes them on.
#pragma once

#include "os2.h"

namespace os2win {

// Acts on a WM_CHAR that reached the dialog; true when it was the dialog's key.
bool HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2);

}  // namespace os2win
