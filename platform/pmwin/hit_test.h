// Which window takes a mouse message: the window under the pointer is asked with
// WM_HITTEST, deepest first. HT_TRANSPARENT hands the point to what lies beneath (a lower
// sibling under the point, else the parent); HT_DISCARD and HT_ERROR drop the message;
// any other answer takes it, and becomes the low word of the mouse message's mp2.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

struct Hit {
  Window *target = nullptr;  // nullptr: the message is dropped
  SHORT code = HT_NORMAL;    // the answer that took it, or HT_DISCARD / HT_ERROR
};

// The hit at point (x, y) of the top-level window (its window coordinates).
Hit HitTest(Window *top, LONG x, LONG y);

}  // namespace os2win
