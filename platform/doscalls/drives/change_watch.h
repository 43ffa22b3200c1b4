// What happens to an open image file meanwhile, as the kernel tells it: a write or a size
// change by anyone, and changes of its links or attributes or a move (as when another file
// is renamed over it). Asking the kernel to be told costs the file nothing; asking for the
// file's modification time makes the kernel stamp the next write with a fine-grained time,
// so that every write of a track then updates the inode as well.
//
// The watches share one inotify instance for the life of the process: closing an instance
// waits for the kernel's grace period, milliseconds at times, which a job must not pay. A
// watch whose drive closed is kept for a while, so that the next open of the same file (a
// copy's next job, as a rule) takes it over instead of asking the kernel for another.
#pragma once

#include <sys/types.h>

namespace drives {

class ChangeWatch {
 public:
  // What Take saw, as bits.
  static constexpr unsigned kWritten = 1;  // data written or the size changed, by anyone
  static constexpr unsigned kMoved = 2;    // links, attributes or place changed: look at the path
  static constexpr unsigned kLost = 4;     // events were lost: anything may have happened

  ChangeWatch() = default;
  ChangeWatch(const ChangeWatch &) = delete;
  ChangeWatch &operator=(const ChangeWatch &) = delete;
  ~ChangeWatch();

  // Watches the file open as `fd`, the file `device`:`inode`. False when no watch can be
  // had (no inotify, the user's limit reached) or when the file lives where another machine
  // may change it unseen (a network or user-space file system); the caller then compares the
  // file's times.
  bool Start(int fd, dev_t device, ino_t inode);
  bool Active() const { return watch_ >= 0; }
  // The events since the last Take (or the Start), as bits; 0 when nothing happened.
  unsigned Take();

 private:
  int watch_ = -1;  // the watch descriptor in the shared instance
};

}  // namespace drives
