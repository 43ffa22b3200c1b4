// Threads as the program uses them: a worker starts at once with a small id, a waiter
// is released when the worker returns or calls DosExit from any depth, and a host that
// refuses a thread gives an error while the caller's id stays as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "doscalls/thread_pool.h"
#include "doscalls/thread_table.h"
#include "os2.h"

namespace {

// A latch that a worker can wait on until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  // The flag is set under the mutex, so a waiter between its check and its sleep cannot miss the
  // notice. The gate stays open afterwards, and a later Pass returns at once.
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return open; });
  }
};

// Shared by the workers, which get an index as their thread argument. WaitAtGate does not check
// it, so it must be below 8.
Gate gates[8];
std::atomic<ULONG> seenArgument{0};
std::atomic<bool> finished{false};
std::atomic<bool> destructorRan{false};
std::atomic<bool> pastExit{false};
TID sharedTid = 0;  // written by DosCreateThread, read by the worker
TID tidSeenByWorker = 0;

VOID RecordArgument(ULONG argument) {
  seenArgument = argument;
  finished = true;
}

VOID WaitAtGate(ULONG index) { gates[index].Pass(); }

// Reads sharedTid with no lock or wait, so the result is right only if DosCreateThread stores the
// id before it lets the worker run.
VOID ReadOwnId(ULONG) { tidSeenByWorker = sharedTid; }

// Writes 256 KiB of stack, 64 times the 4096 bytes its test asks for, so it can finish only on a
// stack that was raised. The array is volatile so that the last byte is really read back.
VOID UseDeepStack(ULONG) {
  volatile char scratch[256 * 1024];
  std::memset(const_cast<char *>(scratch), 1, sizeof scratch);
  finished = scratch[sizeof scratch - 1] == 1;
}

struct SetsFlagWhenDestroyed {
  ~SetsFlagWhenDestroyed() { destructorRan = true; }
};

// A call with 5 builds six frames, for depths 5 down to 0, each holding a local, and exits in the
// innermost. The flag is set once any of those locals is destroyed.
void ExitFromDepth(int depth) {
  SetsFlagWhenDestroyed local;
  // Reached only when DosExit comes back at depth 0: the recursion then stops at -1 and the frames
  // return normally, so that pastExit gets set and the test fails.
  if (depth < 0) return;
  if (depth == 0) DosExit(EXIT_THREAD, 0);
  ExitFromDepth(depth - 1);
}

VOID ExitDeepInside(ULONG) {
  ExitFromDepth(5);
  pastExit = true;
}

// Gates are closed here without taking their mutexes, so no worker of an earlier test may still be
// using one. Each test waits for its workers before it ends.
void ResetFlags() {
  seenArgument = 0;
  finished = false;
  destructorRan = false;
  pastExit = false;
  for (Gate &gate : gates) gate.open = false;
}

class Threads : public ::testing::Test {
 protected:
  void SetUp() override { ResetFlags(); }
};

TEST_F(Threads, AWorkerRunsAtOnceAndIsWaitedFor) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, RecordArgument, 3, CREATE_READY | STACK_SPARSE, 4096), NO_ERROR);
  EXPECT_GE(tid, 2u);
  EXPECT_LT(tid, 100u);
  // DosWaitThread takes a pointer and can write the id it waited for, so a copy is passed and
  // compared with the original.
  TID waited = tid;
  ASSERT_EQ(DosWaitThread(&waited, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(waited, tid);
  EXPECT_TRUE(finished);
  EXPECT_EQ(seenArgument, 3u);
}

TEST_F(Threads, TheIdIsStoredBeforeTheWorkerRuns) {
  ASSERT_EQ(DosCreateThread(&sharedTid, ReadOwnId, 0, 0, 4096), NO_ERROR);
  TID tid = sharedTid;
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(tidSeenByWorker, tid);
}

TEST_F(Threads, LiveThreadsHaveDistinctSmallIdsThatAreReused) {
  TID tids[5] = {};
  // Worker i is held at gate i, so all five are alive together and none can give its id back
  // early.
  for (ULONG i = 0; i < 5; ++i) ASSERT_EQ(DosCreateThread(&tids[i], WaitAtGate, i, 0, 4096), NO_ERROR);
  std::set<TID> distinct(std::begin(tids), std::end(tids));
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(distinct.count(0), 0u);
  for (ULONG i = 0; i < 5; ++i) {
    gates[i].Open();
    TID tid = tids[i];
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  }
  TID again = 0;
  ASSERT_EQ(DosCreateThread(&again, RecordArgument, 0, 0, 4096), NO_ERROR);
  // The set is ordered, so its first element is the lowest id. If the five workers had 2 to 6, all
  // free again by now, the new thread must get 2.
  EXPECT_EQ(again, *distinct.begin());
  ASSERT_EQ(DosWaitThread(&again, DCWW_WAIT), NO_ERROR);
}

TEST_F(Threads, ASmallRequestedStackIsRaised) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, UseDeepStack, 0, 0, 4096), NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(finished);
  EXPECT_GE(os2::doscalls::StackSizeFor(4096), 1024u * 1024u);
  // The minimum only raises: a request of 8 MiB must not be cut down.
  EXPECT_GE(os2::doscalls::StackSizeFor(8u << 20), 8u << 20);
}

TEST_F(Threads, ExitThreadFromDepthUnwindsAndReleasesTheWaiter) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, ExitDeepInside, 0, 0, 4096), NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(destructorRan);
  EXPECT_FALSE(pastExit);
}

TEST_F(Threads, WaitingAnswersForUnknownRunningAndAnyThread) {
  TID unknown = 4000;
  EXPECT_EQ(DosWaitThread(&unknown, DCWW_WAIT), ERROR_INVALID_THREADID);
  TID self = 1;  // the test runs on the process's initial thread
  EXPECT_EQ(DosWaitThread(&self, DCWW_WAIT), ERROR_INVALID_THREADID);

  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, WaitAtGate, 0, 0, 4096), NO_ERROR);
  TID probe = tid;
  // Gate 0 is still closed, so the worker cannot have ended and the answer does not depend on
  // timing.
  EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  gates[0].Open();
  // An id of 0 asks for any thread, and the call writes back which one ended.
  TID any = 0;
  ASSERT_EQ(DosWaitThread(&any, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(any, tid);
  // A successful wait uses the id up, so a second wait on it must fail.
  TID twice = tid;
  EXPECT_EQ(DosWaitThread(&twice, DCWW_WAIT), ERROR_INVALID_THREADID);
  TID none = 0;
  EXPECT_EQ(DosWaitThread(&none, DCWW_NOWAIT), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosWaitThread(nullptr, DCWW_WAIT), ERROR_INVALID_PARAMETER);
  // This id was already waited for, yet the bad option is what gets reported.
  EXPECT_EQ(DosWaitThread(&tid, 7), ERROR_INVALID_PARAMETER);
}

TEST_F(Threads, AnEndedThreadStaysWaitableUntilWaitedFor) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, WaitAtGate, 0, 0, 4096), NO_ERROR);
  gates[0].Open();
  TID probe = tid;
  while (DosWaitThread(&probe, DCWW_NOWAIT) == ERROR_THREAD_NOT_TERMINATED) probe = tid;
  EXPECT_EQ(probe, tid);
}

int refusal = 0;
// Stands in for pthread_create, which returns its error number instead of setting errno.
int RefusingCreate(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *) { return refusal; }

TEST_F(Threads, AHostRefusalIsAnErrorAndLeavesTheIdAlone) {
  os2::doscalls::ThePool().EndParked();  // so that each creation asks the host
  auto &host = os2::doscalls::Host();
  const auto original = host.create;
  // The hook is shared by the whole process and must be put back. The loop below uses EXPECT,
  // since a failing ASSERT would return with the hook still in place.
  host.create = RefusingCreate;
  const struct {
    int error;
    APIRET expected;
  } cases[] = {{EAGAIN, ERROR_MAX_THRD_REACHED}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY}};
  for (const auto &c : cases) {
    refusal = c.error;
    TID tid = 0;
    EXPECT_EQ(DosCreateThread(&tid, RecordArgument, 0, 0, 4096), c.expected) << c.error;
    EXPECT_EQ(tid, 0u);
  }
  host.create = original;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, RecordArgument, 0, 0, 4096), NO_ERROR);
  EXPECT_EQ(tid, 2u);  // the refused attempts took no id
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
}

// A waiter for any thread that finds the id a failing DosCreateThread has taken must be
// told when that id goes again, not left waiting for a thread that never comes.
std::atomic<pid_t> waiterKernelTid{0};
std::promise<APIRET> waiterResult;

// The state letter follows the thread's name, which is in parentheses and may itself hold spaces
// or parentheses, hence the search for the last one. In "12 (a) b) S 1" that finds the S. A file
// that cannot be read gives empty text and false.
bool Sleeping(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// Runs inside DosCreateThread. It starts a waiter for any thread and refuses only once that waiter
// is asleep, so that the failure has someone to wake.
int RefusingOnceWaiterWaits(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *) {
  std::thread([] {
    waiterKernelTid = gettid();
    TID any = 0;
    waiterResult.set_value(DosWaitThread(&any, DCWW_WAIT));
  }).detach();
  while (waiterKernelTid == 0 || !Sleeping(waiterKernelTid)) std::this_thread::yield();
  return EAGAIN;
}

TEST_F(Threads, AWaiterIsReleasedWhenACreationFails) {
  os2::doscalls::ThePool().EndParked();
  auto &host = os2::doscalls::Host();
  const auto original = host.create;
  waiterKernelTid = 0;
  // A promise can be fulfilled only once, so each run of the test needs a new one.
  waiterResult = std::promise<APIRET>();
  host.create = RefusingOnceWaiterWaits;
  std::future<APIRET> result = waiterResult.get_future();
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(&tid, RecordArgument, 0, 0, 4096), ERROR_MAX_THRD_REACHED);
  host.create = original;
  // Only a guard against hanging: with the fault the waiter never returns by itself.
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the waiter was not released";
    ASSERT_EQ(DosCreateThread(&tid, RecordArgument, 0, 0, 4096), NO_ERROR);  // wakes it
  }
  EXPECT_EQ(result.get(), ERROR_INVALID_THREADID);
}

TEST_F(Threads, BadCreateArgumentsAreRefused) {
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(nullptr, RecordArgument, 0, 0, 4096), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 4096), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(&tid, RecordArgument, 0, CREATE_SUSPENDED, 4096), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(tid, 0u);
}

class ThreadsDeathTest : public Threads {
 protected:
  void SetUp() override {
    Threads::SetUp();
    // Earlier tests may leave threads in this process, and fork copies only the calling one. This
    // style runs the test binary afresh for the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

VOID EndProcessWithSeven(ULONG) { DosExit(EXIT_PROCESS, 7); }

// Runs in the death test's child. The initial thread is blocked in a wait when the other worker
// ends the process, so exit code 7 can come only from that worker.
void StartEnderAndWait() {
  TID blocked = 0;
  TID ender = 0;
  DosCreateThread(&blocked, WaitAtGate, 1, 0, 4096);
  DosCreateThread(&ender, EndProcessWithSeven, 0, 0, 4096);
  DosWaitThread(&blocked, DCWW_WAIT);  // never released: the process ends first
}

TEST_F(ThreadsDeathTest, ExitProcessFromAWorkerEndsTheProcess) {
  EXPECT_EXIT(StartEnderAndWait(), ::testing::ExitedWithCode(7), "");
}

TEST_F(ThreadsDeathTest, ExitThreadOnTheInitialThreadEndsTheProcess) {
  // With no worker to unwind, the result code given for the thread becomes the exit code of the
  // process.
  EXPECT_EXIT(DosExit(EXIT_THREAD, 3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
