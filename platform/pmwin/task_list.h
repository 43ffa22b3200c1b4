// pmwin's one call for the switch list (pmshapi): a top-level window named for the
// window manager's task bar. pmshapi needs no more of the window tree or the driver.
#pragma once

#include "os2.h"

namespace os2win {

// Gives the surface of hwnd's top-level window a title and a class for the window
// manager, and pointer pointerId of the program's own module as its icon (with the
// pointer's mask as transparency; no icon when there is no such pointer). A null title
// names nothing (an entry kept out of the task bar). False when hab is not the calling
// thread's anchor block or hwnd is no window.
bool NameInTaskList(HAB hab, HWND hwnd, PCSZ title, PCSZ className, ULONG pointerId);

}  // namespace os2win
