// The MENU statement: a menu template of items and submenus, each item's style (MIS_*)
// and attributes (MIA_*) checked by name, its id unique in the whole menu.
#pragma once

#include "script_cursor.h"
#include "script_model.h"

namespace rc {

// MENU id BEGIN items END, at the word MENU; the menu is added to script.
bool ParseMenu(Cursor &c, Script *script);

}  // namespace rc
