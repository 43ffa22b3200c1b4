// DosCreateThread, DosWaitThread and DosExit over POSIX threads. A host thread that has run
// one procedure waits for the next (thread_pool.h), so that starting a thread costs a
// wake-up rather than a new host thread. DosExit(EXIT_THREAD) leaves the procedure at any
// depth by unwinding to the thread's own frame, running C++ destructors on the way.
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "doscalls/thread_pool.h"
#include "doscalls/thread_table.h"
#include "os2.h"

using namespace os2::doscalls;

namespace {

APIRET CreateFailure(int error) { return error == EAGAIN ? ERROR_MAX_THRD_REACHED : ERROR_NOT_ENOUGH_MEMORY; }

[[noreturn]] void EndProcess(ULONG result) {
  // Other threads may still run: leave without running static destructors under them.
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(result));
}

APIRET CreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG cbStack) {
  const std::shared_ptr<ThreadRecord> record = Threads().Reserve(pfn, param);
  if (record == nullptr) return ERROR_MAX_THRD_REACHED;
  // The id is in place before the thread runs, so the new thread may read it.
  const TID previous = *ptid;
  *ptid = record->tid;
  const std::size_t stack = StackSizeFor(cbStack);
  if (ThePool().HandOff(record, stack)) return NO_ERROR;
  if (int error = StartPooledThread(record, stack)) {
    *ptid = previous;
    Threads().Release(record->tid);
    return CreateFailure(error);
  }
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
  if (CurrentThread() != nullptr) throw ThreadExit{};  // caught in the thread's own frame
  pthread_exit(nullptr);                               // a host thread the stand-in did not start
}
