// The box after a read that lost sectors; see rescue_report.h.
#include "engine/rescue_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/error_report.h"
#include "engine/fat_reader.h"
#include "engine/sector_rescue.h"

// The place takes at most 47 characters with 16-bit numbers, and the colon and space 2 more, so 64
// beside the owner's text is enough.
#define LINE_SIZE (FAT_OWNER_SIZE + 64)

// Gives the sector's place in the image, counted from 0 in the order of the track walk. With 2
// heads and 18 sectors per track, cylinder 1, head 0, sector 5 is (2 + 0) * 18 + 4 = 40.
static ULONG SectorIndex(const BIOSPARAMETERBLOCK *params, const BADSECTOR *bad) {
  return ((ULONG)bad->cylinder * params->cHeads + bad->head) * params->usSectorsPerTrack + (bad->sector - 1);
}

// How many of the lost sectors from `first` on lie one after the other on the same track
// and hold the same thing.
static ULONG RunLength(const RESCUERECORD *rescue, CHAR (*owners)[FAT_OWNER_SIZE], ULONG first) {
  ULONG n = 1;
  while (first + n < rescue->badCount) {
    const BADSECTOR *a = &rescue->bad[first + n - 1], *b = &rescue->bad[first + n];
    if (b->cylinder != a->cylinder || b->head != a->head || b->sector != a->sector + 1) break;
    // Without owners the place alone decides. With them, sectors 3, 4 and 5 form a run of two when
    // 5 belongs to something else.
    if (owners && std::strcmp(owners[first + n], owners[first]) != 0) break;
    n++;
  }
  return n;
}

static VOID RunLine(const RESCUERECORD *rescue, CHAR (*owners)[FAT_OWNER_SIZE], ULONG first, ULONG n,
                    PCHAR line) {
  const BADSECTOR *a = &rescue->bad[first];
  const BADSECTOR *z = &rescue->bad[first + n - 1];
  int used = n == 1 ? std::snprintf(line, LINE_SIZE, "cylinder %u, head %u, sector %u", a->cylinder, a->head,
                                    a->sector)
                    : std::snprintf(line, LINE_SIZE, "cylinder %u, head %u, sectors %u-%u", a->cylinder,
                                    a->head, a->sector, z->sector);
  if (owners && owners[first][0] && used > 0 && used < LINE_SIZE)
    std::snprintf(line + used, LINE_SIZE - used, ": %s", owners[first]);
}

// Reads the record's image and geometry as well as its loss list, so it must run before another
// read of record j replaces them.
VOID LostSectorsText(USHORT j, PCHAR text, ULONG size) {
  const RESCUERECORD *rescue = &JobRescue[j];
  const CopyJob *job = &JobTable[j];
  ULONG count = rescue->badCount;
  ULONG used = (ULONG)std::snprintf(text, size,
                                    "%lu %s of the diskette in drive %c: could not be read. %s zeros "
                                    "in the image, and a write copies them as they are.\n",
                                    (unsigned long)count, count == 1 ? "sector" : "sectors", job->drive,
                                    count == 1 ? "It is" : "They are");
  // snprintf returns the length the full text would have had, so used >= size means the heading
  // was cut; going on would make size - used wrap.
  if (count == 0 || rescue->bad == nullptr || used >= size) return;

  // What each lost sector held, where the diskette has a FAT file system.
  ULONG *indexes = (ULONG *)std::calloc(count, sizeof(ULONG));
  // Zeroed memory makes each owner an empty string, so if only the index list cannot be allocated,
  // the lines still come out with the place alone.
  CHAR(*owners)[FAT_OWNER_SIZE] = (CHAR(*)[FAT_OWNER_SIZE])std::calloc(count, FAT_OWNER_SIZE);
  if (indexes && owners) {
    for (ULONG i = 0; i < count; i++) indexes[i] = SectorIndex(&job->deviceParams, &rescue->bad[i]);
    ULONG imageSize = (ULONG)job->deviceParams.usBytesPerSector * job->deviceParams.cSectors;
    if (!FatSectorOwners(job->image, imageSize, &job->deviceParams, indexes, count, indexes, count, owners)) {
      std::free(owners);
      // A null table makes RunLength and RunLine go by place only, and the free at the end accepts
      // it.
      owners = nullptr;
    }
  }
  for (ULONG first = 0; first < count;) {
    ULONG n = RunLength(rescue, owners, first);
    CHAR line[LINE_SIZE];
    RunLine(rescue, owners, first, n, line);
    ULONG length = (ULONG)std::strlen(line);
    // Room for this line and for the last one that says how many were left out.
    if (used + length + 1 + 48 >= size && first + n < count) {
      // Counts sectors, not runs: with 10 lost and first at 6, it says 4 more.
      std::snprintf(text + used, size - used, "\n... and %lu more.", (unsigned long)(count - first));
      break;
    }
    used += (ULONG)std::snprintf(text + used, size - used, "\n%s", line);
    // The last run is exempt from the reserve above and may be cut short; used then reaches size
    // and the loop ends.
    if (used >= size) break;
    first += n;
  }
  std::free(indexes);
  std::free(owners);
}

VOID ReportLostSectors(USHORT j) {
  // The range test comes first because j indexes JobRescue right after it.
  if (j >= JOB_COUNT || JobRescue[j].badCount == 0) return;
  CHAR caption[CAPTION_SIZE];
  std::snprintf(caption, sizeof caption, "Sectors lost on drive %c", JobTable[j].drive);
  CHAR text[MESSAGE_TEXT_SIZE + 1];
  LostSectorsText(j, text, sizeof text);
  WinAlarm(HWND_DESKTOP, WA_WARNING);
  ShowMessage(caption, text);
}
