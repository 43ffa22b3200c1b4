// The read job: a whole source diskette, track by track, into the record's memory image.
#include "os2.h"

#include "engine/buffers.h"
#include "engine/disk_ops.h"
#include "engine/geometry.h"
#include "engine/jobs.h"
#include "engine/more_options.h"
#include "engine/sector_rescue.h"

// What the read keeps for its own run.
struct ReadRun {
  HFILE handle;
  ULONG trackBytes;
  BOOL rescue;  // a failed track is read again sector by sector
};

static VOID ReadTrackStep(PVOID run, ULONG slot, USHORT cylinder, USHORT head, PBYTE position) {
  ReadRun *read = (ReadRun *)run;
  WorkerSlot *worker = &WorkerSlots[slot];
  CopyJob *job = &JobTable[worker->jobIndex];
  worker->result = DiskReadTrack(read->handle, job->trackLayout, position, read->trackBytes);
  if (worker->result != NO_ERROR && read->rescue && BadSectorError(worker->result))
    worker->result = RescueTrack(read->handle, slot, cylinder, head, position);
  if (worker->result != NO_ERROR) AbortJob(WM_JOB_FAILED, slot, read->handle);
}

VOID ReadDisketteJob(ULONG slot) {
  WorkerSlot *worker = &WorkerSlots[slot];
  USHORT j = worker->jobIndex;
  CopyJob *job = &JobTable[j];
  ReadRun read = {0, 0, FALSE};
  worker->result = NO_ERROR;

  // The buffers of the last job on the record go, whether it completed or not: a failed
  // read's image is no source to write from, and keeping it would leak it.
  ReleaseJobBuffers(j);
  StartRescue(j);
  read.rescue = ReadShared(MoreOptions.readPastBadSectors) != 0;
  DosError(FERR_DISABLEHARDERR);

  worker->result = DiskOpen(job->drive, &read.handle);
  if (worker->result != NO_ERROR) AbortJob(WM_JOB_FAILED, slot, 0);
  worker->result = DiskLock(read.handle);
  if (worker->result != NO_ERROR) AbortJob(WM_JOB_FAILED, slot, read.handle);
  worker->result = DiskQueryParams(read.handle, &job->deviceParams);
  if (worker->result != NO_ERROR) AbortJob(WM_JOB_FAILED, slot, read.handle);

  // A medium that the walk cannot cover exactly is refused before anything is allocated.
  if (!GeometryWalkable(&job->deviceParams)) {
    worker->result = ERROR_BAD_FORMAT;
    AbortJob(WM_JOB_FAILED, slot, read.handle);
  }
  read.trackBytes = TrackBytes(&job->deviceParams);
  ULONG imageSize = ImageSize(&job->deviceParams);
  job->trackLayoutSize = TableSize(&job->deviceParams);

  job->trackLayout = (PTRACKLAYOUT)AllocateBuffer(job->trackLayoutSize);
  if (job->trackLayout == nullptr) {
    worker->result = ERROR_NOT_ENOUGH_MEMORY;
    AbortJob(WM_JOB_FAILED, slot, read.handle);
  }
  FillTrackLayout(job->trackLayout, &job->deviceParams);
  job->image = (PBYTE)AllocateBuffer(imageSize);
  if (job->image == nullptr) {
    worker->result = ERROR_NOT_ENOUGH_MEMORY;
    AbortJob(WM_JOB_FAILED, slot, read.handle);
  }

  ULONG start = JobClock();
  if (!WalkTracks(job, slot, ReadTrackStep, &read)) {
    worker->result = ERR_JOB_STOPPED;
    AbortJob(WM_JOB_FAILED, slot, read.handle);
  }
  WriteShared(job->progress, (USHORT)100);
  JobImageComplete[j] = TRUE;
  worker->elapsedSeconds = ElapsedSeconds(start, JobClock());
  PostJobMessage(WM_READ_DONE, slot);
  EndJob(read.handle);
}
