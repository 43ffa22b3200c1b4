// The three options as checkable items of the main window's pop-up menu, below its
// separator: "~Read past bad sectors", "~Write again on next diskette", "~Sound when done".
#pragma once

#include "os2.h"

#define ID_MENU_READ_PAST 1401
#define ID_MENU_WRITE_AGAIN 1402
#define ID_MENU_SOUND_DONE 1403

// WM_INITMENU: each item checked while its option is on.
VOID CheckMoreOptionItems(HWND menu);
// WM_COMMAND of one of the items: its option turned over (turning the series off ends the
// wait for the next diskette); FALSE for any other command.
BOOL MoreOptionCommand(USHORT command);
