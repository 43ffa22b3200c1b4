// The options beyond the Options dialog's: reading past bad sectors, writing the image again
// on each next diskette, and a sound when a job completes. Each is kept in the user profile
// under a key of its own beside the settings record, which stays as it is.
#pragma once

#include "os2.h"

struct MoreOptionsRecord {
  LONG readPastBadSectors;  // a read goes on past sectors that cannot be read
  LONG writeAgain;          // after a write, the next diskette put in the target is written too
  LONG soundWhenDone;       // a note when a read or a write completes
};

// Zero at start; the main thread writes it, the workers only read it (ReadShared).
extern MoreOptionsRecord MoreOptions;

// Fills MoreOptions from the user profile; an entry that is missing or not 4 bytes is 0.
VOID LoadMoreOptions(VOID);
// Writes the three options to the user profile; FALSE when a write failed.
BOOL SaveMoreOptions(VOID);
