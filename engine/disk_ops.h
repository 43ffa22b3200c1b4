// The disk operations of the jobs: one DosOpen, DosDevIOCtl or DosClose each. Every one
// returns 0 or an OS/2 error number. They go through the table DiskOps, whose entries
// are the real calls; a test may wrap an entry to watch or fail an operation.
#pragma once

#include "os2.h"

APIRET DiskOpen(CHAR drive, PHFILE handle);
APIRET DiskLock(HFILE handle);
APIRET DiskUnlock(HFILE handle);
APIRET DiskQueryParams(HFILE handle, PBIOSPARAMETERBLOCK params);
APIRET DiskReadTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes);
APIRET DiskWriteTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes);
APIRET DiskFormatTrack(HFILE handle, PTRACKFORMAT table);
APIRET DiskVerifyTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes);
APIRET DiskClose(HFILE handle);
// Heads to cylinder 0 and back before a sector is tried again (the stand-in's own function).
APIRET DiskRecalibrate(HFILE handle);

struct DiskOperations {
  APIRET (*open)(CHAR drive, PHFILE handle);
  APIRET (*lock)(HFILE handle);
  APIRET (*unlock)(HFILE handle);
  APIRET (*queryParams)(HFILE handle, PBIOSPARAMETERBLOCK params);
  APIRET (*readTrack)(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes);
  APIRET (*writeTrack)(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes);
  APIRET (*formatTrack)(HFILE handle, PTRACKFORMAT table);
  APIRET (*verifyTrack)(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes);
  APIRET (*close)(HFILE handle);
  APIRET (*recalibrate)(HFILE handle);
};

// Set up before any worker starts; workers only read it.
extern DiskOperations DiskOps;
// The real calls, for a test that wraps them and for putting them back.
extern const DiskOperations SystemDiskOps;
