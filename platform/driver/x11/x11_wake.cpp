#include "driver/x11/x11_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace os2drv::x11 {

WakePipe::WakePipe() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    readFd_ = fds[0];
    writeFd_ = fds[1];
  }
}

WakePipe::~WakePipe() {
  if (readFd_ >= 0) close(readFd_);
  if (writeFd_ >= 0) close(writeFd_);
}

void WakePipe::Wake() {
  const int savedErrno = errno;  // a signal handler's caller must not see it change
  const char byte = 1;
  // A full pipe (EAGAIN) already holds a wake-up; nothing else can go wrong that a caller
  // could act on.
  [[maybe_unused]] ssize_t written = write(writeFd_, &byte, 1);
  errno = savedErrno;
}

void WakePipe::Drain() {
  char bytes[64];
  while (read(readFd_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace os2drv::x11
