/*
 * Puts a switchable table of function pointers between the drives and Linux, with counting and
 * fault injection in front of it. Each wrapper goes to Through, which first asks Faulted whether
 * this call must fail and only then calls the entry of the table in force. ReadTextFile, PreadAll
 * and PwriteAll are built on the wrappers, so their single reads and writes are counted and can be
 * made to fail too. The table pointer is atomic, while the faults with their counts and the two
 * roots are each kept under a mutex of their own.
 */
#include "doscalls/drives/sys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace drives::sys {
namespace {

int HostOpen(const char *path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int HostIoctl(int fd, unsigned long request, void *arg) { return ::ioctl(fd, request, arg); }
// posix_fadvise returns its error number instead of setting errno; this turns that into the -1 and
// errno that the other entries give.
int HostFadvise(int fd, off_t off, off_t len, int advice) {
  int r = ::posix_fadvise(fd, off, len, advice);
  if (r != 0) {
    errno = r;
    return -1;
  }
  return 0;
}

int HostFcntl(int fd, int cmd, long arg) { return ::fcntl(fd, cmd, arg); }
int HostInotifyInit(int flags) { return ::inotify_init1(flags | IN_CLOEXEC); }
int HostInotifyAddWatch(int fd, const char *path, unsigned mask) {
  return ::inotify_add_watch(fd, path, mask);
}

// The entries are matched to the fields of Table by position, so their order must be that of its
// declaration; two entries of the same type, such as close and fdatasync, could be swapped without
// the compiler noticing.
const Table kHost = {HostOpen,  ::close,     ::pread,   ::pwrite,  ::fdatasync,     ::fstat,
                     ::stat,    ::ftruncate, ::flock,   HostIoctl, HostFadvise,     ::mkdir,
                     ::fstatfs, ::statx,     HostFcntl, ::statfs,  HostInotifyInit, HostInotifyAddWatch,
                     ::read};

std::atomic<const Table *> current{&kHost};

struct Fault {
  unsigned countdown = 0;  // 0: none armed
  int error = 0;
  bool sticky = false;
  bool firing = false;  // a sticky fault that has gone off
};

constexpr std::size_t kCalls = std::size_t(Call::kCount);
std::mutex faultsMutex;
std::array<Fault, kCalls> faults;
std::array<unsigned, kCalls> counts{};

// True when this call of `call` must fail; sets errno then.
bool Faulted(Call call) {
  std::lock_guard lock(faultsMutex);
  std::size_t i = std::size_t(call);
  ++counts[i];
  Fault &f = faults[i];
  if (f.firing) {
    errno = f.error;
    return true;
  }
  // Armed with 3, the countdown goes 2, 1, 0 and the third call fails. It then rests at 0, which
  // means unarmed, so a fault that is not sticky fires once.
  if (f.countdown == 0 || --f.countdown != 0) return false;
  f.firing = f.sticky;
  errno = f.error;
  return true;
}

template <typename R, typename F>
R Through(Call call, F &&f) {
  // A faulted call never reaches the table: a Close made to fail this way leaves the descriptor
  // open. Faulted has let go of its mutex by the time f runs, so a slow system call does not hold
  // up the other threads' calls.
  if (Faulted(call)) return R(-1);
  return f(*current.load());
}

std::mutex rootsMutex;
std::string sysfsRoot = "/sys", procRoot = "/proc";

}  // namespace

const char *SysfsRoot() {
  std::lock_guard lock(rootsMutex);
  return sysfsRoot.c_str();
}
const char *ProcRoot() {
  std::lock_guard lock(rootsMutex);
  return procRoot.c_str();
}
void SetRoots(const char *sysfs, const char *proc) {
  std::lock_guard lock(rootsMutex);
  sysfsRoot = sysfs ? sysfs : "/sys";
  procRoot = proc ? proc : "/proc";
}

bool ReadTextFile(const std::string &path, std::string *text) {
  int fd = Open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  text->clear();
  char buf[4096];
  for (;;) {
    // procfs files have no size and must be read sequentially.
    ssize_t n = Pread(fd, buf, sizeof buf, off_t(text->size()));
    if (n < 0 && errno == EINTR) continue;
    // Only a read of 0 bytes, the end of the file, counts as success. Data still coming once more
    // than 4194304 bytes are held ends the loop with false, and the text then keeps what was read
    // so far.
    if (n <= 0 || text->size() > (1u << 22)) {
      Close(fd);
      return n == 0;
    }
    text->append(buf, size_t(n));
  }
}

const Table &HostTable() { return kHost; }

const Table *SetTable(const Table *table) { return current.exchange(table ? table : &kHost); }

void InjectFault(Call call, unsigned nth, int error, bool sticky) {
  std::lock_guard lock(faultsMutex);
  // Overwrites whatever was armed for this call, a sticky fault already firing included; an nth of
  // 0 leaves it unarmed. The count of calls made is not reset.
  faults[std::size_t(call)] = Fault{nth, error, sticky, false};
}

void ClearFaults() {
  std::lock_guard lock(faultsMutex);
  faults = {};
  counts = {};
}

unsigned CallCount(Call call) {
  std::lock_guard lock(faultsMutex);
  return counts[std::size_t(call)];
}

int Open(const char *path, int flags, mode_t mode) {
  return Through<int>(Call::Open, [&](const Table &t) { return t.open(path, flags, mode); });
}
int Close(int fd) {
  return Through<int>(Call::Close, [&](const Table &t) { return t.close(fd); });
}
ssize_t Pread(int fd, void *buf, size_t n, off_t off) {
  return Through<ssize_t>(Call::Pread, [&](const Table &t) { return t.pread(fd, buf, n, off); });
}
ssize_t Pwrite(int fd, const void *buf, size_t n, off_t off) {
  return Through<ssize_t>(Call::Pwrite, [&](const Table &t) { return t.pwrite(fd, buf, n, off); });
}
int Fdatasync(int fd) {
  return Through<int>(Call::Fdatasync, [&](const Table &t) { return t.fdatasync(fd); });
}
int Fstat(int fd, struct stat *st) {
  return Through<int>(Call::Fstat, [&](const Table &t) { return t.fstat(fd, st); });
}
int Stat(const char *path, struct stat *st) {
  return Through<int>(Call::Stat, [&](const Table &t) { return t.stat(path, st); });
}
int Ftruncate(int fd, off_t size) {
  return Through<int>(Call::Ftruncate, [&](const Table &t) { return t.ftruncate(fd, size); });
}
int Flock(int fd, int op) {
  return Through<int>(Call::Flock, [&](const Table &t) { return t.flock(fd, op); });
}
int Ioctl(int fd, unsigned long request, void *arg) {
  return Through<int>(Call::Ioctl, [&](const Table &t) { return t.ioctl(fd, request, arg); });
}
int Fadvise(int fd, off_t off, off_t len, int advice) {
  return Through<int>(Call::Fadvise, [&](const Table &t) { return t.fadvise(fd, off, len, advice); });
}
int Mkdir(const char *path, mode_t mode) {
  return Through<int>(Call::Mkdir, [&](const Table &t) { return t.mkdir(path, mode); });
}
int Fstatfs(int fd, struct statfs *st) {
  return Through<int>(Call::Fstatfs, [&](const Table &t) { return t.fstatfs(fd, st); });
}
int Statx(int dirfd, const char *path, int flags, unsigned mask, struct statx *st) {
  return Through<int>(Call::Statx, [&](const Table &t) { return t.statx(dirfd, path, flags, mask, st); });
}
int Fcntl(int fd, int cmd, long arg) {
  return Through<int>(Call::Fcntl, [&](const Table &t) { return t.fcntl(fd, cmd, arg); });
}
int Statfs(const char *path, struct statfs *st) {
  return Through<int>(Call::Statfs, [&](const Table &t) { return t.statfs(path, st); });
}
int InotifyInit(int flags) {
  return Through<int>(Call::InotifyInit, [&](const Table &t) { return t.inotifyInit(flags); });
}
int InotifyAddWatch(int fd, const char *path, unsigned mask) {
  return Through<int>(Call::InotifyAddWatch,
                      [&](const Table &t) { return t.inotifyAddWatch(fd, path, mask); });
}
ssize_t Read(int fd, void *buf, size_t n) {
  return Through<ssize_t>(Call::Read, [&](const Table &t) { return t.read(fd, buf, n); });
}

ssize_t PreadAll(int fd, void *buf, size_t n, off_t off) {
  size_t done = 0;
  while (done < n) {
    // A short read goes on where it stopped: of 512 bytes with 200 read, the next asks for 312 at
    // off + 200. An error after that gives -1, without the count of bytes already in buf.
    ssize_t r = Pread(fd, static_cast<char *>(buf) + done, n - done, off + off_t(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += size_t(r);
  }
  return ssize_t(done);
}

ssize_t PwriteAll(int fd, const void *buf, size_t n, off_t off) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = Pwrite(fd, static_cast<const char *>(buf) + done, n - done, off + off_t(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) {
      // A write that takes nothing sets no errno and could be tried forever, so it is reported as
      // a full disk.
      errno = ENOSPC;
      return -1;
    }
    done += size_t(r);
  }
  return ssize_t(done);
}

}  // namespace drives::sys
