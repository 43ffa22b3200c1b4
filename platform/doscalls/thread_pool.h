// Host threads kept for DosCreateThread: a thread that has run its procedure parks and takes
// the next one handed to it, so that starting a thread costs a wake-up (a few microseconds)
// rather than the creation and end of a host thread (tens). What a procedure sees is what a
// new thread gives it: its own id, the regular priority, nothing of the last procedure on
// the stack. A thread whose priority was changed is not kept, since a process without
// privilege cannot always give it back the priority a new thread starts with.
#pragma once

#include <cstddef>
#include <memory>

#include "doscalls/thread_table.h"

namespace os2::doscalls {

// Thrown by DosExit(EXIT_THREAD) in a thread the stand-in started, caught in the thread's
// own frame below the procedure.
struct ThreadExit {};

class ThreadPool {
 public:
  // Gives the record to a parked thread with at least `stack` bytes of stack, which runs it;
  // the record is marked created and started. False when no such thread waits.
  bool HandOff(const std::shared_ptr<ThreadRecord> &record, std::size_t stack);

  struct Parked;
  // Offers the calling thread for the next record; false when the pool is full.
  bool Offer(Parked *self);
  // Waits for the record handed to a thread that Offer took; null when it is to end.
  std::shared_ptr<ThreadRecord> AwaitNext(Parked *self);
  // Ends every parked thread, so that the next DosCreateThread starts a host thread of its
  // own (as the tests of the host's refusals need).
  void EndParked();
};

ThreadPool &ThePool();

// Starts a host thread of `stack` bytes that runs the record's procedure and then parks.
// Returns 0 or the host's error number.
int StartPooledThread(const std::shared_ptr<ThreadRecord> &record, std::size_t stack);

}  // namespace os2::doscalls
