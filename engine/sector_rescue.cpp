// Reading a failed track again sector by sector; see sector_rescue.h.
#include "engine/sector_rescue.h"

#include <cstring>

#include "engine/buffers.h"
#include "engine/disk_ops.h"

#define TABLE_HEADER_SIZE 9
#define MAX_TABLE_SIZE (TABLE_HEADER_SIZE + 4 * 255)

RESCUERECORD JobRescue[JOB_COUNT];

BOOL BadSectorError(APIRET rc) {
  return rc == ERROR_CRC || rc == ERROR_SECTOR_NOT_FOUND || rc == ERROR_READ_FAULT;
}

VOID StartRescue(USHORT j) {
  JobRescue[j].badCount = 0;
  JobRescue[j].sectorReads = 0;
  JobRescue[j].recalibrations = 0;
}

VOID ReleaseRescue(USHORT j) {
  RESCUERECORD *rescue = &JobRescue[j];
  ReleaseBuffer(rescue->bad);
  rescue->bad = nullptr;
  rescue->capacity = 0;
  rescue->badCount = 0;
}

// Room for every sector of the medium, taken when the first one is lost, so that a clean
// diskette costs nothing.
static BOOL ListLoss(USHORT j, const CopyJob *job, USHORT cylinder, USHORT head, USHORT sector) {
  RESCUERECORD *rescue = &JobRescue[j];
  if (rescue->bad == nullptr) {
    ULONG capacity = job->deviceParams.cSectors;
    rescue->bad = (BADSECTOR *)AllocateBuffer(capacity * sizeof(BADSECTOR));
    if (rescue->bad == nullptr) return FALSE;
    rescue->capacity = capacity;
  }
  if (rescue->badCount < rescue->capacity)
    rescue->bad[rescue->badCount++] = BADSECTOR{cylinder, head, sector};
  return TRUE;
}

// One sector, up to RESCUE_TRIES reads with a recalibration before each try after the
// first. Returns 0, a bad-sector error after the last try, or an error that ends the job.
static APIRET ReadOneSector(HFILE handle, USHORT j, PTRACKLAYOUT single, PBYTE data, ULONG bytes) {
  RESCUERECORD *rescue = &JobRescue[j];
  APIRET rc = NO_ERROR;
  for (int attempt = 0; attempt < RESCUE_TRIES; attempt++) {
    if (attempt > 0) {
      APIRET moved = DiskRecalibrate(handle);
      rescue->recalibrations++;
      if (moved == ERROR_NOT_READY || moved == ERROR_WRONG_DISK) return moved;
    }
    rc = DiskReadTrack(handle, single, data, bytes);
    rescue->sectorReads++;
    if (rc == NO_ERROR || !BadSectorError(rc)) return rc;
  }
  return rc;
}

APIRET RescueTrack(HFILE handle, ULONG slot, USHORT cylinder, USHORT head, PBYTE position) {
  USHORT j = WorkerSlots[slot].jobIndex;
  CopyJob *job = &JobTable[j];
  BYTE table[MAX_TABLE_SIZE];
  ULONG tableSize = job->trackLayoutSize;
  if (tableSize > sizeof table) tableSize = sizeof table;
  std::memcpy(table, job->trackLayout, tableSize);
  PTRACKLAYOUT single = (PTRACKLAYOUT)table;
  USHORT sectors = job->trackLayout->cSectors;
  ULONG offset = 0;
  for (USHORT i = 0; i < sectors && TABLE_HEADER_SIZE + 4UL * (i + 1) <= tableSize; i++) {
    TRACKLAYOUTENTRY entry;
    std::memcpy(&entry, table + TABLE_HEADER_SIZE + 4 * i, sizeof entry);
    single->usFirstSector = i;
    single->cSectors = 1;
    APIRET rc = ReadOneSector(handle, j, single, position + offset, entry.usSectorSize);
    if (rc != NO_ERROR && !BadSectorError(rc)) return rc;
    if (rc != NO_ERROR) {
      std::memset(position + offset, 0, entry.usSectorSize);
      if (!ListLoss(j, job, cylinder, head, entry.usSectorNumber)) return ERROR_NOT_ENOUGH_MEMORY;
    }
    offset += entry.usSectorSize;
    // The read stays on this track a while: the panel and the animation keep moving.
    PostJobMessage(WM_JOB_PROGRESS, slot);
  }
  return NO_ERROR;
}
