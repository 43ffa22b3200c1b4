// WM_TRACKFRAME: moving (or sizing) a window by the pointer until the button is released.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

// Runs the tracking loop for w with the TF_ flags; other messages keep being dispatched
// meanwhile. TRUE when it tracked, FALSE for flags that move no edge.
BOOL TrackFrame(Window *w, USHORT flags);

}  // namespace os2win
