// The ends of the main window's jobs; see job_endings.h.
#include "shell/job_endings.h"

#include <cstdio>

#include "display/display_state.h"
#include "engine/jobs.h"
#include "engine/rescue_report.h"
#include "engine/sector_rescue.h"
#include "engine/write_series.h"
#include "shell/more_options.h"

// Writes completed since the last read completed: the copies made of its image.
static ULONG copiesOfImage;
// The drive and the format option of the series' writes.
static CHAR seriesDrive;
static USHORT seriesFormat;

static VOID SoundWhenDone(VOID) {
  if (MoreOptions.soundWhenDone) WinAlarm(HWND_DESKTOP, WA_NOTE);
}

VOID ReadCompleted(ULONG slot) {
  USHORT j = WorkerSlots[slot].jobIndex;
  ULONG bad = j < JOB_COUNT ? JobRescue[j].badCount : 0;
  copiesOfImage = 0;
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
  USHORT j = WorkerSlots[slot].jobIndex;
  BOOL series = MoreOptions.writeAgain && j < JOB_COUNT;
  copiesOfImage++;
  if (series) {
    CHAR note[32];
    std::snprintf(note, sizeof note, "copy %lu", (unsigned long)copiesOfImage);
    ShowJobDoneNote("Done writing", slot, note, FALSE);
    seriesDrive = JobTable[j].drive;
    seriesFormat = JobTable[j].formatOption;
  } else {
    ShowJobDone("Done writing", slot);
  }
  ReleaseWorkerSlot(slot);
  SoundWhenDone();
  if (series) StartDisketteWait(seriesDrive, j);
}

VOID NextDiskette(ULONG wait, ULONG priority) {
  if (wait == 0 || wait != CurrentDisketteWait()) return;  // a wait stopped meanwhile
  FinishDisketteWait();
  if (!MoreOptions.writeAgain) return;
  StartJob(JOB_WRITING, seriesDrive, seriesFormat, priority);
}

VOID StopSeries(VOID) { StopDisketteWait(); }
