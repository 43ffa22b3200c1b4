// The file dialogs of the drive submenus: an image file to put into a drive, or where to
// make a new, empty one. Each starts in the folder of the drive's current image.
#pragma once

#include "os2.h"

// "Image file for drive A:": the chosen file goes into the drive at once.
VOID AskImageFile(HWND hwnd, CHAR letter);
// "New image file for drive A:": an empty file is made there (see NewImageFile).
VOID AskNewImageFile(HWND hwnd, CHAR letter);
