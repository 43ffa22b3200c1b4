// The main window's pop-up menu (menu 700 of the resources): "Drive A:" and "Drive B:",
// each a submenu of an image file, a new image file, the floppy drives found and no
// diskette, with the drive's content checked; further items follow the separator.
#pragma once

#include "os2.h"

#define ID_MAIN_MENU 700
// Each drive's submenu, and its items as offsets from it.
#define IDM_DRIVE_A 710
#define IDM_DRIVE_B 730
#define IDM_IMAGE_FILE 1
#define IDM_NEW_IMAGE_FILE 2
#define IDM_EMPTY 3
#define IDM_FOUND_DRIVE 10  // the first of MAX_FOUND_DRIVES ids
#define MAX_FOUND_DRIVES 9

// Opens the pop-up menu at (x, y) of the main window (WM_CONTEXTMENU).
VOID OpenMainMenu(HWND hwnd, LONG x, LONG y);
// WM_INITMENU: a drive's submenu is filled with the floppy drives found now, and the
// drive's content checked.
VOID InitDriveMenu(USHORT menuId, HWND menu);
// A command of a drive's submenu; FALSE for any other command.
BOOL DriveMenuCommand(HWND hwnd, USHORT command);
