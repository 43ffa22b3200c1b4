// The stand-in's threads: one record per thread that DosCreateThread started, found by
// its thread id. DosWaitThread, DosExit and DosSetPriority work on the same records.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "os2/base.h"
#include "os2/doscalls.h"

namespace os2::doscalls {

// The priority a thread was given, in the platform's terms: class and level 0..31.
struct ThreadPriority {
  ULONG priorityClass = 2;  // PRTYC_REGULAR
  LONG level = 0;
};

struct ThreadRecord {
  TID tid = 0;
  PFNTHREAD procedure = nullptr;
  ULONG argument = 0;
  pthread_t handle{};
  pid_t kernelTid = 0;   // set by the thread itself when it starts
  bool created = false;  // handle is valid
  bool started = false;  // the procedure is about to run
  bool ended = false;    // the procedure has returned or called DosExit
  ThreadPriority priority;
  bool prioritySet = false;  // DosSetPriority changed it
};

// Thread id 1 is the process's initial thread, as on the platform; threads started
// by DosCreateThread take the smallest free id from 2 up.
constexpr TID kMainThreadId = 1;
constexpr TID kFirstThreadId = 2;
constexpr std::size_t kMaxThreads = 4095;

class ThreadTable {
 public:
  // A new record with a free id, or null when every id is in use.
  std::shared_ptr<ThreadRecord> Reserve(PFNTHREAD procedure, ULONG argument);
  void Release(TID tid);
  void MarkCreated(ThreadRecord &record, pthread_t handle);
  void MarkStarted(ThreadRecord &record, pid_t kernelTid);
  // The record goes to a host thread that runs already: created and started at once.
  void MarkHandedOver(ThreadRecord &record, pthread_t handle, pid_t kernelTid);
  bool PriorityChanged(const ThreadRecord &record);
  void MarkEnded(ThreadRecord &record);
  void AwaitStarted(const ThreadRecord &record);

  // DosWaitThread's work: *tid 0 waits for any thread. Returns an APIRET.
  APIRET Wait(TID *tid, bool wait);

  // Runs fn(record) under the table's lock, so that a running thread cannot end
  // meanwhile; fn gets null for an id that is not in the table.
  template <typename Fn>
  auto WithRecord(TID tid, Fn fn) {
    std::lock_guard lock(mutex_);
    auto found = threads_.find(tid);
    return fn(found == threads_.end() ? nullptr : found->second.get());
  }

 private:
  std::shared_ptr<ThreadRecord> TakeEnded(TID tid);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<TID, std::shared_ptr<ThreadRecord>> threads_;
};

ThreadTable &Threads();

// The record of the calling thread when DosCreateThread started it, else null.
ThreadRecord *CurrentThread();
void SetCurrentThread(ThreadRecord *record);

// The calling thread's id: its record's, 1 for the initial thread, 0 for a host
// thread that the stand-in did not start.
TID CurrentThreadId();
bool IsInitialThread();

// The host's thread creation, replaceable by tests to make the host refuse.
struct ThreadHost {
  int (*create)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *) = pthread_create;
};
ThreadHost &Host();

// The stack a thread gets for a requested size: never below what the host needs.
std::size_t StackSizeFor(ULONG requested);

}  // namespace os2::doscalls
