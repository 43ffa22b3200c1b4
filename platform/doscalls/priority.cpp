// DosSetPriority for single threads, mapped onto Linux scheduling as far as the process
// is allowed: idle-time runs SCHED_IDLE, regular and foreground-server run SCHED_OTHER
// with a nice value from the level, time-critical runs SCHED_RR. When the system
// refuses a setting the next weaker one is tried; the caller is never failed for it.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "doscalls/thread_table.h"
#include "os2.h"

using namespace os2::doscalls;

namespace {

constexpr LONG kMaxLevel = 31;

// The lowest nice value the thread may take without privilege: what RLIMIT_NICE allows,
// or its present value where that is lower (raising a nice value needs no right).
int NiceFloor(pid_t kernelTid) {
  errno = 0;
  int now = getpriority(PRIO_PROCESS, kernelTid);
  if (errno != 0) now = 19;
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return now;
  if (limit.rlim_cur == RLIM_INFINITY) return -20;
  return std::min(now, std::clamp(20 - static_cast<int>(limit.rlim_cur), -20, 19));
}

void SetNice(pid_t kernelTid, int nice) {
  if (setpriority(PRIO_PROCESS, kernelTid, nice) == 0) return;
  setpriority(PRIO_PROCESS, kernelTid, std::max(nice, NiceFloor(kernelTid)));
}

bool SetPolicy(pid_t kernelTid, int policy, int rtPriority) {
  sched_param parameters{};
  parameters.sched_priority = rtPriority;
  return sched_setscheduler(kernelTid, policy, &parameters) == 0;
}

// Time-critical without the right to real-time scheduling: the highest priority the
// process may take, and never one below a regular thread's.
void NearestToTimeCritical(pid_t kernelTid) {
  static std::once_flag said;
  std::call_once(said, [] {
    std::fputs(
        "zarvix: time-critical priority needs the right to real-time scheduling "
        "(CAP_SYS_NICE or RLIMIT_RTPRIO); the worker runs at the highest priority "
        "this process may take\n",
        stderr);
  });
  SetPolicy(kernelTid, SCHED_OTHER, 0);
  SetNice(kernelTid, -20);
}

// Regular levels 0..31 give nice 0..-10, foreground-server ones -10..-15.
int NiceFor(const ThreadPriority &priority) {
  if (priority.priorityClass == PRTYC_FOREGROUNDSERVER) return -10 - priority.level * 5 / kMaxLevel;
  return -(priority.level * 10 / kMaxLevel);
}

void Apply(pid_t kernelTid, const ThreadPriority &priority) {
  switch (priority.priorityClass) {
    case PRTYC_IDLETIME:
      if (!SetPolicy(kernelTid, SCHED_IDLE, 0)) SetNice(kernelTid, 19);
      return;
    case PRTYC_TIMECRITICAL: {
      const int top = sched_get_priority_max(SCHED_RR);
      if (SetPolicy(kernelTid, SCHED_RR, std::min(1 + static_cast<int>(priority.level), top))) return;
      NearestToTimeCritical(kernelTid);
      return;
    }
    default:
      SetPolicy(kernelTid, SCHED_OTHER, 0);
      SetNice(kernelTid, NiceFor(priority));
      return;
  }
}

ThreadPriority Changed(ThreadPriority priority, ULONG priorityClass, LONG delta) {
  if (priorityClass != PRTYC_NOCHANGE) priority.priorityClass = priorityClass;
  priority.level = std::clamp<LONG>(priority.level + delta, 0, kMaxLevel);
  return priority;
}

// Threads the stand-in did not start keep their priority record here.
std::mutex initialMutex;
ThreadPriority initialPriority;
thread_local ThreadPriority hostThreadPriority;

APIRET SetThreadPriority(ULONG priorityClass, LONG delta, TID tid) {
  if (tid == 0) tid = CurrentThreadId();
  if (tid == kMainThreadId) {
    std::lock_guard lock(initialMutex);
    initialPriority = Changed(initialPriority, priorityClass, delta);
    Apply(getpid(), initialPriority);
    return NO_ERROR;
  }
  if (tid == 0) {  // a host thread naming itself
    hostThreadPriority = Changed(hostThreadPriority, priorityClass, delta);
    Apply(gettid(), hostThreadPriority);
    return NO_ERROR;
  }
  return Threads().WithRecord(tid, [&](ThreadRecord *record) -> APIRET {
    if (record == nullptr) return ERROR_INVALID_THREADID;
    record->priority = Changed(record->priority, priorityClass, delta);
    record->prioritySet = true;
    // A thread that has already ended has nothing left to schedule.
    if (record->started && !record->ended) Apply(record->kernelTid, record->priority);
    return NO_ERROR;
  });
}

}  // namespace

APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid) {
  if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
  if (delta < -kMaxLevel || delta > kMaxLevel) return ERROR_INVALID_PDELTA;
  // Only single threads are scheduled here; the program never changes a whole process.
  if (scope != PRTYS_THREAD) return ERROR_INVALID_SCOPE;
  return SetThreadPriority(ulClass, delta, PorTid);
}
