// Filling the DisplayState from a job, and making the panel and the options button
// repaint. Runs on the main thread only, as does the panel's paint.
#include "display/display_state.h"

#include <cstdio>

#include "display/surface.h"
#include "engine/jobs.h"

DISPLAYSTATE DisplayState;

#define STATUS_YELLOW 0xFFFF00
#define STATUS_WHITE 0xFFFFFF
#define STATUS_RED 0xFF0000

// The job that the slot's worker serves, or NULL for an index that names none.
static CopyJob *JobOfSlot(ULONG slotIndex) {
  if (slotIndex >= SLOT_COUNT || WorkerSlots[slotIndex].jobIndex >= JOB_COUNT) {
    return NULL;
  }
  return &JobTable[WorkerSlots[slotIndex].jobIndex];
}

// The verb and colour of a job state; FALSE for a state that has no status line.
static BOOL StateVerb(ULONG state, PCSZ *verb, ULONG *color) {
  switch (state) {
    case JOB_READING:
      *verb = "reading";
      *color = STATUS_YELLOW;
      return TRUE;
    case JOB_WRITING:
      *verb = "writing";
      *color = STATUS_YELLOW;
      return TRUE;
    case JOB_VERIFYING:
      *verb = "verifying";
      *color = STATUS_WHITE;
      return TRUE;
    case JOB_FORMATTING:
      *verb = "formatting";
      *color = STATUS_RED;
      return TRUE;
  }
  return FALSE;
}

// Hands button 510 new control data holding a fresh copy of its bitmap, which makes the
// button redraw itself (and so step its animation).
static VOID RepaintOptionsButton(VOID) {
  HBITMAP hbm = GpiLoadBitmap(hpsMem, NULLHANDLE, BMP_OPTIONS_BUTTON, 50, 50);
  BTNCDATA ctlData = {};
  ctlData.cb = sizeof(BTNCDATA);
  ctlData.hImage = hbm;
  WNDPARAMS params = {};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof(BTNCDATA);
  params.pCtlData = &ctlData;
  WinSendMsg(WinWindowFromID(hwndMain, ID_OPTIONS_BUTTON), WM_SETWINDOWPARAMS, MPFROMP(&params), MPVOID);
  if (hbm != NULLHANDLE) {
    GpiDeleteBitmap(hbm);
  }
}

VOID ShowJobStatus(ULONG slotIndex) {
  CopyJob *job = JobOfSlot(slotIndex);
  if (job == NULL) {
    return;
  }

  // The worker may still be writing its progress fields: each is read once.
  // A job record left idle by another worker keeps the last line and its colour.
  PCSZ verb;
  ULONG color;
  if (StateVerb(ReadShared(job->state), &verb, &color)) {
    CHAR drive[2] = {job->drive, 0};
    CHAR line[STATUS_TEXT_SIZE];
    snprintf(line, sizeof line, "%s %s: %s", "drive", drive, verb);
    snprintf(DisplayState.statusText, sizeof DisplayState.statusText, "%s", line);
    DisplayState.textColor = color;
  }

  USHORT progress = ReadShared(job->progress);
  snprintf(DisplayState.percentText, sizeof DisplayState.percentText, progress < 10 ? "0%d" : "%d", progress);
  DisplayState.headNumber = ReadShared(job->head);
  DisplayState.trackNumber = ReadShared(job->tracksDone) / 2;

  RepaintOptionsButton();
  WinInvalidateRect(hwndPanel, NULL, FALSE);
}

VOID ShowJobDone(PCSZ message, ULONG slotIndex) { ShowJobDoneNote(message, slotIndex, NULL, FALSE); }

VOID ShowJobDoneNote(PCSZ message, ULONG slotIndex, PCSZ note, BOOL alert) {
  CopyJob *job = JobOfSlot(slotIndex);
  if (job == NULL) {
    return;
  }

  DisplayState.textColor = alert ? STATUS_RED : STATUS_YELLOW;
  int used = snprintf(DisplayState.statusText, sizeof DisplayState.statusText, "%s : %u sec", message,
                      (unsigned)WorkerSlots[slotIndex].elapsedSeconds);
  if (note != NULL && used > 0 && (size_t)used < sizeof DisplayState.statusText)
    snprintf(DisplayState.statusText + used, sizeof DisplayState.statusText - used, ", %s", note);
  snprintf(DisplayState.percentText, sizeof DisplayState.percentText, "%d", ReadShared(job->progress));
  DisplayState.headNumber = ReadShared(job->head);
  // Only a completed job of that geometry gets here, but a zero never divides.
  USHORT sectorsPerTrack = job->deviceParams.usSectorsPerTrack;
  DisplayState.trackNumber = sectorsPerTrack ? job->deviceParams.cSectors / sectorsPerTrack / 2 : 0;

  WinInvalidateRect(hwndPanel, NULL, FALSE);
}
