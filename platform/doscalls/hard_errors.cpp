#include "doscalls/hard_errors.h"

#include <atomic>

#include "os2.h"

namespace {
// Pop-ups for both kinds are on when a process starts, as on the platform.
std::atomic<ULONG> hardErrorFlags{FERR_ENABLEHARDERR | FERR_ENABLEEXCEPTION};
}  // namespace

namespace os2::doscalls {
bool HardErrorPopupsEnabled() { return (hardErrorFlags.load() & FERR_ENABLEHARDERR) != 0; }
bool ExceptionPopupsEnabled() { return (hardErrorFlags.load() & FERR_DISABLEEXCEPTION) == 0; }
}  // namespace os2::doscalls

APIRET DosError(ULONG error) {
  if ((error & ~ULONG{FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION}) != 0) return ERROR_INVALID_PARAMETER;
  hardErrorFlags.store(error);
  return NO_ERROR;
}
