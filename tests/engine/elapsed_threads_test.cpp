// A job's elapsed seconds: read from the job clock when its walk starts and when it ends,
// through a clock of the test's own.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/jobs.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

// The times the fake clock gives, one per reading; the last repeats.
const DATETIME kTimes[] = {
    {23, 59, 50, 0, 31, 12, 1999, 0, 5},
    {0, 0, 12, 50, 1, 1, 2000, 0, 6},
};
std::atomic<int> readings{0};

APIRET FakeTime(PDATETIME time) {
  int k = readings.fetch_add(1);
  *time = kTimes[k < 2 ? k : 1];
  return NO_ERROR;
}

using Elapsed = EngineTest;

TEST_F(Elapsed, ReadAndWriteCountTheSecondsOfTheirWalkAcrossMidnight) {
  InsertFormatted('A', 720);
  InsertFormatted('B', 720);
  QueryJobTime = FakeTime;
  for (ULONG kind : {(ULONG)JOB_READING, (ULONG)JOB_WRITING}) {
    SCOPED_TRACE(kind);
    readings = 0;
    JobOutcome out = RunJob(kind, kind == JOB_READING ? 'A' : 'B', FORMAT_ALWAYS);
    ASSERT_EQ(out.result, 0u);
    EXPECT_EQ(out.elapsedSeconds, 22u);  // 23:59:50.00 to 00:00:12.50, the rest dropped
    EXPECT_EQ(readings.load(), 2);
  }
}

}  // namespace
}  // namespace enginetest
