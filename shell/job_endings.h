// What the main window does when a read or a write has completed, beyond the panel's line:
// the sector losses of a read, the note when done, and the next write of a series.
#pragma once

#include "os2.h"

// WM_READ_DONE: the completion line (with the lost sectors, if any), the slot released, the
// note, then the box of lost sectors.
VOID ReadCompleted(ULONG slot);
// WM_WRITE_DONE: the completion line, the slot released, the note.
VOID WriteCompleted(ULONG slot);
