// The signals that end a session from outside (SIGTERM, SIGINT, SIGHUP), and the loss of
// the display, become a WM_CLOSE posted to the program's main window (the window of its
// switch entry, once there is one), so the program closes as its own close path does. A
// signal while the first close is being handled ends the process at once, with 128 + its
// number.
#pragma once

#include "os2.h"

namespace os2win {

// From WinCreateMsgQueue to WinDestroyMsgQueue.
void StartCloseSignals();
void StopCloseSignals();
// The window the signals close: the switch entry's (main thread).
void SetCloseTarget(HWND hwnd);
// The driver lost the display (main thread): closes as a signal does, unless a close from
// outside came first.
void CloseForLostDisplay();

}  // namespace os2win
