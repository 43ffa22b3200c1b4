// The signals that end a session from outside (SIGTERM, SIGINT, SIGHUP) become a WM_CLOSE
// posted to the program's main window (the window of its switch entry, once there is
// one), so the program closes as its own close path does. A second such
// signal while the first is being handled ends the process at once, with 128 + its number.
#pragma once

#include "os2.h"

namespace os2win {

// From WinCreateMsgQueue to WinDestroyMsgQueue.
void StartCloseSignals();
void StopCloseSignals();
// The window the signals close: the switch entry's (main thread).
void SetCloseTarget(HWND hwnd);

}  // namespace os2win
