#include "engine/buffers.h"

#include <cstdlib>

#include "engine/jobs.h"

PVOID SystemAllocate(ULONG size) { return std::malloc(size); }

PVOID (*BufferAllocator)(ULONG size) = SystemAllocate;

PVOID AllocateBuffer(ULONG size) { return BufferAllocator(size); }

VOID ReleaseBuffer(PVOID buffer) { std::free(buffer); }

VOID ReleaseJobBuffers(USHORT j) {
  CopyJob *job = &JobTable[j];
  JobImageComplete[j] = FALSE;
  ReleaseBuffer(job->image);
  job->image = nullptr;
  ReleaseBuffer(job->trackLayout);
  job->trackLayout = nullptr;
}
