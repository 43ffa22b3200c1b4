// The three options of engine/more_options.h in the user profile, each under a key of its
// own beside the settings record, which stays as it is.
#pragma once

#include "engine/more_options.h"
#include "os2.h"

// Fills MoreOptions from the user profile; an entry that is missing or not 4 bytes is 0.
VOID LoadMoreOptions(VOID);
// Writes the three options to the user profile; FALSE when a write failed.
BOOL SaveMoreOptions(VOID);
