// The title label, control 600 of the main window: its text painted over a white copy of
// itself one pel right and one pel down.
#pragma once

#include "os2.h"

// The static-text procedure that control 600 had before ShadowLabelProc replaced it.
extern PFNWP oldLabelProc;

MRESULT EXPENTRY ShadowLabelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The window's own colour presentation parameter (rgbId, or indexId as an index) as RGB;
// else the system colour defaultColor.
LONG QueryPresColor(HWND hwnd, ULONG rgbId, ULONG indexId, LONG defaultColor);
