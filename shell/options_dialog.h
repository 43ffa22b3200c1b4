// The Options dialog, dialog 300: the format, verify and priority options of AppSettings.
#pragma once

#include "os2.h"

#define ID_OPTIONS_DIALOG 300
#define ID_PRIORITY_IDLE 1101
#define ID_PRIORITY_REGULAR 1102
#define ID_PRIORITY_TIME_CRITICAL 1103
#define ID_FORMAT_ALWAYS 1104
#define ID_FORMAT_WHEN_NEEDED 1105
#define ID_FORMAT_NEVER 1106
#define ID_VERIFY 1120
#define ID_OPTIONS_OK 1200

MRESULT EXPENTRY OptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
