// Job start and worker slots: the first free slot, no slot free, a record already served.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "driver/headless/headless.h"
#include "engine/jobs.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

namespace headless = os2drv::headless;

// Workers of records other than 0, which hold their slot until let go.
std::atomic<bool> letGo{false};

VOID HoldingWorker(ULONG slot) {
  while (!letGo.load()) letGo.wait(false);
  DosExit(EXIT_THREAD, 0);
}

class Slots : public EngineTest {
 protected:
  void TearDown() override {
    LetGo();
    EngineTest::TearDown();
  }
  void Occupy(ULONG slot) {
    letGo = false;
    WorkerSlots[slot].jobIndex = (USHORT)(slot + 1);
    ASSERT_EQ(DosCreateThread(&WorkerSlots[slot].threadId, HoldingWorker, slot, 0, 4096), 0u);
  }
  void LetGo() {
    letGo = true;
    letGo.notify_all();
    for (ULONG slot = 0; slot < SLOT_COUNT; slot++)
      if (WorkerSlots[slot].threadId != 0 && WorkerSlots[slot].jobIndex != 0) ReleaseWorkerSlot(slot);
  }
};

TEST_F(Slots, SixthStartFindsNoFreeSlot) {
  for (ULONG slot = 0; slot < SLOT_COUNT; slot++) Occupy(slot);
  InsertFormatted('A', 360);
  for (ULONG kind : {(ULONG)JOB_READING, (ULONG)JOB_WRITING}) {
    headless::ResetRecords();
    JobOutcome out = RunJob(kind, 'A', FORMAT_NEVER);
    EXPECT_EQ(out.lastMsg, 0u) << "no worker started";
    std::vector<headless::Box> boxes = headless::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kind == JOB_READING ? "Drive Read" : "Drive Write");
    EXPECT_EQ(boxes[0].text, "Out of program thread resources.");
    EXPECT_EQ(headless::BellCount(), 0);
    // The record was filled all the same and keeps its state until the next release.
    EXPECT_EQ(JobTable[0].state, kind);
    EXPECT_EQ(JobTable[0].drive, 'A');
  }
  EXPECT_TRUE(DiskCalls().empty());
}

TEST_F(Slots, JobsTakeTheLowestFreeSlot) {
  Occupy(0);
  InsertFormatted('A', 360);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(Messages().back().slot, 1u);
  EXPECT_EQ(WorkerSlots[1].threadId, 0u);
  EXPECT_EQ(WorkerSlots[1].jobIndex, NO_JOB);
  LetGo();
  ClearMessages();
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(Messages().back().slot, 0u);
  for (const WorkerSlot &slot : WorkerSlots) EXPECT_EQ(slot.threadId, 0u);
}

TEST_F(Slots, ARecordThatAWorkerServesStartsNoOtherJob) {
  InsertFormatted('A', 1440);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  PBYTE image = JobTable[0].image;
  // A write that waits at its tenth track while Read and Write are pressed.
  InsertFormatted('B', 1440);
  HoldDiskCall(DSK_WRITETRACK, 10);
  headless::ResetRecords();
  StartJob(JOB_WRITING, 'B', FORMAT_NEVER, 0);
  ULONG busy = 0;
  for (const WorkerSlot &slot : WorkerSlots) busy += slot.threadId != 0;
  ASSERT_EQ(busy, 1u);
  StartJob(JOB_READING, 'A', 0, 0);
  StartJob(JOB_WRITING, 'A', FORMAT_ALWAYS, PRIORITY_IDLE);
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Drive Read");
  EXPECT_EQ(boxes[1].caption, "Drive Write");
  EXPECT_EQ(boxes[0].text, "A diskette job is already running.");
  EXPECT_EQ(boxes[1].text, "A diskette job is already running.");
  EXPECT_EQ(headless::BellCount(), 0);
  // Nothing of the running job was touched.
  EXPECT_EQ(JobTable[0].drive, 'B');
  EXPECT_EQ(JobTable[0].formatOption, FORMAT_NEVER);
  EXPECT_EQ(JobTable[0].image, image);
  busy = 0;
  for (const WorkerSlot &slot : WorkerSlots) busy += slot.threadId != 0;
  EXPECT_EQ(busy, 1u);

  ReleaseHeldCall();
  RunUntilIdle();
  EXPECT_EQ(Messages().back().msg, (ULONG)WM_WRITE_DONE);
  EXPECT_EQ(Contents('B'), Contents('A'));
}

// The DosSetPriority calls of a job start, as StartJob made them.
struct PriorityCall {
  ULONG scope, priorityClass;
  LONG delta;
  ULONG tid;
  bool operator==(const PriorityCall &) const = default;
};
std::vector<PriorityCall> priorityCalls;

APIRET RecordPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG tid) {
  priorityCalls.push_back({scope, priorityClass, delta, tid});
  return DosSetPriority(scope, priorityClass, delta, tid);
}

TEST_F(Slots, PriorityFlagsSetTheWorkersPriorityIdleFirst) {
  const struct {
    ULONG priority;
    std::vector<ULONG> classes;
  } cases[] = {
      {0, {}},
      {PRIORITY_IDLE, {PRTYC_IDLETIME}},
      {PRIORITY_TIME_CRITICAL, {PRTYC_TIMECRITICAL}},
      // Both options set, as a stored record may have them: two calls, time-critical last.
      {PRIORITY_IDLE | PRIORITY_TIME_CRITICAL, {PRTYC_IDLETIME, PRTYC_TIMECRITICAL}},
  };
  InsertFormatted('A', 160);
  SetWorkerPriority = RecordPriority;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.priority);
    priorityCalls.clear();
    ClearMessages();
    StartJob(JOB_READING, 'A', 0, c.priority);
    TID worker = WorkerSlots[0].threadId;  // the slot is held until the release
    ASSERT_NE(worker, 0u);
    std::vector<PriorityCall> expected;
    for (ULONG priorityClass : c.classes) expected.push_back({PRTYS_THREAD, priorityClass, 0, worker});
    EXPECT_EQ(priorityCalls, expected);
    RunUntilIdle();
    EXPECT_EQ(Messages().back().msg, (ULONG)WM_READ_DONE);
  }
}

// A job whose worker has posted its failure no longer runs, though its slot stays busy
// until the box is dismissed: Read pressed meanwhile starts a read on the next slot, and
// the failed job's release leaves the new job's state alone.
TEST_F(Slots, AJobStartsWhileTheFailureBoxOfTheLastIsOpen) {
  InsertFormatted('A', 1440);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  InsertFormatted('B', 1440);
  FailDiskCall(DSK_WRITETRACK, 3, ERROR_WRITE_FAULT);
  HoldDiskCall(DSK_READTRACK, 160 + 2);  // the new read's second track
  headless::ResetRecords();
  ClearMessages();
  bool started = false;
  headless::SetBoxHook([&](const headless::Box &box) {
    if (started) return;
    started = true;
    EXPECT_EQ(box.caption, "Write Error on drive B");
    EXPECT_NE(WorkerSlots[0].threadId, 0u) << "the failed job's slot is held while its box is open";
    StartJob(JOB_READING, 'A', 0, 0);
    EXPECT_NE(WorkerSlots[1].threadId, 0u);
  });
  StartJob(JOB_WRITING, 'B', FORMAT_NEVER, 0);
  QMSG qmsg;
  while (WorkerSlots[0].threadId != 0 && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u) << "no \"already running\" box";
  EXPECT_TRUE(started);
  // The write's slot is free and cleared; the read runs on.
  EXPECT_EQ(WorkerSlots[0].jobIndex, NO_JOB);
  EXPECT_EQ(WorkerSlots[0].result, 0u);
  EXPECT_EQ(ReadShared(JobTable[0].state), (ULONG)JOB_READING);
  ReleaseHeldCall();
  RunUntilIdle();
  EXPECT_EQ(Messages().back().msg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(Messages().back().slot, 1u);
  EXPECT_EQ(JobTable[0].state, (ULONG)JOB_IDLE);
}

// While a job runs, its record counts as running however many messages it has posted.
TEST_F(Slots, ARunningJobsProgressMessagesKeepItRunning) {
  InsertFormatted('A', 1440);
  HoldDiskCall(DSK_READTRACK, 10);  // so that the read is still running at its fifth report
  SetProgressHook([](size_t count, const JobMessage &) {
    if (count != 5) return;
    headless::ResetRecords();
    StartJob(JOB_READING, 'A', 0, 0);
    std::vector<headless::Box> boxes = headless::Boxes();
    ReleaseHeldCall();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "A diskette job is already running.");
  });
  EXPECT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
}

TEST_F(Slots, ReleasingAFreeSlotDoesNothing) {
  ReleaseWorkerSlot(3);
  EXPECT_EQ(WorkerSlots[3].threadId, 0u);
  EXPECT_EQ(WorkerSlots[3].jobIndex, NO_JOB);
}

}  // namespace
}  // namespace enginetest
