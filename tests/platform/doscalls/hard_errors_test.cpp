// DosError keeps the process's hard-error switch: no pop-ups exist, but the state does.
#include <gtest/gtest.h>

#include "doscalls/hard_errors.h"
#include "os2.h"

using os2::doscalls::ExceptionPopupsEnabled;
using os2::doscalls::HardErrorPopupsEnabled;

// Sets the hard-error and exception pop-up switches through DosError and reads them back; both
// tests end with the pop-ups enabled, because the state outlives a test.
TEST(HardErrors, TheSwitchIsKeptPerProcess) {
  EXPECT_TRUE(HardErrorPopupsEnabled());
  EXPECT_TRUE(ExceptionPopupsEnabled());
  ASSERT_EQ(DosError(FERR_DISABLEHARDERR), NO_ERROR);
  EXPECT_FALSE(HardErrorPopupsEnabled());
  ASSERT_EQ(DosError(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION), NO_ERROR);
  EXPECT_TRUE(HardErrorPopupsEnabled());
  EXPECT_FALSE(ExceptionPopupsEnabled());
  // Each successful call sets the exception switch too: leaving out FERR_DISABLEEXCEPTION enables
  // it again.
  ASSERT_EQ(DosError(FERR_ENABLEHARDERR), NO_ERROR);
  EXPECT_TRUE(ExceptionPopupsEnabled());
}

TEST(HardErrors, UnknownBitsAreRefusedAndChangeNothing) {
  ASSERT_EQ(DosError(FERR_DISABLEHARDERR), NO_ERROR);
  // The valid bit beside 0x10 must not take effect either.
  EXPECT_EQ(DosError(0x10 | FERR_ENABLEHARDERR), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(HardErrorPopupsEnabled());
  DosError(FERR_ENABLEHARDERR);
}
