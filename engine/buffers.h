// Memory for the jobs' buffers: the image and the track layout of a record, the format
// table of a write. Allocation goes through BufferAllocator, which a test may replace to
// make an allocation fail.
#pragma once

#include "os2.h"

// NULL when the memory cannot be had.
PVOID AllocateBuffer(ULONG size);
// Releases a buffer of AllocateBuffer; NULL is allowed.
VOID ReleaseBuffer(PVOID buffer);

// Set up before any worker starts; workers only read it.
extern PVOID (*BufferAllocator)(ULONG size);
PVOID SystemAllocate(ULONG size);

// Releases record j's image and track layout, clears both pointers and marks the record
// as holding no complete read.
VOID ReleaseJobBuffers(USHORT j);
