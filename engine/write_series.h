// Writing the same image to one diskette after another: after a write completes, a thread
// of its own looks at the target drive every SeriesPollMilliseconds until another diskette
// is in it, and then posts WM_NEXT_DISKETTE to the main window, which starts the next
// write. The main thread never waits for the diskette.
#pragma once

#include "engine/jobs.h"
#include "os2.h"

// mp1 = the number of the wait that saw the new diskette, mp2 = 0.
#define WM_NEXT_DISKETTE 0x1005

// How long the wait sleeps between two looks at the drive.
extern ULONG SeriesPollMilliseconds;

// The identity (DSK_MEDIUMID) of the diskette the last write of record j completed on, taken
// by the write itself while the series option is on; the wait starts from it.
extern BYTE JobTargetIdentity[JOB_COUNT][MEDIUM_ID_SIZE];
extern BOOL JobTargetKnown[JOB_COUNT];
// Worker: records the identity of the diskette in the job's open drive.
VOID NoteTargetIdentity(USHORT j, HFILE handle);

// Main thread: starts waiting for another diskette in drive than the one record j was
// last written to, after stopping any wait in progress; the wait's number, or 0 when its
// thread could not be started.
ULONG StartDisketteWait(CHAR drive, USHORT j);
// Main thread: the wait in progress, if any, ends at its next look and posts nothing.
VOID StopDisketteWait(VOID);
// The number of the wait in progress, 0 when none: a WM_NEXT_DISKETTE of another is stale.
ULONG CurrentDisketteWait(VOID);
// Main thread, after the wait's WM_NEXT_DISKETTE: its thread, which ends right after
// posting, is waited for.
VOID FinishDisketteWait(VOID);
// Main thread, when the window closes: every wait stopped and its thread waited for (each
// ends within a short nap, or a look at the drive).
VOID EndDisketteWaits(VOID);
