// The job clock: time of day in hundredths, elapsed whole seconds.
#include <gtest/gtest.h>

#include "engine/jobs.h"

namespace {

ULONG At(int hours, int minutes, int seconds, int hundredths) {
  DATETIME time = {};
  time.hours = (UCHAR)hours;
  time.minutes = (UCHAR)minutes;
  time.seconds = (UCHAR)seconds;
  time.hundredths = (UCHAR)hundredths;
  time.day = 31;  // the date plays no part
  time.year = 1999;
  return ClockValue(&time);
}

TEST(JobClock, ValueIsHundredthsOfTheDay) {
  EXPECT_EQ(At(0, 0, 0, 0), 0u);
  EXPECT_EQ(At(10, 59, 50, 0), 10 * 360000u + 59 * 6000u + 50 * 100u);
  EXPECT_EQ(At(23, 59, 59, 99), 8639999u);
}

TEST(JobClock, ElapsedSeconds) {
  const struct {
    ULONG start, end, seconds;
  } cases[] = {
      {At(10, 59, 50, 0), At(11, 0, 10, 0), 20},
      {At(10, 0, 0, 0), At(10, 0, 0, 99), 0},    // the remainder is dropped
      {At(23, 59, 50, 0), At(0, 0, 10, 0), 20},  // across midnight
      {At(23, 59, 59, 99), At(0, 0, 0, 0), 0},
      {At(12, 0, 0, 0), At(12, 0, 0, 0), 0},
      {At(0, 0, 0, 0), At(23, 59, 59, 99), 86399},
  };
  for (const auto &c : cases) EXPECT_EQ(ElapsedSeconds(c.start, c.end), c.seconds);
}

}  // namespace
