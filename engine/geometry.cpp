// Derived values, track tables, sector size codes and the track walk.
#include "engine/geometry.h"

#include <cstring>

// The largest sector count whose table size (4 per sector plus 9) fits in 16 bits.
#define MAX_TABLE_SECTORS ((0xFFFF - 9) / 4)

// Counts tracks over all heads: 2880 sectors at 18 per track give 160. The division needs a
// nonzero usSectorsPerTrack, which GeometryWalkable tests before it calls here.
USHORT TrackCount(const BIOSPARAMETERBLOCK *params) {
  return (USHORT)(params->cSectors / params->usSectorsPerTrack);
}

ULONG TrackBytes(const BIOSPARAMETERBLOCK *params) {
  return (ULONG)params->usBytesPerSector * params->usSectorsPerTrack;
}

ULONG ImageSize(const BIOSPARAMETERBLOCK *params) {
  return (ULONG)params->usBytesPerSector * params->cSectors;
}

// Comes to 9 header bytes plus 4 per sector, so 18 sectors take 81 bytes. MAX_TABLE_SECTORS,
// 16381, gives 65533; one sector more would wrap the 16-bit result.
USHORT TableSize(const BIOSPARAMETERBLOCK *params) {
  return (USHORT)((USHORT)(params->usSectorsPerTrack - 1) * 4 + 13);
}

BOOL GeometryWalkable(const BIOSPARAMETERBLOCK *params) {
  if (params->usBytesPerSector == 0 || params->usSectorsPerTrack == 0 || params->cHeads == 0) return FALSE;
  if (params->usSectorsPerTrack > MAX_TABLE_SECTORS) return FALSE;
  USHORT tracks = TrackCount(params);
  // WalkTracks moves on by whole cylinders, so 5 tracks under 2 heads would make it visit 6 and
  // run past the image.
  return tracks != 0 && tracks % params->cHeads == 0;
}

VOID FillTrackLayout(PTRACKLAYOUT layout, const BIOSPARAMETERBLOCK *params) {
  layout->bCommand = 1;
  layout->usHead = 0;
  layout->usCylinder = 0;
  // An index into TrackTable, counted from 0, unlike the sector numbers in the entries;
  // RescueTrack changes it to pick out one sector.
  layout->usFirstSector = 0;
  layout->cSectors = params->usSectorsPerTrack;
  TRACKLAYOUTENTRY *entries = layout->TrackTable;
  for (USHORT i = 0; i < params->usSectorsPerTrack; i++) {
    entries[i].usSectorNumber = (USHORT)(i + 1);
    entries[i].usSectorSize = params->usBytesPerSector;
  }
}

VOID FillFormatTable(PTRACKFORMAT table, const BIOSPARAMETERBLOCK *params, ULONG slot) {
  table->bCommand = 1;
  table->usHead = 0;
  table->usCylinder = 0;
  table->usReserved = 0;
  table->cSectors = params->usSectorsPerTrack;
  FORMATTABLEENTRY *entries = table->FormatTable;
  for (USHORT i = 0; i < params->usSectorsPerTrack; i++) {
    entries[i].bCylinder = 0;
    entries[i].bHead = 0;
    entries[i].idSector = (BYTE)(i + 1);
    // Each call rewrites the slot's result, but the size is the same for the whole table, so the
    // last result holds for every entry.
    entries[i].bBytesSector = SectorSizeCode(params->usBytesPerSector, slot);
  }
}

VOID AimFormatTable(PTRACKFORMAT table, USHORT cylinder, USHORT head) {
  table->usHead = head;
  table->usCylinder = cylinder;
  FORMATTABLEENTRY *entries = table->FormatTable;
  // Relies on the count that FillFormatTable stored, so the table must be filled first.
  for (USHORT i = 0; i < table->cSectors; i++) {
    entries[i].bCylinder = (BYTE)cylinder;
    entries[i].bHead = (BYTE)head;
  }
}

BYTE SectorSizeCode(USHORT bytesPerSector, ULONG slot) {
  WorkerSlots[slot].result = NO_ERROR;
  switch (bytesPerSector) {
    case 128:
      return 0;
    case 256:
      return 1;
    case 512:
      return 2;
    case 1024:
      return 3;
  }
  // The 0xFF still lands in the format table, so WriteDisketteJob checks this result before its
  // walk starts.
  WorkerSlots[slot].result = ERROR_BAD_FORMAT;
  return 0xFF;
}

BOOL GeometryDiffers(const BIOSPARAMETERBLOCK *a, const BIOSPARAMETERBLOCK *b) {
  BIOSPARAMETERBLOCK first = *a;
  BIOSPARAMETERBLOCK second = *b;
  std::memset(first.abReserved, 0, sizeof first.abReserved);
  std::memset(second.abReserved, 0, sizeof second.abReserved);
  return std::memcmp(&first, &second, sizeof first) != 0;
}

USHORT WalkProgress(USHORT cylinder, USHORT head, USHORT tracks) {
  // The 2.0 counts two tracks per cylinder and keeps the division in floating point: cylinder 40,
  // head 1 of 160 tracks is 81 / 160, cut to 50.
  return (USHORT)((head + 2.0 * cylinder) / tracks * 100.0);
}

BOOL WalkTracks(CopyJob *job, ULONG slot, PFNTRACKSTEP step, PVOID run) {
  USHORT tracks = TrackCount(&job->deviceParams);
  USHORT heads = job->deviceParams.cHeads;
  ULONG trackBytes = TrackBytes(&job->deviceParams);
  PBYTE position = job->image;
  // The loop below tests its condition last, so without this it would visit a cylinder of an empty
  // medium.
  if (tracks == 0) return TRUE;
  USHORT cylinder = 0;
  USHORT tracksDone = 0;
  do {
    job->trackLayout->usCylinder = cylinder;
    for (USHORT head = 0; head < heads; head++) {
      WriteShared(job->head, head);
      WriteShared(job->tracksDone, tracksDone);
      WriteShared(job->cylinder, cylinder);
      // Tested after the fields are written, because StopRunningJobs prints the cylinder and head
      // from them.
      if (ReadShared(JobsStopping)) return FALSE;
      WriteShared(job->progress, WalkProgress(cylinder, head, tracks));
      PostJobMessage(WM_JOB_PROGRESS, slot);
      job->trackLayout->usHead = head;
      step(run, slot, cylinder, head, position);
      position += trackBytes;
    }
    cylinder++;
    tracksDone = (USHORT)(tracksDone + heads);
  } while (tracksDone < tracks);
  return TRUE;
}
