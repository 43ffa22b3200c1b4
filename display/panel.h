// The display panel window, class "TextWindow": a CD player's display painted from the
// DisplayState through the off-screen surface.
#pragma once

#include "os2.h"

#define PANEL_CLASS "TextWindow"
#define ID_PANEL 111

MRESULT EXPENTRY TextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
