// The job table and the worker slots, starting a job on a free slot, how a worker ends,
// the job clock, and reclaiming a slot after a worker's last message.
#include "engine/jobs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/disk_ops.h"
#include "engine/error_report.h"

CopyJob JobTable[JOB_COUNT];
WorkerSlot WorkerSlots[SLOT_COUNT];
BOOL JobImageComplete[JOB_COUNT];
BOOL SlotPostedLast[SLOT_COUNT];
HAB hab;
HWND hwndMain;
HWND hwndPanel;
APIRET (*SetWorkerPriority)(ULONG scope, ULONG priorityClass, LONG delta, ULONG tid) = DosSetPriority;
APIRET (*QueryJobTime)(PDATETIME time) = DosGetDateTime;

#define WORKER_STACK_SIZE 4096
#define HUNDREDTHS_PER_DAY 8640000UL

// A record whose job still runs must not be touched by another job: a second job would
// share its buffers, its track layout and its progress fields. A worker that has posted
// its last message only releases its drive before it ends, so its job no longer counts.
static BOOL JobRecordBusy(USHORT j) {
  for (ULONG slot = 0; slot < SLOT_COUNT; slot++)
    if (WorkerSlots[slot].threadId != 0 && WorkerSlots[slot].jobIndex == j &&
        !ReadShared(SlotPostedLast[slot]))
      return TRUE;
  return FALSE;
}

static ULONG FirstFreeSlot(VOID) {
  ULONG slot = 0;
  while (slot < SLOT_COUNT && WorkerSlots[slot].threadId != 0) slot++;
  return slot;
}

BOOL StartJob(ULONG kind, CHAR drive, USHORT formatOption, ULONG priority) {
  PCSZ caption = kind == JOB_READING ? "Drive Read" : "Drive Write";
  USHORT j = 0;
  if (JobRecordBusy(j)) {
    ShowMessage(caption, "A diskette job is already running.");
    return FALSE;
  }
  CopyJob *job = &JobTable[j];
  job->drive = drive;
  if (kind == JOB_WRITING) job->formatOption = formatOption;
  WriteShared(job->state, kind);
  std::memcpy(job->imageName, "TEMP", 4);

  ULONG slot = FirstFreeSlot();
  if (slot == SLOT_COUNT) {
    ShowMessage(caption, "Out of program thread resources.");
    return FALSE;
  }
  WorkerSlot *worker = &WorkerSlots[slot];
  worker->jobIndex = j;
  WriteShared(SlotPostedLast[slot], FALSE);
  PFNTHREAD procedure = kind == JOB_READING ? ReadDisketteJob : WriteDisketteJob;
  if (DosCreateThread(&worker->threadId, procedure, slot, CREATE_READY | STACK_SPARSE, WORKER_STACK_SIZE) !=
      NO_ERROR) {
    worker->threadId = 0;
    ShowMessage(caption, "DosCreateThread failed.");
    return FALSE;
  }
  if (priority & PRIORITY_IDLE) SetWorkerPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, worker->threadId);
  if (priority & PRIORITY_TIME_CRITICAL)
    SetWorkerPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, worker->threadId);
  return TRUE;
}

BOOL JobsStopping = FALSE;

ULONG StopRunningJobs(PCSZ cause) {
  ULONG stopped = 0;
  WriteShared(JobsStopping, (BOOL)TRUE);
  for (ULONG s = 0; s < SLOT_COUNT; s++) {
    WorkerSlot *worker = &WorkerSlots[s];
    if (worker->threadId == 0) continue;
    TID thread = worker->threadId;
    DosWaitThread(&thread, DCWW_WAIT);
    if (worker->result != ERR_JOB_STOPPED || worker->jobIndex >= JOB_COUNT) continue;
    const CopyJob *job = &JobTable[worker->jobIndex];
    CHAR line[128];
    int length = std::snprintf(
        line, sizeof line, "zarvix: %s%sstopped %s drive %c: at cylinder %u, head %u\n", cause ? cause : "",
        cause ? "; " : "", ReadShared(job->state) == JOB_READING ? "reading" : "writing", job->drive,
        (unsigned)ReadShared(job->cylinder), (unsigned)ReadShared(job->head));
    if (length > 0) DosPutMessage(2, (ULONG)std::min(length, (int)sizeof line - 1), line);
    stopped++;
  }
  WriteShared(JobsStopping, (BOOL)FALSE);
  return stopped;
}

VOID PostJobMessage(ULONG message, ULONG slot) {
  if (message != WM_JOB_PROGRESS) WriteShared(SlotPostedLast[slot], TRUE);
  WinPostMsg(hwndMain, message, MPFROMLONG(slot), MPVOID);
}

VOID AbortJob(ULONG message, ULONG slot, HFILE handle) {
  PostJobMessage(message, slot);
  EndJob(handle);
}

VOID EndJob(HFILE handle) {
  DiskUnlock(handle);
  if (handle != 0) DiskClose(handle);
  DosError(FERR_ENABLEHARDERR);
  DosExit(EXIT_THREAD, 0);
}

ULONG ClockValue(const DATETIME *time) {
  return time->hours * 360000UL + time->minutes * 6000UL + time->seconds * 100UL + time->hundredths;
}

ULONG JobClock(VOID) {
  DATETIME now = {};
  QueryJobTime(&now);
  return ClockValue(&now);
}

ULONG ElapsedSeconds(ULONG start, ULONG end) {
  if (end < start) end += HUNDREDTHS_PER_DAY;
  return (end - start) / 100;
}

VOID ReleaseWorkerSlot(ULONG slot) {
  WorkerSlot *worker = &WorkerSlots[slot];
  if (worker->threadId == 0) return;  // nothing runs there: nothing to wait for
  TID thread = worker->threadId;
  DosWaitThread(&thread, DCWW_WAIT);
  USHORT j = worker->jobIndex;
  worker->jobIndex = NO_JOB;
  worker->result = NO_ERROR;
  worker->threadId = 0;
  WriteShared(SlotPostedLast[slot], FALSE);
  // A job started on the record since this worker's last message keeps its state.
  if (j < JOB_COUNT && !JobRecordBusy(j)) WriteShared(JobTable[j].state, (ULONG)JOB_IDLE);
}
