// Files dropped on the main window from a file manager: one local file, dropped on a lamp
// of A: (either column), goes into A:; on a lamp of B:, into B:; anywhere else, into A:.
// More than one item, a folder or an item that is not a local file is never taken.
#pragma once

#include "os2.h"

// Posted to the main window by a drop: mp1 the drive letter; the path waits in
// DroppedPath until the message is handled, outside the drag's own messages.
#define WM_DRIVE_DROPPED 0x1010

// Lets every control of the main window pass drags on to the main window, which decides
// by the pointer where a drop goes (controls alone would answer "no drop").
VOID AcceptDropsOnChildren(HWND hwnd);

// DM_DRAGOVER: DOR_DROP for one local file, DOR_NEVERDROP for anything else.
MRESULT DriveDragOver(PDRAGINFO info);
// DM_DROP at the desktop point (x, y): notes the file and posts WM_DRIVE_DROPPED.
MRESULT DriveDrop(HWND hwnd, PDRAGINFO info, LONG x, LONG y);
// WM_DRIVE_DROPPED: the noted file into the drive.
VOID TakeDroppedFile(CHAR letter);

// The drive a drop at the desktop point (x, y) goes into.
CHAR DropDriveAt(HWND hwnd, LONG x, LONG y);
