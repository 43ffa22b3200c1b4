// What the main window does when a read or a write has completed, beyond the panel's line:
// the sector losses of a read, the note when done, and the next write of a series.
#pragma once

#include "os2.h"

// WM_READ_DONE: the completion line (with the lost sectors, if any), the slot released, the
// note, then the box of lost sectors.
VOID ReadCompleted(ULONG slot);
// WM_WRITE_DONE: the completion line (with the copy's number in a series), the slot
// released, the note, and the wait for the next diskette while the series option is on.
VOID WriteCompleted(ULONG slot);
// WM_NEXT_DISKETTE of wait number `wait`: the next write of the series, on the same drive with
// the same format option, at `priority` (as StartJob takes it).
VOID NextDiskette(ULONG wait, ULONG priority);
// Ends the series: no wait goes on, no further write starts by itself.
VOID StopSeries(VOID);
