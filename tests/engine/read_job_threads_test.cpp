// The read job on image drives: walk order, progress, what the record keeps, failures.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/headless/headless.h"
#include "engine/jobs.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using ReadJob = EngineTest;

// Heads run inside cylinders: (0,0), (0,1), (1,0) and so on. Comparing against this list checks
// the number of calls as well as their order.
std::vector<DiskCall> TracksInWalkOrder(ULONG function, USHORT cylinders, USHORT heads) {
  std::vector<DiskCall> order;
  for (USHORT c = 0; c < cylinders; c++)
    for (USHORT h = 0; h < heads; h++) order.push_back({function, c, h});
  return order;
}

TEST_F(ReadJob, ReadsA144MDisketteTrackByTrack) {
  InsertFormatted('A', 1440);
  LockstepReads();
  JobOutcome out = RunJob(JOB_READING, 'A');
  ASSERT_EQ(out.lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(out.result, 0u);

  EXPECT_EQ(DiskCallsOf(DSK_READTRACK), TracksInWalkOrder(DSK_READTRACK, 80, 2));
  // Open, lock, query, 160 reads, then unlock and close: nothing touches the medium.
  std::vector<DiskCall> calls = DiskCalls();
  // 3 calls before the walk, 160 reads and 2 calls after it make 165. The reads take indexes 3 to
  // 162, which puts the unlock at 163 and the close at 164.
  ASSERT_EQ(calls.size(), 165u);
  EXPECT_EQ(calls[0].function, OP_OPEN);
  EXPECT_EQ(calls[1].function, (ULONG)DSK_LOCKDRIVE);
  EXPECT_EQ(calls[2].function, (ULONG)DSK_GETDEVICEPARAMS);
  EXPECT_EQ(calls[163].function, (ULONG)DSK_UNLOCKDRIVE);
  EXPECT_EQ(calls[164].function, OP_CLOSE);

  // 160 progress posts showing 0, 0, 1, 1, 2, 3, ... 99, then the completion at 100.
  const std::vector<JobMessage> &msgs = Messages();
  ASSERT_EQ(msgs.size(), 161u);
  for (USHORT k = 0; k < 160; k++) {
    EXPECT_EQ(msgs[k].msg, (ULONG)WM_JOB_PROGRESS);
    // k of 160 tracks as a percentage is k * 100 / 160, or k * 5 / 8 with the fraction dropped.
    // Track 3 gives 15 / 8 = 1, and track 159 gives 795 / 8 = 99, so progress posts never reach
    // 100 on this medium.
    EXPECT_EQ(msgs[k].progress, k * 5 / 8) << "before track " << k;
    EXPECT_EQ(msgs[k].state, (ULONG)JOB_READING);
  }
  EXPECT_EQ(msgs[159].progress, 99);
  EXPECT_EQ(msgs[160].msg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(msgs[160].progress, 100);
  // The completion message still carries the place of the last track. Its tracksDone is 158, which
  // equals the 79 earlier cylinders times two heads, and not the 160 tracks that were read.
  EXPECT_EQ(msgs[160].head, 1);
  EXPECT_EQ(msgs[160].cylinder, 79);
  EXPECT_EQ(msgs[160].tracksDone, 158);

  // The record keeps the medium's block, the layout of the last track and the whole image.
  const CopyJob &job = JobTable[0];
  EXPECT_EQ(+job.deviceParams.usBytesPerSector, 512);
  EXPECT_EQ(+job.deviceParams.cSectors, 2880);
  EXPECT_EQ(+job.deviceParams.usSectorsPerTrack, 18);
  EXPECT_EQ(+job.deviceParams.cHeads, 2);
  // A layout has 9 bytes before its table and 4 for each sector: 9 + 18 * 4 = 81.
  EXPECT_EQ(job.trackLayoutSize, 81);
  EXPECT_EQ(+job.trackLayout->usCylinder, 79);
  EXPECT_EQ(+job.trackLayout->usHead, 1);
  std::vector<BYTE> source = Contents('A');
  // 2880 sectors of 512 bytes. The size is asserted first because it also sets how many bytes of
  // the job's image are compared.
  ASSERT_EQ(source.size(), 1474560u);
  EXPECT_EQ(std::memcmp(job.image, source.data(), source.size()), 0);
  EXPECT_EQ(std::string(job.imageName), "TEMP");

  // Released: the slot is free, the record idle, and the finished job still shows 100.
  EXPECT_EQ(WorkerSlots[0].threadId, 0u);
  // A free slot must no longer point at a record. The record itself outlives the job, with its
  // image and progress, so that a later write can use it.
  EXPECT_EQ(WorkerSlots[0].jobIndex, NO_JOB);
  EXPECT_EQ(WorkerSlots[0].result, 0u);
  EXPECT_EQ(job.state, (ULONG)JOB_IDLE);
  EXPECT_EQ(job.progress, 100);
}

TEST_F(ReadJob, OneHeadedMediumWalksEveryCylinder) {
  InsertFormatted('A', 180);  // 40 cylinders, one head, 9 sectors
  LockstepReads();
  JobOutcome out = RunJob(JOB_READING, 'A');
  ASSERT_EQ(out.lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(DiskCallsOf(DSK_READTRACK), TracksInWalkOrder(DSK_READTRACK, 40, 1));
  const std::vector<JobMessage> &msgs = Messages();
  // One progress message for each of the 40 tracks, then the completion.
  ASSERT_EQ(msgs.size(), 41u);
  EXPECT_EQ(msgs[39].tracksDone, 39);
  // Before the last track, 39 cylinders count as 78 tracks out of 40, which is 195 percent. Code
  // that shows this figure can't rely on a limit of 100 while a one-headed medium is being read;
  // the completion sets it to 100.
  EXPECT_EQ(msgs[39].progress, 195) << "the figure counts two tracks a cylinder";
  EXPECT_EQ(msgs[40].progress, 100);
  std::vector<BYTE> source = Contents('A');
  EXPECT_EQ(std::memcmp(JobTable[0].image, source.data(), source.size()), 0);
}

TEST_F(ReadJob, AReadFailingAtItsThirdTrackKeepsTwoTracks) {
  InsertFormatted('A', 1440);
  FailDiskCall(DSK_READTRACK, 3, ERROR_CRC);
  JobOutcome out = RunJob(JOB_READING, 'A');
  EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
  EXPECT_EQ(out.result, (ULONG)ERROR_CRC);
  EXPECT_EQ(out.caption, "Read Error on drive A");
  // The first two reads are cylinder 0, heads 0 and 1, so the third is cylinder 1, head 0. The
  // record stays at the track that failed.
  EXPECT_EQ(JobTable[0].head, 0);
  EXPECT_EQ(JobTable[0].cylinder, 1);
  EXPECT_LT(JobTable[0].progress, 100);
  std::vector<BYTE> source = Contents('A');
  // A track is 18 * 512 = 9216 bytes. Only the two tracks read before the failure are compared;
  // the rest of the image has no promised contents.
  EXPECT_EQ(std::memcmp(JobTable[0].image, source.data(), 2 * 9216), 0);
  // The drive was unlocked and closed: it opens again at once.
  EXPECT_EQ(DiskCallsOf(OP_CLOSE).size(), 1u);
  HFILE handle = 0;
  ULONG action = 0;
  // A handle left open by the job would make this open fail with ERROR_SHARING_VIOLATION, as
  // ADriveInUseIsRefusedAtTheOpen shows.
  ASSERT_EQ(DosOpen("A:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr), 0u);
  DosClose(handle);
}

TEST_F(ReadJob, EachFailureEndsWithItsResult) {
  enum Medium { NONE, BLANK, FORMATTED };
  struct Case {
    const char *name;
    Medium medium;
    APIRET code;     // 0: the medium itself fails the job
    ULONG function;  // else the operation whose first call fails with code
    ULONG result;
    size_t closes;
  };
  // The closes column follows from how far the job got: 0 when the open itself failed, 1 for every
  // later failure, since an opened drive must be closed whichever step ends the job.
  const Case cases[] = {
      {"empty drive", NONE, 0, 0, ERROR_NOT_READY, 0},
      {"open refused", FORMATTED, ERROR_SHARING_VIOLATION, OP_OPEN, ERROR_SHARING_VIOLATION, 0},
      {"lock", FORMATTED, ERROR_DRIVE_LOCKED, DSK_LOCKDRIVE, ERROR_DRIVE_LOCKED, 1},
      {"unformatted medium", BLANK, 0, 0, ERROR_READ_FAULT, 1},
      {"query", FORMATTED, ERROR_GEN_FAILURE, DSK_GETDEVICEPARAMS, ERROR_GEN_FAILURE, 1},
      {"read", FORMATTED, ERROR_SECTOR_NOT_FOUND, DSK_READTRACK, ERROR_SECTOR_NOT_FOUND, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Called again for each case, on top of the call gtest makes before the test, because the
    // counts of closes and messages below are exact and must not include an earlier case.
    SetUp();
    if (c.medium == BLANK) InsertBlank('B');
    if (c.medium == FORMATTED) InsertFormatted('B', 720);
    if (c.code != 0) FailDiskCall(c.function, 1, c.code);
    JobOutcome out = RunJob(JOB_READING, 'B');
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.caption, "Read Error on drive B");
    EXPECT_EQ(DiskCallsOf(OP_CLOSE).size(), c.closes);
    EXPECT_EQ(Messages().back().msg, (ULONG)WM_JOB_FAILED);
    // Progress is posted before a track is read, so a failing first read leaves two messages:
    // progress, then failure. Failures before the walk leave only the failure message.
    EXPECT_EQ(Messages().size(), c.code != 0 && c.function == DSK_READTRACK ? 2u : 1u);
    EXPECT_EQ(WorkerSlots[0].threadId, 0u);
    EXPECT_EQ(JobTable[0].state, (ULONG)JOB_IDLE);
    // An empty drive refuses the open with ERROR_NOT_READY, so opening it again would say nothing
    // about the job's cleanup.
    if (c.medium != NONE) {
      HFILE handle = 0;
      ULONG action = 0;
      EXPECT_EQ(DosOpen("B:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr), 0u)
          << "the drive is free again";
      DosClose(handle);
    }
  }
}

TEST_F(ReadJob, ADriveInUseIsRefusedAtTheOpen) {
  InsertFormatted('A', 720);
  HFILE other = 0;
  ULONG action = 0;
  // Holds the drive through the whole job, so the job's own open is the call that fails.
  ASSERT_EQ(DosOpen("A:", &other, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr), 0u);
  JobOutcome out = RunJob(JOB_READING, 'A');
  DosClose(other);
  EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
  EXPECT_EQ(out.result, (ULONG)ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(DiskCallsOf(OP_CLOSE).empty()) << "nothing was opened, nothing is closed";
}

TEST_F(ReadJob, AMediumThatCannotBeWalkedFailsBeforeAllocating) {
  const struct {
    const char *name;
    void (*change)(BIOSPARAMETERBLOCK *);
  } cases[] = {
      {"no sectors per track", [](BIOSPARAMETERBLOCK *p) { p->usSectorsPerTrack = 0; }},
      {"no heads", [](BIOSPARAMETERBLOCK *p) { p->cHeads = 0; }},
      {"no sectors", [](BIOSPARAMETERBLOCK *p) { p->cSectors = 0; }},
      {"half a cylinder", [](BIOSPARAMETERBLOCK *p) { p->cSectors = 2898; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    InsertFormatted('A', 1440);
    // The diskette is a good 1.44M one; only the parameter block reported to the job is changed.
    // In the last case 2898 / 18 gives 161 tracks, an odd number for two heads.
    SetParamsFilter(c.change);
    JobOutcome out = RunJob(JOB_READING, 'A');
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
    EXPECT_EQ(out.result, (ULONG)ERROR_BAD_FORMAT);
    EXPECT_EQ(JobTable[0].image, nullptr);
    EXPECT_EQ(JobTable[0].trackLayout, nullptr);
    EXPECT_TRUE(DiskCallsOf(DSK_READTRACK).empty());
  }
}

TEST_F(ReadJob, AFailedAllocationIsReportedAsNotEnoughMemory) {
  for (int nth : {1, 2}) {  // the track layout, then the image
    SCOPED_TRACE(nth);
    SetUp();
    InsertFormatted('A', 1440);
    FailAllocation(nth);
    JobOutcome out = RunJob(JOB_READING, 'A');
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
    EXPECT_EQ(out.result, (ULONG)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(JobTable[0].image, nullptr);
    // When the image allocation fails, the layout allocated before it stays in the record. It is
    // not freed by the failing job, so the next read has to release it.
    EXPECT_EQ(JobTable[0].trackLayout != nullptr, nth == 2);
    EXPECT_TRUE(DiskCallsOf(DSK_READTRACK).empty());
  }
}

TEST_F(ReadJob, TheNextReadReleasesTheBuffersOfACompletedOrFailedRead) {
  // A leak shows under AddressSanitizer; here the record's pointers show the release.
  InsertFormatted('A', 1440);
  FailDiskCall(DSK_READTRACK, 5, ERROR_CRC);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_JOB_FAILED);
  ASSERT_NE(JobTable[0].image, nullptr);
  // The second read finds an empty drive: the failed read's buffers are gone all the same.
  Eject('A');
  // This job gets no further than the open, yet both pointers are null afterwards. The old buffers
  // must therefore be released before the drive is opened, not when new ones are allocated.
  ASSERT_EQ(RunJob(JOB_READING, 'A').result, (ULONG)ERROR_NOT_READY);
  EXPECT_EQ(JobTable[0].image, nullptr);
  EXPECT_EQ(JobTable[0].trackLayout, nullptr);

  InsertFormatted('A', 720);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  // Going from 720K to 1.44M doubles the image from 737280 to 1474560 bytes and grows the layout
  // from 45 to 81. Keeping the smaller buffers would make the second read write past their ends.
  InsertFormatted('A', 1440);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  std::vector<BYTE> source = Contents('A');
  EXPECT_EQ(std::memcmp(JobTable[0].image, source.data(), source.size()), 0);
  EXPECT_EQ(JobTable[0].trackLayoutSize, 81);
}

TEST_F(ReadJob, AReadLeavesTheFormatOptionAlone) {
  JobTable[0].formatOption = FORMAT_NEVER;
  InsertFormatted('A', 360);
  // The option passed differs from the one in the record, so a read that stored it would be
  // noticed.
  ASSERT_EQ(RunJob(JOB_READING, 'A', FORMAT_ALWAYS).lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(JobTable[0].formatOption, FORMAT_NEVER);
  // 360K has 720 sectors, 9 to a track: 80 tracks, each read once.
  EXPECT_EQ(DiskCallsOf(DSK_READTRACK).size(), 80u);
}

}  // namespace
}  // namespace enginetest
