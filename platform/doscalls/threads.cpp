// DosCreateThread, DosWaitThread and DosExit over POSIX threads. Each thread starts in
// a trampoline of ours, so that DosExit(EXIT_THREAD) can leave it at any depth through
// pthread_exit: the host unwinds the stack, running C++ destructors on the way.
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "doscalls/thread_table.h"
#include "os2.h"

using namespace os2::doscalls;

namespace {

// Marks the record ended however the procedure leaves: return or DosExit.
struct EndMark {
  ThreadRecord &record;
  ~EndMark() {
    SetCurrentThread(nullptr);
    Threads().MarkEnded(record);
  }
};

void *Trampoline(void *argument) {
  const std::shared_ptr<ThreadRecord> record = [argument] {
    std::unique_ptr<std::shared_ptr<ThreadRecord>> start(
        static_cast<std::shared_ptr<ThreadRecord> *>(argument));
    return std::move(*start);
  }();
  SetCurrentThread(record.get());
  Threads().MarkStarted(*record, gettid());
  EndMark mark{*record};
  record->procedure(record->argument);
  return nullptr;
}

APIRET CreateFailure(int error) { return error == EAGAIN ? ERROR_MAX_THRD_REACHED : ERROR_NOT_ENOUGH_MEMORY; }

[[noreturn]] void EndProcess(ULONG result) {
  // Other threads may still run: leave without running static destructors under them.
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(result));
}

APIRET CreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG cbStack) {
  // Allocated first, so that nothing can fail between taking an id and starting the thread.
  auto argument = std::make_unique<std::shared_ptr<ThreadRecord>>();
  *argument = Threads().Reserve(pfn, param);
  const std::shared_ptr<ThreadRecord> record = *argument;
  if (record == nullptr) return ERROR_MAX_THRD_REACHED;

  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    Threads().Release(record->tid);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  int error = pthread_attr_setstacksize(&attributes, StackSizeFor(cbStack));
  // The id is in place before the thread runs, so the new thread may read it.
  const TID previous = *ptid;
  *ptid = record->tid;
  pthread_t handle{};
  if (error == 0) error = Host().create(&handle, &attributes, Trampoline, argument.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    *ptid = previous;
    Threads().Release(record->tid);
    return CreateFailure(error);
  }
  argument.release();  // the thread owns it now
  Threads().MarkCreated(*record, handle);
  Threads().AwaitStarted(*record);
  return NO_ERROR;
}

}  // namespace

APIRET DosSleep(ULONG msec) {
  struct timespec left = {time_t(msec / 1000), long(msec % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  return NO_ERROR;
}

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  if (ptid == nullptr || pfn == nullptr) return ERROR_INVALID_PARAMETER;
  // A suspended thread could never be resumed: there is no call to resume it.
  if (flag & CREATE_SUSPENDED) return ERROR_INVALID_PARAMETER;
  try {
    return CreateThread(ptid, pfn, param, cbStack);
  } catch (const std::bad_alloc &) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
  if (ptid == nullptr || (option != DCWW_WAIT && option != DCWW_NOWAIT)) return ERROR_INVALID_PARAMETER;
  return Threads().Wait(ptid, option == DCWW_WAIT);
}

[[noreturn]] VOID DosExit(ULONG action, ULONG result) {
  // Thread 1 ending ends the process, as on the platform.
  if (action == EXIT_PROCESS || (CurrentThread() == nullptr && IsInitialThread())) EndProcess(result);
  pthread_exit(nullptr);
}
