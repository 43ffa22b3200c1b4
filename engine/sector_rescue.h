// Reading past bad sectors: a track whose read fails is read again sector by sector, each
// sector tried up to RESCUE_TRIES times with the heads recalibrated between tries, and a
// sector that never reads is left as zeros in the image and listed in the job's record.
#pragma once

#include "engine/jobs.h"
#include "os2.h"

#define RESCUE_TRIES 3

// A sector lost by a read: where it lies on the diskette.
struct BADSECTOR {
  USHORT cylinder;
  USHORT head;
  USHORT sector;  // the sector's number on its track, from 1
};

// What a read of record j lost. Written by the read job, read by the main thread after the
// job's last message; cleared at the start of every read.
struct RESCUERECORD {
  ULONG badCount;        // sectors filled with zeros
  BADSECTOR *bad;        // badCount entries, in the order of the track walk
  ULONG capacity;        // entries the list has room for
  ULONG sectorReads;     // reads of single sectors made
  ULONG recalibrations;  // between those reads
};

extern RESCUERECORD JobRescue[JOB_COUNT];

// The errors of a sector that is there but cannot be read: missing (27), its data failing
// the check (23), or the drive's read fault (30), which is how Linux reports either. Any
// other error (no diskette 21, another diskette 34, a drive failure) ends the read.
BOOL BadSectorError(APIRET rc);

// Clears record j's counts for a new read (its list went with the record's buffers).
VOID StartRescue(USHORT j);
// Gives the list's memory back.
VOID ReleaseRescue(USHORT j);

// Reads track (cylinder, head) of record j again, one sector at a time, into the image at
// position. Returns 0 when every sector is in the image or listed as lost, else the error
// that ends the job.
APIRET RescueTrack(HFILE handle, ULONG slot, USHORT cylinder, USHORT head, PBYTE position);
