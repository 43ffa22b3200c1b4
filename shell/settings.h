// The settings record's stored form in the user profile; the record itself is the
// engine's (engine/app_settings.h), which reads it while a job runs.
#pragma once

#include "engine/app_settings.h"
#include "os2.h"

extern ULONG profileSize;

// Fills AppSettings from the user profile; TRUE when a whole stored record was found.
// A missing entry, or one that is not exactly 44 bytes, leaves every field 0.
BOOL LoadAppSettings(VOID);
// Writes AppSettings to the user profile; the result is not checked by the caller.
BOOL SaveAppSettings(VOID);
