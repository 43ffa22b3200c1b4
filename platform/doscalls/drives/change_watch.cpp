#include "doscalls/drives/change_watch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>

#include "doscalls/drives/sys.h"

namespace drives {
namespace {

// File systems whose every change goes through this kernel, so that its events miss none.
bool LocalFileSystem(int fd) {
  constexpr unsigned long kExfatMagic = 0x2011BAB0, kF2fsMagic = 0xF2F52010;
  static constexpr unsigned long kTypes[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
                                             TMPFS_MAGIC,      RAMFS_MAGIC,     MSDOS_SUPER_MAGIC,
                                             kExfatMagic,      kF2fsMagic};
  struct statfs fs;
  if (sys::Fstatfs(fd, &fs) != 0) return false;
  for (unsigned long type : kTypes)
    if (static_cast<unsigned long>(fs.f_type) == type) return true;
  return false;
}

// The process's one instance and what it has seen per watch, not yet taken. Two drives
// never watch one file (each locks its file), but a watch is counted all the same, since
// the kernel gives the same descriptor to a second watch of the same file.
//
// A watch no drive uses any more stays on its file (a few at most, the oldest removed
// first), and an open of the same file takes it over. It is still on that file as long
// as the kernel has not dropped it: a file deleted (the only way its inode number can come
// back for another file) or unmounted makes the kernel drop the watch and queue IN_IGNORED
// first, and a lost event may have been that one, so a watch that saw either is never
// taken over. Its events since its last drive closed are of no interest: the new drive
// takes the file as it finds it.
class Watches {
 public:
  int Add(int fd, dev_t device, ino_t inode) {
    std::lock_guard lock(mutex_);
    if (inotify_ < 0) inotify_ = sys::InotifyInit(IN_NONBLOCK);
    if (inotify_ < 0) return -1;
    Drain();
    ForgetLostIdle();
    for (auto &[watch, entry] : entries_)
      if (entry.users == 0 && entry.device == device && entry.inode == inode) {
        entry.users = 1;
        entry.seen = 0;
        return watch;
      }
    // Through the descriptor's own link, so that the watch is on the open file whatever
    // the path names by now.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    int watch = sys::InotifyAddWatch(inotify_, self, IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
    if (watch < 0) return -1;
    Drain();
    Entry &entry = entries_[watch];
    if (entry.users++ == 0) entry.seen = 0;
    entry.device = device;
    entry.inode = inode;
    return watch;
  }

  void Remove(int watch) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(watch);
    if (found == entries_.end() || --found->second.users > 0) return;
    if (found->second.seen & ChangeWatch::kLost) return Forget(found);
    found->second.idleSince = ++closes_;
    KeepFewIdle();
  }

  unsigned Take(int watch) {
    std::lock_guard lock(mutex_);
    Drain();
    auto found = entries_.find(watch);
    if (found == entries_.end()) return ChangeWatch::kLost;
    unsigned seen = found->second.seen;
    found->second.seen = 0;
    return seen;
  }

 private:
  static constexpr std::size_t kIdleKept = 4;

  struct Entry {
    unsigned seen = 0;
    int users = 0;
    dev_t device = 0;
    ino_t inode = 0;
    unsigned long idleSince = 0;  // when its last drive closed
  };

  void Forget(std::map<int, Entry>::iterator found) {
    inotify_rm_watch(inotify_, found->first);
    entries_.erase(found);
  }

  // Idle watches that saw their file go, or missed what happened to it, are of no use.
  void ForgetLostIdle() {
    for (auto at = entries_.begin(); at != entries_.end();) {
      auto next = std::next(at);
      if (at->second.users == 0 && (at->second.seen & ChangeWatch::kLost)) Forget(at);
      at = next;
    }
  }

  // Removes the oldest idle watches beyond the few kept.
  void KeepFewIdle() {
    for (;;) {
      std::size_t idle = 0;
      auto oldest = entries_.end();
      for (auto at = entries_.begin(); at != entries_.end(); ++at)
        if (at->second.users == 0) {
          ++idle;
          if (oldest == entries_.end() || at->second.idleSince < oldest->second.idleSince) oldest = at;
        }
      if (idle <= kIdleKept) return;
      Forget(oldest);
    }
  }

  void Note(unsigned bits) {
    for (auto &[watch, entry] : entries_) entry.seen |= bits;
  }

  // Sorts every event waiting in the instance to its watch.
  void Drain() {
    alignas(inotify_event) char events[4096];
    for (;;) {
      ssize_t got = sys::Read(inotify_, events, sizeof events);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0) return Note(ChangeWatch::kLost);
      for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
        const auto *e = reinterpret_cast<const inotify_event *>(events + at);
        at += ssize_t(sizeof(inotify_event) + e->len);
        if (e->mask & IN_Q_OVERFLOW) Note(ChangeWatch::kLost);
        auto found = entries_.find(e->wd);
        if (found == entries_.end()) continue;  // a watch removed since
        unsigned &seen = found->second.seen;
        if (e->mask & IN_MODIFY) seen |= ChangeWatch::kWritten;
        if (e->mask & (IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF)) seen |= ChangeWatch::kMoved;
        if (e->mask & (IN_IGNORED | IN_UNMOUNT)) seen |= ChangeWatch::kLost;
      }
      // A read that left room for another event took every event there was.
      if (got <= ssize_t(sizeof events - sizeof(inotify_event) - NAME_MAX - 1)) return;
    }
  }

  std::mutex mutex_;
  int inotify_ = -1;
  std::map<int, Entry> entries_;
  unsigned long closes_ = 0;
};

Watches &TheWatches() {
  // Never destroyed: drives may still be open while the process exits.
  static Watches *watches = new Watches;
  return *watches;
}

}  // namespace

ChangeWatch::~ChangeWatch() {
  if (watch_ >= 0) TheWatches().Remove(watch_);
}

bool ChangeWatch::Start(int fd, dev_t device, ino_t inode) {
  if (watch_ < 0 && LocalFileSystem(fd)) watch_ = TheWatches().Add(fd, device, inode);
  return Active();
}

unsigned ChangeWatch::Take() { return watch_ >= 0 ? TheWatches().Take(watch_) : kLost; }

}  // namespace drives
