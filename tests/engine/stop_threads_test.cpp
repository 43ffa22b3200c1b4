// Closing the program while a job runs: the job stops before its next track, leaves the
// target as it is (every track before it written whole, none after), and is named on
// standard error with the track it stopped at.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <string>

#include "engine/jobs.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using StopJobs = EngineTest;

// What StopRunningJobs writes to standard error.
std::string StopAndCaptureStderr(PCSZ cause) {
  std::fflush(stderr);
  std::FILE *capture = std::tmpfile();
  int saved = dup(2);
  dup2(fileno(capture), 2);
  EXPECT_EQ(StopRunningJobs(cause), 1u);
  dup2(saved, 2);
  close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += char(c);
  std::fclose(capture);
  return text;
}

TEST_F(StopJobs, ARunningJobStopsBeforeItsNextTrackAndIsNamed) {
  const struct {
    ULONG kind;
    CHAR drive;
    ULONG function;
    PCSZ cause;
    const char *line;
  } cases[] = {
      {JOB_READING, 'A', DSK_READTRACK, NULL, "zarvix: stopped reading drive A: at cylinder 4, head 0\n"},
      {JOB_WRITING, 'B', DSK_WRITETRACK, NULL, "zarvix: stopped writing drive B: at cylinder 4, head 0\n"},
      {JOB_WRITING, 'B', DSK_WRITETRACK, "the display went away",
       "zarvix: the display went away; stopped writing drive B: at cylinder 4, head 0\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    InsertFormatted('A', 720);
    ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
    InsertFormatted('B', 720);
    std::vector<BYTE> before = Contents('B');
    size_t callsBefore = DiskCallsOf(c.function).size();
    HoldDiskCall(c.function, int(callsBefore) + 8);  // the eighth track: cylinder 3, head 1
    StartJob(c.kind, c.drive, FORMAT_NEVER, 0);
    while (!HeldCallWaiting()) sched_yield();
    WriteShared(JobsStopping, (BOOL)TRUE);  // the close comes while track 8 is under way
    ReleaseHeldCall();
    EXPECT_EQ(StopAndCaptureStderr(c.cause), c.line);
    EXPECT_EQ(WorkerSlots[0].result, (ULONG)ERR_JOB_STOPPED);
    EXPECT_EQ(DiskCallsOf(c.function).size() - callsBefore, 8u) << "a track after the stop was begun";
    EXPECT_FALSE(ReadShared(JobsStopping)) << "the flag is down again once every job ended";
    if (c.kind == JOB_WRITING) {
      std::vector<BYTE> after = Contents('B'), source = Contents('A');
      const size_t written = 8 * 9 * 512;
      ASSERT_EQ(after.size(), source.size());
      EXPECT_TRUE(std::equal(after.begin(), after.begin() + written, source.begin()))
          << "a track was left half-written";
      EXPECT_TRUE(std::equal(after.begin() + written, after.end(), before.begin() + written))
          << "written past the stop";
    }
    RunUntilIdle();  // the stopped job's last message
  }
}

}  // namespace
}  // namespace enginetest
