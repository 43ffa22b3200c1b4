// DosSetPriority changes the thread it names, on Linux's scheduler, as far as the process
// may; a refusal by the system still answers NO_ERROR so that a job is never stopped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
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

struct Seen {
  int policy = -1, nice = 99;
} seenByNext;

VOID RecordOwnPriority(ULONG) { seenByNext = Seen{sched_getscheduler(0), getpriority(PRIO_PROCESS, 0)}; }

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

// A thread started after others have ended runs as a new thread does, at the caller's
// priority, whatever the threads before it were given.
TEST_F(Priority, AThreadStartedAfterAnIdleOneIsRegular) {
  ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, tid), NO_ERROR);
  TearDown();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    seenByNext = Seen{};
    TID next = 0;
    ASSERT_EQ(DosCreateThread(&next, RecordOwnPriority, 0, 0, 4096), NO_ERROR);
    ASSERT_EQ(DosWaitThread(&next, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(seenByNext.policy, callerPolicy);
    EXPECT_EQ(seenByNext.nice, callerNice);
  }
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

// Without the right to real-time scheduling, time-critical still ranks the worker no lower
// than a regular thread (never nice 19), and says once why it is not real-time. Run in a
// child that has given up its privileges.
namespace {

std::atomic<pid_t> unprivilegedTid{0};
std::atomic<bool> unprivilegedRelease{false};

VOID ParkUnprivileged(ULONG) {
  unprivilegedTid = gettid();
  while (!unprivilegedRelease.load()) sched_yield();
}

}  // namespace

TEST(PriorityUnprivileged, TimeCriticalFallsBackNoLowerThanRegularAndSaysSo) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int before = getpriority(PRIO_PROCESS, 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pipeFds[1], 2);
    rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    setrlimit(RLIMIT_NICE, &none);
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    TID tid = 0;
    if (DosCreateThread(&tid, ParkUnprivileged, 0, 0, 4096) != NO_ERROR) _exit(11);
    while (unprivilegedTid.load() == 0) sched_yield();
    for (int i = 0; i < 2; ++i)
      if (DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, tid) != NO_ERROR) _exit(12);
    int policy = sched_getscheduler(unprivilegedTid.load());
    int nice = getpriority(PRIO_PROCESS, unprivilegedTid.load());
    unprivilegedRelease = true;
    DosWaitThread(&tid, DCWW_WAIT);
    if (policy != SCHED_OTHER) _exit(13);
    _exit(nice <= before ? 0 : 14);
  }
  close(pipeFds[1]);
  std::string said;
  char chunk[256];
  for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) said.append(chunk, std::size_t(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no drop, 12 a call failed, 13 real-time, 14 below regular";
  EXPECT_NE(said.find("time-critical priority needs"), std::string::npos) << said;
  EXPECT_EQ(said.find("time-critical priority needs"), said.rfind("time-critical priority needs"))
      << "said more than once: " << said;
}
