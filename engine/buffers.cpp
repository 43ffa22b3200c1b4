#include "engine/buffers.h"

#include "engine/jobs.h"
#include "engine/sector_rescue.h"

// Each buffer is memory of its own from the system, given back whole when released, so a
// released image never stays resident while the next read takes another.
PVOID SystemAllocate(ULONG size) {
  PVOID buffer = NULL;
  if (DosAllocMem(&buffer, size, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) return NULL;
  return buffer;
}

PVOID (*BufferAllocator)(ULONG size) = SystemAllocate;

PVOID AllocateBuffer(ULONG size) { return BufferAllocator(size); }

VOID ReleaseBuffer(PVOID buffer) {
  if (buffer != NULL) DosFreeMem(buffer);
}

VOID ReleaseJobBuffers(USHORT j) {
  CopyJob *job = &JobTable[j];
  JobImageComplete[j] = FALSE;
  ReleaseBuffer(job->image);
  job->image = nullptr;
  ReleaseBuffer(job->trackLayout);
  job->trackLayout = nullptr;
  ReleaseRescue(j);
}
