// The one record kept between runs: the main window's place and the three options.
#pragma once

#include "os2.h"

struct AppSettingsRecord {
  LONG windowX;
  LONG windowY;
  LONG windowCx;
  LONG windowCy;
  LONG formatAlways;
  LONG formatWhenNeeded;
  LONG formatNever;
  LONG verify;
  LONG priorityIdle;
  LONG priorityRegular;
  LONG priorityTimeCritical;
};
static_assert(sizeof(AppSettingsRecord) == 44, "the stored settings are 44 bytes");

extern AppSettingsRecord AppSettings;
extern ULONG profileSize;

// Fills AppSettings from the user profile; TRUE when a whole stored record was found.
// A missing entry, or one that is not exactly 44 bytes, leaves every field 0.
BOOL LoadAppSettings(VOID);
// Writes AppSettings to the user profile; the result is not checked by the caller.
BOOL SaveAppSettings(VOID);
