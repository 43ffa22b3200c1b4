// The write job: the image of the last complete read onto a target diskette, formatting
// each track first when the format option and the target call for it, verifying each
// written track while the verify option is set.
#include "os2.h"

#include "engine/app_settings.h"
#include "engine/buffers.h"
#include "engine/disk_ops.h"
#include "engine/geometry.h"
#include "engine/jobs.h"
#include "engine/more_options.h"
#include "engine/write_series.h"

// What the write keeps for its own run.
struct WriteRun {
  HFILE handle;
  BOOL formatting;
  PTRACKFORMAT formatTable;
  ULONG trackBytes;
};

// Every failure after the format table exists releases it before the job ends.
[[noreturn]] static VOID AbortWrite(WriteRun *write, ULONG slot) {
  ReleaseBuffer(write->formatTable);
  write->formatTable = nullptr;
  AbortJob(WM_JOB_FAILED, slot, write->handle);
}

static VOID WriteTrackStep(PVOID run, ULONG slot, USHORT cylinder, USHORT head, PBYTE position) {
  WriteRun *write = (WriteRun *)run;
  WorkerSlot *worker = &WorkerSlots[slot];
  CopyJob *job = &JobTable[worker->jobIndex];
  if (write->formatting) {
    AimFormatTable(write->formatTable, cylinder, head);
    WriteShared(job->state, (ULONG)JOB_FORMATTING);
    worker->result = DiskFormatTrack(write->handle, write->formatTable);
    if (worker->result != NO_ERROR) AbortWrite(write, slot);
    PostJobMessage(WM_JOB_PROGRESS, slot);
  }
  WriteShared(job->state, (ULONG)JOB_WRITING);
  worker->result = DiskWriteTrack(write->handle, job->trackLayout, position, write->trackBytes);
  if (worker->result != NO_ERROR) AbortWrite(write, slot);
  PostJobMessage(WM_JOB_PROGRESS, slot);
  if (ReadShared(AppSettings.verify)) {
    WriteShared(job->state, (ULONG)JOB_VERIFYING);
    worker->result = DiskVerifyTrack(write->handle, job->trackLayout, position, write->trackBytes);
    if (worker->result != NO_ERROR) AbortWrite(write, slot);
  }
  PostJobMessage(WM_JOB_PROGRESS, slot);
}

// A record to write from holds a read that completed: its geometry, layout and image.
static BOOL JobHoldsCompleteRead(USHORT j) {
  const CopyJob *job = &JobTable[j];
  return JobImageComplete[j] && job->image != nullptr && job->trackLayout != nullptr &&
         GeometryWalkable(&job->deviceParams);
}

VOID WriteDisketteJob(ULONG slot) {
  WorkerSlot *worker = &WorkerSlots[slot];
  USHORT j = worker->jobIndex;
  CopyJob *job = &JobTable[j];
  WriteRun write = {0, FALSE, nullptr, 0};
  BIOSPARAMETERBLOCK target = {};
  worker->result = NO_ERROR;
  DosError(FERR_DISABLEHARDERR);

  if (!JobHoldsCompleteRead(j)) {
    worker->result = ERR_NO_SOURCE_IMAGE;
    AbortJob(WM_JOB_FAILED, slot, 0);
  }
  worker->result = DiskOpen(job->drive, &write.handle);
  if (worker->result != NO_ERROR) AbortJob(WM_JOB_FAILED, slot, 0);
  worker->result = DiskLock(write.handle);
  if (worker->result != NO_ERROR) AbortJob(WM_JOB_FAILED, slot, write.handle);
  worker->result = DiskQueryParams(write.handle, &target);

  // Format, refuse, or write straight away.
  if (worker->result == ERROR_READ_FAULT && job->formatOption == FORMAT_NEVER)
    AbortJob(WM_JOB_FAILED, slot, write.handle);
  else if (worker->result == ERROR_READ_FAULT && job->formatOption == FORMAT_WHEN_NEEDED)
    write.formatting = TRUE;
  else if (job->formatOption == FORMAT_ALWAYS)
    write.formatting = TRUE;
  else if (worker->result == NO_ERROR && GeometryDiffers(&job->deviceParams, &target))
    worker->result = ERR_TARGET_FORMAT;

  if (write.formatting) {
    worker->result = NO_ERROR;
    write.formatTable = (PTRACKFORMAT)AllocateBuffer(TableSize(&job->deviceParams));
    if (write.formatTable == nullptr) {
      worker->result = ERROR_NOT_ENOUGH_MEMORY;
      AbortJob(WM_JOB_FAILED, slot, write.handle);
    }
    FillFormatTable(write.formatTable, &job->deviceParams, slot);
  }
  write.trackBytes = TrackBytes(&job->deviceParams);

  ULONG start = JobClock();
  if (worker->result != NO_ERROR) AbortWrite(&write, slot);
  if (!WalkTracks(job, slot, WriteTrackStep, &write)) {
    worker->result = ERR_JOB_STOPPED;
    AbortWrite(&write, slot);
  }
  WriteShared(job->progress, (USHORT)100);
  // A series waits for another diskette than this one.
  JobTargetKnown[j] = FALSE;
  if (ReadShared(MoreOptions.writeAgain)) NoteTargetIdentity(j, write.handle);
  ReleaseBuffer(write.formatTable);
  write.formatTable = nullptr;
  worker->elapsedSeconds = ElapsedSeconds(start, JobClock());
  PostJobMessage(WM_WRITE_DONE, slot);
  EndJob(write.handle);
}
