// What the jobs know about a diskette's shape: the values derived from the medium's
// parameter block, the track layout and format tables handed to the drive, the sector
// size code, the geometry comparison and the order in which a job visits the tracks.
#pragma once

#include "engine/jobs.h"
#include "os2.h"

USHORT TrackCount(const BIOSPARAMETERBLOCK *params);
ULONG TrackBytes(const BIOSPARAMETERBLOCK *params);
ULONG ImageSize(const BIOSPARAMETERBLOCK *params);
USHORT TableSize(const BIOSPARAMETERBLOCK *params);

// Whether the track walk can cover the medium exactly: sectors, sectors per track and heads
// not zero, at least one track, whole cylinders only, and tables that fit their 16-bit size.
BOOL GeometryWalkable(const BIOSPARAMETERBLOCK *params);

// Fills the header and the entries of a table of TableSize(params) bytes.
VOID FillTrackLayout(PTRACKLAYOUT layout, const BIOSPARAMETERBLOCK *params);
// Leaves the slot's result 0, or ERROR_BAD_FORMAT for a sector size without a code.
VOID FillFormatTable(PTRACKFORMAT table, const BIOSPARAMETERBLOCK *params, ULONG slot);
// Points the format table at one track: its header and the ID field of every sector.
VOID AimFormatTable(PTRACKFORMAT table, USHORT cylinder, USHORT head);

// 128, 256, 512, 1024 bytes give 0 to 3 with result 0; any other size gives 0xFF and
// sets the slot's result to ERROR_BAD_FORMAT.
BYTE SectorSizeCode(USHORT bytesPerSector, ULONG slot);
// True when the blocks differ in anything but abReserved.
BOOL GeometryDiffers(const BIOSPARAMETERBLOCK *a, const BIOSPARAMETERBLOCK *b);

// Percent done before track (cylinder, head) of a medium of the given number of tracks.
USHORT WalkProgress(USHORT cylinder, USHORT head, USHORT tracks);

// The job's work on one track: trackBytes bytes at position in the image. A step that
// fails ends the job itself and does not return.
typedef VOID (*PFNTRACKSTEP)(PVOID run, ULONG slot, USHORT cylinder, USHORT head, PBYTE position);

// Visits every track in image order, cylinder by cylinder and head by head; before each
// it writes the job's progress fields and posts WM_JOB_PROGRESS. FALSE when the program
// is closing (JobsStopping): the walk then stops before the next track, its progress
// fields naming that track.
BOOL WalkTracks(CopyJob *job, ULONG slot, PFNTRACKSTEP step, PVOID run);
