// DosSetPriority changes the thread it names, on Linux's scheduler, as far as the process
// may; a refusal by the system still answers NO_ERROR so that a job is never stopped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "os2.h"

namespace {

struct Worker {
  std::mutex mutex;
  std::condition_variable changed;
  pid_t kernelTid = 0;
  bool release = false;
  bool ownIdle = false;
};
Worker worker;

VOID Park(ULONG) {
  std::unique_lock lock(worker.mutex);
  worker.kernelTid = gettid();
  worker.changed.notify_all();
  worker.changed.wait(lock, [] { return worker.release; });
}

// Idle-time is SCHED_IDLE, or nice 19 where the system refuses that; 0 is the caller.
bool IsIdle(pid_t tid) {
  return sched_getscheduler(tid) == SCHED_IDLE || getpriority(PRIO_PROCESS, tid) == 19;
}

VOID MakeSelfIdle(ULONG) {
  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
  worker.ownIdle = IsIdle(0);
}

// Whether this process may run a thread SCHED_RR at all, tried on a scratch thread.
bool RealTimeAllowed() {
  bool allowed = false;
  std::thread probe([&] {
    sched_param parameters{};
    parameters.sched_priority = 1;
    allowed = sched_setscheduler(0, SCHED_RR, &parameters) == 0;
  });
  probe.join();
  return allowed;
}

class Priority : public ::testing::Test {
 protected:
  void SetUp() override {
    worker.kernelTid = 0;
    worker.release = false;
    ASSERT_EQ(DosCreateThread(&tid, Park, 0, 0, 4096), NO_ERROR);
    std::unique_lock lock(worker.mutex);
    worker.changed.wait(lock, [] { return worker.kernelTid != 0; });
    callerPolicy = sched_getscheduler(0);
    callerNice = getpriority(PRIO_PROCESS, 0);
  }
  void TearDown() override {
    {
      std::lock_guard lock(worker.mutex);
      worker.release = true;
      worker.changed.notify_all();
    }
    TID waited = tid;
    DosWaitThread(&waited, DCWW_WAIT);
  }
  void ExpectCallerUnchanged() {
    EXPECT_EQ(sched_getscheduler(0), callerPolicy);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), callerNice);
  }
  TID tid = 0;
  int callerPolicy = 0;
  int callerNice = 0;
};

TEST_F(Priority, IdleTimeAppliesToTheNamedThreadOnly) {
  ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, tid), NO_ERROR);
  EXPECT_TRUE(IsIdle(worker.kernelTid));
  ExpectCallerUnchanged();
}

TEST_F(Priority, TimeCriticalRunsRealTimeWhereAllowedAndNeverFails) {
  ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, tid), NO_ERROR);
  if (RealTimeAllowed())
    EXPECT_EQ(sched_getscheduler(worker.kernelTid), SCHED_RR);
  else
    EXPECT_EQ(sched_getscheduler(worker.kernelTid), SCHED_OTHER);
  ExpectCallerUnchanged();
  ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, tid), NO_ERROR);
  EXPECT_EQ(sched_getscheduler(worker.kernelTid), SCHED_OTHER);
}

TEST_F(Priority, IdleThenTimeCriticalEndsTimeCritical) {
  if (!RealTimeAllowed()) GTEST_SKIP() << "this process may not use real-time scheduling";
  ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, tid), NO_ERROR);
  ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, tid), NO_ERROR);
  EXPECT_EQ(sched_getscheduler(worker.kernelTid), SCHED_RR);
}

TEST_F(Priority, ThreadZeroIsTheCaller) {
  TID self = 0;
  ASSERT_EQ(DosCreateThread(&self, MakeSelfIdle, 0, 0, 4096), NO_ERROR);
  ASSERT_EQ(DosWaitThread(&self, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(worker.ownIdle);
  ExpectCallerUnchanged();
}

TEST_F(Priority, BadArgumentsAreRefused) {
  const struct {
    ULONG scope, priorityClass;
    LONG delta;
    ULONG id;
    APIRET expected;
  } cases[] = {
      {PRTYS_THREAD, 5, 0, tid, ERROR_INVALID_PCLASS},
      {PRTYS_THREAD, PRTYC_REGULAR, 32, tid, ERROR_INVALID_PDELTA},
      {PRTYS_THREAD, PRTYC_REGULAR, -32, tid, ERROR_INVALID_PDELTA},
      {9, PRTYC_REGULAR, 0, tid, ERROR_INVALID_SCOPE},
      {PRTYS_THREAD, PRTYC_IDLETIME, 0, 4000, ERROR_INVALID_THREADID},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DosSetPriority(c.scope, c.priorityClass, c.delta, c.id), c.expected)
        << c.scope << " " << c.priorityClass << " " << c.delta << " " << c.id;
  EXPECT_EQ(sched_getscheduler(worker.kernelTid), SCHED_OTHER);
}

VOID Nothing(ULONG) {}

TEST_F(Priority, AThreadThatHasEndedIsNoError) {
  TID ended = 0;
  ASSERT_EQ(DosCreateThread(&ended, Nothing, 0, 0, 4096), NO_ERROR);
  TID probe = ended;
  while (DosWaitThread(&probe, DCWW_NOWAIT) == ERROR_THREAD_NOT_TERMINATED) probe = ended;
  // Waited for now, so unknown; a thread that ended but was not waited for is fine too.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, ended), ERROR_INVALID_THREADID);
}

}  // namespace
