// WM_CONTEXTMENU: a window is asked for its pop-up menu by a mouse button 2 click (a press
// and release with the pointer still where it was pressed, so a press that drags the
// window opens none) or by Shift+F10 or the Menu key. It is queued with the input, after
// the release, to the window that took the press, or to the focus window with the point
// at its centre.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

// Follows mouse input that goes to target: a button 2 press starts a click, any motion
// away from where it was pressed spoils it.
void FollowContextClick(Session *s, Window *target, os2drv::EventKind kind, int button);
// Called once the button 2 release is queued: a click queues the WM_CONTEXTMENU.
void FinishContextClick(Session *s);

bool IsContextMenuKey(const os2drv::Event &e);
void QueueKeyboardContextMenu(Session *s, Window *focus);

}  // namespace os2win
