// Registering the standard control classes, as public classes, when the main thread's
// message queue is created.
#pragma once

#include "os2.h"

namespace os2win {

BOOL RegisterStaticClass(HAB hab);  // WC_STATIC
BOOL RegisterButtonClass(HAB hab);  // WC_BUTTON
BOOL RegisterMenuClass(HAB hab);    // WC_MENU

}  // namespace os2win
