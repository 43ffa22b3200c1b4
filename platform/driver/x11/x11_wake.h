// The wake-up channel: any thread writes one byte, the main thread polls the read end
// together with the X connection.
#pragma once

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
  // Main thread: empties the pipe after poll() saw it readable. Every Wake() whose byte
  // this reads is answered by the one wake-up event that follows.
  void Drain();

 private:
  int readFd_ = -1, writeFd_ = -1;
};

}  // namespace os2drv::x11
