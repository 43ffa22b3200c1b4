#include "doscalls/thread_table.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "os2/errors.h"

namespace os2::doscalls {

namespace {
thread_local ThreadRecord *current = nullptr;

// Never less than the host gives a thread by default: glibc carves the thread-local
// storage out of the stack, and the sanitizers' share of it is large.
constexpr std::size_t kMinimumStack = 1024 * 1024;

std::size_t HostDefaultStack() {
  pthread_attr_t defaults;
  std::size_t size = 0;
  if (pthread_getattr_default_np(&defaults) != 0) return 0;
  pthread_attr_getstacksize(&defaults, &size);
  pthread_attr_destroy(&defaults);
  return size;
}
}  // namespace

ThreadTable &Threads() {
  // Never destroyed: threads may still run while the process exits.
  static ThreadTable *table = new ThreadTable;
  return *table;
}

ThreadHost &Host() {
  static ThreadHost host;
  return host;
}

ThreadRecord *CurrentThread() { return current; }
void SetCurrentThread(ThreadRecord *record) { current = record; }

bool IsInitialThread() { return gettid() == getpid(); }

TID CurrentThreadId() {
  if (current != nullptr) return current->tid;
  return IsInitialThread() ? kMainThreadId : 0;
}

std::size_t StackSizeFor(ULONG requested) {
  const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  std::size_t size = std::max<std::size_t>(
      {requested, kMinimumStack, HostDefaultStack(), static_cast<std::size_t>(PTHREAD_STACK_MIN)});
  return (size + page - 1) / page * page;
}

std::shared_ptr<ThreadRecord> ThreadTable::Reserve(PFNTHREAD procedure, ULONG argument) {
  std::lock_guard lock(mutex_);
  if (threads_.size() >= kMaxThreads) return nullptr;
  TID tid = kFirstThreadId;
  for (const auto &[used, record] : threads_) {
    if (used != tid) break;
    ++tid;
  }
  auto record = std::make_shared<ThreadRecord>();
  record->tid = tid;
  record->procedure = procedure;
  record->argument = argument;
  threads_.emplace(tid, record);
  return record;
}

void ThreadTable::Release(TID tid) {
  std::lock_guard lock(mutex_);
  threads_.erase(tid);
  // A waiter may have counted on this thread; it has to look again.
  changed_.notify_all();
}

void ThreadTable::MarkCreated(ThreadRecord &record, pthread_t handle) {
  std::lock_guard lock(mutex_);
  record.handle = handle;
  record.created = true;
  changed_.notify_all();
}

void ThreadTable::MarkStarted(ThreadRecord &record, pid_t kernelTid) {
  std::lock_guard lock(mutex_);
  record.kernelTid = kernelTid;
  record.started = true;
  changed_.notify_all();
}

void ThreadTable::MarkHandedOver(ThreadRecord &record, pthread_t handle, pid_t kernelTid) {
  std::lock_guard lock(mutex_);
  record.handle = handle;
  record.kernelTid = kernelTid;
  record.created = true;
  record.started = true;
  changed_.notify_all();
}

bool ThreadTable::PriorityChanged(const ThreadRecord &record) {
  std::lock_guard lock(mutex_);
  return record.prioritySet;
}

void ThreadTable::MarkEnded(ThreadRecord &record) {
  std::lock_guard lock(mutex_);
  record.ended = true;
  changed_.notify_all();
}

void ThreadTable::AwaitStarted(const ThreadRecord &record) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return record.started; });
}

// Removes and returns a thread that has ended and can be joined; 0 means any.
std::shared_ptr<ThreadRecord> ThreadTable::TakeEnded(TID tid) {
  for (auto it = threads_.begin(); it != threads_.end(); ++it) {
    if (tid != 0 && it->first != tid) continue;
    if (!it->second->created || !it->second->ended) continue;
    auto record = it->second;
    threads_.erase(it);
    return record;
  }
  return nullptr;
}

APIRET ThreadTable::Wait(TID *tid, bool wait) {
  const TID self = CurrentThreadId();
  const TID wanted = *tid;
  if (wanted != 0 && wanted == self) return ERROR_INVALID_THREADID;
  std::shared_ptr<ThreadRecord> ended;
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (wanted != 0 && !threads_.contains(wanted)) return ERROR_INVALID_THREADID;
      if (wanted == 0 && std::none_of(threads_.begin(), threads_.end(),
                                      [&](const auto &entry) { return entry.first != self; }))
        return ERROR_INVALID_THREADID;
      ended = TakeEnded(wanted);
      if (ended != nullptr) break;
      if (!wait) return ERROR_THREAD_NOT_TERMINATED;
      changed_.wait(lock);
    }
  }
  // The thread has left its procedure (its host thread, detached, parks or ends on its own).
  *tid = ended->tid;
  return NO_ERROR;
}

}  // namespace os2::doscalls
