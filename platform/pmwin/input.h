// Turns the driver's events into input messages for the windows under the pointer or
// with the focus.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

void TranslateEvent(Session *s, const os2drv::Event &event);
// Acts on a loss of focus that no gain followed among the events read so far.
void SettleFocus(Session *s);

}  // namespace os2win
