// The options beyond the Options dialog's: reading past bad sectors, writing the image again
// on each next diskette, and a sound when a job completes. The engine reads them when a job
// starts; the shell keeps them in the profile under keys of their own (shell/more_options.h).
#pragma once

#include "os2.h"

struct MoreOptionsRecord {
  LONG readPastBadSectors;  // a read goes on past sectors that cannot be read
  LONG writeAgain;          // after a write, the next diskette put in the target is written too
  LONG soundWhenDone;       // a note when a read or a write completes
};

// Zero at start; the main thread writes it, the workers only read it (ReadShared).
extern MoreOptionsRecord MoreOptions;
