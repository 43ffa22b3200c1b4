// The ends of the main window's jobs; see job_endings.h.
#include "shell/job_endings.h"

#include <cstdio>

#include "display/display_state.h"
#include "engine/jobs.h"
#include "engine/rescue_report.h"
#include "engine/sector_rescue.h"
#include "shell/more_options.h"

static VOID SoundWhenDone(VOID) {
  if (MoreOptions.soundWhenDone) WinAlarm(HWND_DESKTOP, WA_NOTE);
}

VOID ReadCompleted(ULONG slot) {
  USHORT j = WorkerSlots[slot].jobIndex;
  ULONG bad = j < JOB_COUNT ? JobRescue[j].badCount : 0;
  if (bad > 0) {
    CHAR note[32];
    std::snprintf(note, sizeof note, "%lu bad", (unsigned long)bad);
    ShowJobDoneNote("Done Reading", slot, note, TRUE);
  } else {
    ShowJobDone("Done Reading", slot);
  }
  ReleaseWorkerSlot(slot);
  SoundWhenDone();
  if (bad > 0) ReportLostSectors(j);
}

VOID WriteCompleted(ULONG slot) {
  ShowJobDone("Done writing", slot);
  ReleaseWorkerSlot(slot);
  SoundWhenDone();
}
