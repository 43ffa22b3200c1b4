// The main window, dialog 100: the drive choice, Read and Write, the Options dialog, the
// drag with mouse button 2, the workers' messages and the close that saves the settings.
#pragma once

#include "os2.h"

#define ID_MAIN_DIALOG 100
#define ID_SOURCE_A 500
#define ID_SOURCE_B 502
#define ID_TARGET_A 504
#define ID_TARGET_B 506
#define ID_POWER 508
#define ID_OPTIONS 510
#define ID_TITLE_LABEL 600
#define ID_READ 1020
#define ID_WRITE 1021
#define ID_PANEL_GROUP 1031

// The drive choice: exactly one of each pair is 1 once the window is initialised.
extern LONG sourceA, sourceB, targetA, targetB;
// 1 from Read until that read ends: button 510 is drawn animated meanwhile.
extern LONG readAnimating;

MRESULT EXPENTRY MainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
