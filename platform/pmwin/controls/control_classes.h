// Registering the standard control classes, as public classes, when the main thread's
// message queue is created.
#pragma once

#include "os2.h"

namespace os2win {

BOOL RegisterStaticClass(HAB hab);  // WC_STATIC
BOOL RegisterButtonClass(HAB hab);  // WC_BUTTON
BOOL RegisterEntryFieldClass(HAB hab);  // WC_ENTRYFIELD
BOOL RegisterListBoxClass(HAB hab);     // WC_LISTBOX
BOOL RegisterScrollBarClass(HAB hab);   // WC_SCROLLBAR
BOOL RegisterComboBoxClass(HAB hab);    // WC_COMBOBOX

}  // namespace os2win
