// The wake-up channel: any thread writes one byte, the main thread polls the read end
// together with the X connection.
#pragma once

#include <atomic>

namespace os2drv::x11 {

class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe &) = delete;
  WakePipe &operator=(const WakePipe &) = delete;

  bool valid() const { return readFd_ >= 0; }
  int readFd() const { return readFd_; }

  // Any thread, never blocks; safe in a signal handler (a single write).
  void Wake();
  // Main thread: whether a Wake() came since the last Drain(), without a system call. A
  // Wake() racing with the Drain() before it may be seen only by poll() on readFd().
  bool Signalled() const { return signalled_.load(std::memory_order_acquire); }
  // Main thread: empties the pipe after poll() saw it readable or Signalled() said so.
  // Every Wake() whose byte this reads is answered by the one wake-up event that follows.
  void Drain();

 private:
  int readFd_ = -1, writeFd_ = -1;
  std::atomic<bool> signalled_{false};  // lock-free, so Wake() stays safe in a signal handler
};

}  // namespace os2drv::x11
