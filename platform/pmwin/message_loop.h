// Retrieving messages, and the modal loop that message boxes and dialogs run.
#pragma once

#include <functional>

#include "pmwin/window_record.h"

namespace os2win {

// The next message for the filter: posted messages first, then input, then WM_PAINT for a
// window that needs it. With wait set, sleeps on the driver until one comes.
bool Retrieve(Session *s, QMSG *out, HWND filter, ULONG first, ULONG last, bool remove, bool wait);

// Gets and dispatches messages until done() is true; false when WM_QUIT ended it instead.
// With repostQuit set, that WM_QUIT is posted again so that the enclosing loop ends too.
bool RunModalLoop(const std::function<bool()> &done, bool repostQuit);

// Milliseconds of a monotonic clock, for QMSG.time.
ULONG MessageTime();

}  // namespace os2win
