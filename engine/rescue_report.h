// What the user is told after a read that lost sectors: the box that lists them, by place
// on the diskette and by what of the file system they held.
#pragma once

#include "os2.h"

// The box's text for record j's losses, into a buffer of `size` characters: one line per
// run of lost sectors on a track that hold the same thing.
VOID LostSectorsText(USHORT j, PCHAR text, ULONG size);
// The box itself, for the last read of record j; shows nothing when it lost nothing.
VOID ReportLostSectors(USHORT j);
