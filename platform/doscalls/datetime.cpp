// DosGetDateTime: the local time of day with hundredths, the date and the zone.
#include <time.h>

#include "os2.h"

APIRET DosGetDateTime(PDATETIME pdt) {
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  if (localtime_r(&now.tv_sec, &local) == nullptr) return ERROR_INVALID_PARAMETER;
  pdt->hours = static_cast<UCHAR>(local.tm_hour);
  pdt->minutes = static_cast<UCHAR>(local.tm_min);
  // A leap second shows as the 59th: the fields stay in their ranges.
  pdt->seconds = static_cast<UCHAR>(local.tm_sec > 59 ? 59 : local.tm_sec);
  pdt->hundredths = static_cast<UCHAR>(now.tv_nsec / 10'000'000);
  pdt->day = static_cast<UCHAR>(local.tm_mday);
  pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
  pdt->year = static_cast<USHORT>(local.tm_year + 1900);
  // Minutes west of Greenwich, as the platform counts them.
  pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  pdt->weekday = static_cast<UCHAR>(local.tm_wday);
  return NO_ERROR;
}
