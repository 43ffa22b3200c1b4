// The wait for the next diskette of a series; see write_series.h.
//
// The drive is opened only for each look (read-only, for a moment), so that a job the user
// starts meanwhile finds it free. A look names the medium (DSK_MEDIUMID): the next diskette
// is one whose name differs from the one seen first, or any diskette after the drive was
// seen empty, once two looks in a row agree on it, so that an image file another program is
// still writing is not taken half-made.
#include "engine/write_series.h"

#include <cstring>

#define WAIT_STACK_SIZE 4096
#define STALE_WAITS 8
#define NAP_MS 50

ULONG SeriesPollMilliseconds = 500;

// What a wait's thread starts from, filled before the thread starts. The threads of at
// most STALE_WAITS + 1 waits are alive at once, so a record is never refilled while its
// thread may read it.
struct DISKETTEWAIT {
  CHAR drive;
  BOOL hasFirst;
  BYTE first[MEDIUM_ID_SIZE];  // the diskette written last, as its write saw it
};
static DISKETTEWAIT waits[STALE_WAITS + 2];

static ULONG waitNumber;  // of the wait in progress; 0 when none (ReadShared / WriteShared)
static ULONG waitsStarted;
static TID waitThread;
static TID staleThreads[STALE_WAITS];  // stopped waits whose threads have not been waited for

BYTE JobTargetIdentity[JOB_COUNT][MEDIUM_ID_SIZE];
BOOL JobTargetKnown[JOB_COUNT];

static APIRET MediumIdentity(HFILE handle, BYTE id[MEDIUM_ID_SIZE]) {
  BYTE command = 0;
  ULONG parmLength = 1, dataLength = MEDIUM_ID_SIZE;
  return DosDevIOCtl(handle, IOCTL_DISK, DSK_MEDIUMID, &command, 1, &parmLength, id, MEDIUM_ID_SIZE,
                     &dataLength);
}

VOID NoteTargetIdentity(USHORT j, HFILE handle) {
  JobTargetKnown[j] = MediumIdentity(handle, JobTargetIdentity[j]) == NO_ERROR;
}

static APIRET LookAtDrive(CHAR drive, BYTE id[MEDIUM_ID_SIZE]) {
  CHAR name[3] = {drive, ':', 0};
  HFILE handle = 0;
  ULONG action = 0;
  APIRET rc = DosOpen(name, &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                      OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READONLY, nullptr);
  if (rc != NO_ERROR) return rc;
  rc = MediumIdentity(handle, id);
  DosClose(handle);
  return rc;
}

static VOID WaitForNextDiskette(ULONG number) {
  DosError(FERR_DISABLEHARDERR);
  const DISKETTEWAIT *wait = &waits[number % (STALE_WAITS + 2)];
  CHAR drive = wait->drive;
  BYTE first[MEDIUM_ID_SIZE], candidate[MEDIUM_ID_SIZE], now[MEDIUM_ID_SIZE];
  BOOL haveFirst = wait->hasFirst, haveCandidate = FALSE, emptied = FALSE;
  if (haveFirst) std::memcpy(first, wait->first, sizeof first);
  while (ReadShared(waitNumber) == number) {
    APIRET rc = LookAtDrive(drive, now);
    if (rc == NO_ERROR && !haveFirst && !emptied) {
      std::memcpy(first, now, sizeof first);
      haveFirst = TRUE;
    } else if (rc == NO_ERROR && (emptied || std::memcmp(now, first, sizeof now) != 0)) {
      if (haveCandidate && std::memcmp(now, candidate, sizeof now) == 0) {
        if (ReadShared(waitNumber) == number) WinPostMsg(hwndMain, WM_NEXT_DISKETTE, MPFROMLONG(number), 0);
        break;
      }
      std::memcpy(candidate, now, sizeof candidate);
      haveCandidate = TRUE;
    } else if (rc == ERROR_NOT_READY) {
      emptied = TRUE;
      haveCandidate = FALSE;
    } else if (rc != NO_ERROR) {
      haveCandidate = FALSE;  // in use, or not a diskette yet: look again
    }
    // In short naps, so that a stopped wait ends soon.
    for (ULONG slept = 0; slept < SeriesPollMilliseconds && ReadShared(waitNumber) == number; slept += NAP_MS)
      DosSleep(SeriesPollMilliseconds - slept < NAP_MS ? SeriesPollMilliseconds - slept : NAP_MS);
  }
  DosError(FERR_ENABLEHARDERR);
  DosExit(EXIT_THREAD, 0);
}

// Waits for the threads of stopped waits that have ended; with no room left for another,
// for the oldest one, which ends at its next look.
static VOID ReapStaleThreads(BOOL needRoom) {
  for (TID &tid : staleThreads) {
    if (tid == 0) continue;
    TID thread = tid;
    if (DosWaitThread(&thread, DCWW_NOWAIT) != ERROR_THREAD_NOT_TERMINATED) tid = 0;
  }
  if (!needRoom) return;
  for (TID tid : staleThreads)
    if (tid == 0) return;
  TID thread = staleThreads[0];
  DosWaitThread(&thread, DCWW_WAIT);
  staleThreads[0] = 0;
}

static VOID ForgetWaitThread(VOID) {
  if (waitThread == 0) return;
  ReapStaleThreads(TRUE);
  for (TID &tid : staleThreads)
    if (tid == 0) {
      tid = waitThread;
      break;
    }
  waitThread = 0;
}

ULONG StartDisketteWait(CHAR drive, USHORT j) {
  StopDisketteWait();
  ULONG number = ++waitsStarted;
  if (number == 0) number = ++waitsStarted;  // 0 means none
  DISKETTEWAIT *wait = &waits[number % (STALE_WAITS + 2)];
  wait->drive = drive;
  wait->hasFirst = j < JOB_COUNT && JobTargetKnown[j];
  if (wait->hasFirst) std::memcpy(wait->first, JobTargetIdentity[j], sizeof wait->first);
  WriteShared(waitNumber, number);
  TID tid = 0;
  if (DosCreateThread(&tid, WaitForNextDiskette, number, CREATE_READY | STACK_SPARSE, WAIT_STACK_SIZE) !=
      NO_ERROR) {
    WriteShared(waitNumber, 0UL);
    return 0;
  }
  waitThread = tid;
  return number;
}

VOID StopDisketteWait(VOID) {
  WriteShared(waitNumber, 0UL);
  ForgetWaitThread();
  ReapStaleThreads(FALSE);
}

ULONG CurrentDisketteWait(VOID) { return ReadShared(waitNumber); }

VOID FinishDisketteWait(VOID) {
  WriteShared(waitNumber, 0UL);
  if (waitThread != 0) {
    TID thread = waitThread;
    DosWaitThread(&thread, DCWW_WAIT);
    waitThread = 0;
  }
}

VOID EndDisketteWaits(VOID) {
  FinishDisketteWait();
  for (TID &tid : staleThreads) {
    if (tid == 0) continue;
    TID thread = tid;
    DosWaitThread(&thread, DCWW_WAIT);
    tid = 0;
  }
}
