#include "doscalls/thread_pool.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace os2::doscalls {
namespace {

// More than the program's workers and waits at once ever need.
constexpr std::size_t kMaxParked = 8;

std::mutex poolMutex;
std::vector<ThreadPool::Parked *> parked;

// Runs the record's procedure to its end, by return or by DosExit.
void RunProcedure(ThreadRecord &record) {
  SetCurrentThread(&record);
  try {
    record.procedure(record.argument);
  } catch (const ThreadExit &) {
  }
  SetCurrentThread(nullptr);
}

struct Start {
  std::shared_ptr<ThreadRecord> record;
  std::size_t stack;
};

}  // namespace

struct ThreadPool::Parked {
  pthread_t handle{};
  pid_t kernelTid = 0;
  std::size_t stack = 0;
  std::condition_variable wake;
  std::shared_ptr<ThreadRecord> next;  // handed over, not yet taken
  bool leave = false;                  // to end instead
};

ThreadPool &ThePool() {
  // Never destroyed: parked threads outlive main. A child process made by fork has none
  // of the parked threads, so it starts with an empty pool.
  static ThreadPool *pool = [] {
    pthread_atfork([] { poolMutex.lock(); }, [] { poolMutex.unlock(); },
                   [] {
                     parked.clear();
                     poolMutex.unlock();
                   });
    return new ThreadPool;
  }();
  return *pool;
}

bool ThreadPool::HandOff(const std::shared_ptr<ThreadRecord> &record, std::size_t stack) {
  std::lock_guard lock(poolMutex);
  auto found = std::find_if(parked.begin(), parked.end(), [&](Parked *p) { return p->stack >= stack; });
  if (found == parked.end()) return false;
  Parked *p = *found;
  parked.erase(found);
  Threads().MarkHandedOver(*record, p->handle, p->kernelTid);
  p->next = record;
  p->wake.notify_one();
  return true;
}

bool ThreadPool::Offer(Parked *self) {
  std::lock_guard lock(poolMutex);
  if (parked.size() >= kMaxParked) return false;
  parked.push_back(self);
  return true;
}

std::shared_ptr<ThreadRecord> ThreadPool::AwaitNext(Parked *self) {
  std::unique_lock lock(poolMutex);
  self->wake.wait(lock, [&] { return self->next != nullptr || self->leave; });
  return std::move(self->next);
}

void ThreadPool::EndParked() {
  std::lock_guard lock(poolMutex);
  for (Parked *p : parked) {
    p->leave = true;
    p->wake.notify_one();
  }
  parked.clear();
}

namespace {

void *PooledThread(void *argument) {
  ThreadPool::Parked self;
  std::shared_ptr<ThreadRecord> record;
  {
    std::unique_ptr<Start> start(static_cast<Start *>(argument));
    record = std::move(start->record);
    self.stack = start->stack;
  }
  self.handle = pthread_self();
  self.kernelTid = gettid();
  Threads().MarkStarted(*record, self.kernelTid);
  while (record != nullptr) {
    RunProcedure(*record);
    // Offered before the end is marked, so that a thread started right after the wait
    // for this one finds it parked.
    bool kept = !Threads().PriorityChanged(*record) && ThePool().Offer(&self);
    Threads().MarkEnded(*record);
    record.reset();
    if (kept) record = ThePool().AwaitNext(&self);
  }
  return nullptr;
}

}  // namespace

int StartPooledThread(const std::shared_ptr<ThreadRecord> &record, std::size_t stack) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return ENOMEM;
  int error = pthread_attr_setstacksize(&attributes, stack);
  if (error == 0) error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto start = std::make_unique<Start>(Start{record, stack});
  pthread_t handle{};
  if (error == 0) error = Host().create(&handle, &attributes, PooledThread, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) return error;
  start.release();  // the thread owns it now
  Threads().MarkCreated(*record, handle);
  return 0;
}

}  // namespace os2::doscalls
