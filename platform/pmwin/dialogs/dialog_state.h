// What the dialog manager keeps of a dialog (Window::dialogState): whether and how it was
// dismissed, and the control that gets the focus once the dialog is shown.
#pragma once

#include <memory>

#include "pmwin/window_record.h"

namespace os2win {

struct DialogState {
  bool dismissed = false;
  ULONG result = DID_ERROR;
  HWND initialFocus = NULLHANDLE;   // set while the template's focus waits for the dialog to show
  HWND disabledOwner = NULLHANDLE;  // the owner its loop disabled, enabled again at its dismissal
};

// The dialog record of a window, made on first use: any window can be run as a dialog.
// nullptr for no window.
std::shared_ptr<DialogState> DialogOf(HWND hwnd);

// Enables the owner that the dialog's loop disabled, once.
void EnableOwner(DialogState &dialog);

// Gives the focus to the control the template chose, if that still waits for the dialog
// to be shown and the dialog now shows.
void ApplyInitialFocus(HWND hwnd);

}  // namespace os2win
