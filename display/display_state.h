// What the panel shows: one record, filled from a job by ShowJobStatus while the job runs
// and by ShowJobDone when it has completed, and read only by the panel's paint.
#pragma once

#include "os2.h"

#define STATUS_TEXT_SIZE 240
#define PERCENT_TEXT_SIZE 40

struct DISPLAYSTATE {
  CHAR statusText[STATUS_TEXT_SIZE];    // the status line; shorter than 2: the default title
  CHAR percentText[PERCENT_TEXT_SIZE];  // percent done as decimal digits
  LONG headNumber;
  LONG trackNumber;
  ULONG textColor;  // 0x00RRGGBB of the status line
};

extern DISPLAYSTATE DisplayState;

// The main window's button that steps its animation with every progress report.
#define ID_OPTIONS_BUTTON 510
#define BMP_OPTIONS_BUTTON 510

VOID ShowJobStatus(ULONG slotIndex);
VOID ShowJobDone(PCSZ message, ULONG slotIndex);
// ShowJobDone with a note after the seconds ("Done Reading : 41 sec, 3 bad"), in the error
// colour when alert is set.
VOID ShowJobDoneNote(PCSZ message, ULONG slotIndex, PCSZ note, BOOL alert);
