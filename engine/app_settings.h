// The one record kept between runs: the main window's place and the three options. The
// engine reads the verify option while a write runs; the shell loads, saves and edits the
// record (shell/settings.h).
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
