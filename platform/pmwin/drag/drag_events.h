// Drags from other programs, as the driver reports them, turned into DM_DRAGOVER,
// DM_DRAGLEAVE and DM_DROP for the window under the pointer (found as the mouse finds
// it, through WM_HITTEST), and the windows' answers passed back to the driver.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

void TranslateDrag(Session *s, Window *top, const os2drv::Event &e);

}  // namespace os2win
