// DosGetDateTime gives the local time with hundredths, and the zone in minutes west.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

#include "os2.h"

namespace {

// Runs the clock check once for each pair of TZ string and expected minutes. The environment
// belongs to the whole process, so TearDown restores what SetUp replaced.
class DateTime : public ::testing::TestWithParam<std::pair<const char *, SHORT>> {
 protected:
  void SetUp() override {
    const char *old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the string getenv returned.
    saved = old ? old : "";
    // Unset and empty TZ can mean different zones, so the two are told apart.
    hadTz = old != nullptr;
    setenv("TZ", GetParam().first, 1);
    // localtime_r need not reread TZ by itself.
    tzset();
  }
  void TearDown() override {
    if (hadTz)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string saved;
  bool hadTz = false;
};

TEST_P(DateTime, MatchesTheLocalClock) {
  DATETIME dt{};
  time_t before = 0, after = 0;
  do {  // retry across a second boundary so that both sides see the same second
    before = time(nullptr);
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    after = time(nullptr);
  } while (before != after);
  tm local{};
  localtime_r(&before, &local);
  EXPECT_EQ(dt.hours, local.tm_hour);
  EXPECT_EQ(dt.minutes, local.tm_min);
  EXPECT_EQ(dt.seconds, local.tm_sec);
  EXPECT_LT(dt.hundredths, 100);
  EXPECT_EQ(dt.day, local.tm_mday);
  // tm counts months from 0 and years from 1900.
  EXPECT_EQ(dt.month, local.tm_mon + 1);
  EXPECT_EQ(dt.year, local.tm_year + 1900);
  EXPECT_EQ(dt.weekday, local.tm_wday);
  EXPECT_EQ(dt.timezone, GetParam().second);
}

// POSIX TZ offsets are positive west of Greenwich: EST5 gives 5 * 60 = 300, IST-5:30 gives -(5 *
// 60 + 30) = -330.
INSTANTIATE_TEST_SUITE_P(Zones, DateTime,
                         ::testing::Values(std::pair<const char *, SHORT>{"UTC0", 0},
                                           std::pair<const char *, SHORT>{"EST5", 300},
                                           std::pair<const char *, SHORT>{"IST-5:30", -330}));

TEST(DateTimeArguments, ANullRecordIsRefused) { EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER); }

TEST(DateTimeClock, HundredthsAdvance) {
  // The job clock counts hundredths: two readings a little apart must differ.
  auto value = [] {
    DATETIME dt{};
    DosGetDateTime(&dt);
    // Hundredths since midnight: 01:02:03.04 gives 360000 + 12000 + 300 + 4 = 372304.
    return dt.hours * 360000u + dt.minutes * 6000u + dt.seconds * 100u + dt.hundredths;
  };
  const ULONG first = value();
  timespec start{}, now{};
  clock_gettime(CLOCK_REALTIME, &start);
  do clock_gettime(CLOCK_REALTIME, &now);
  while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < 20'000'000L);
  // Compared for inequality, not order, because the count drops to 0 at midnight.
  EXPECT_NE(value(), first);
}

}  // namespace
