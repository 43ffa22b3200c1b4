// Preloaded by a test into the built program, to follow its jobs from outside: each
// sync of a file that a drive has locked (an image drive in a job) takes as long as a
// real diskette's track does (ZARVIX_PACE_SYNC_MS), and each such sync and each release
// of the lock is logged to ZARVIX_PACE_LOG, one line each: "synced PATH", "released PATH".
// Built without sanitizers: it runs in front of their runtimes.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFds = 4096;
std::atomic<bool> locked[kFds];

template <typename F>
F Next(const char *name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Locked(int fd) { return fd >= 0 && fd < kFds && locked[fd].load(); }

void Log(const char *what, int fd) {
  static auto realClose = Next<int (*)(int)>("close");
  const char *log = std::getenv("ZARVIX_PACE_LOG");
  if (log == nullptr) return;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 0) return;
  path[n] = 0;
  char line[4200];
  int length = std::snprintf(line, sizeof line, "%s %s\n", what, path);
  int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (out < 0) return;
  [[maybe_unused]] ssize_t written = write(out, line, (size_t)length);  // one append: whole
  realClose(out);
}

}  // namespace

extern "C" int flock(int fd, int operation) {
  static auto real = Next<int (*)(int, int)>("flock");
  int rc = real(fd, operation);
  if (rc == 0 && fd >= 0 && fd < kFds) locked[fd] = (operation & LOCK_EX) != 0;
  return rc;
}

extern "C" int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  if (!Locked(fd)) return real(fd);
  const char *pace = std::getenv("ZARVIX_PACE_SYNC_MS");
  long ms = pace ? std::atol(pace) : 0;
  timespec wait = {ms / 1000, (ms % 1000) * 1000000};
  while (ms > 0 && nanosleep(&wait, &wait) != 0) {
  }
  int rc = real(fd);
  Log("synced", fd);
  return rc;
}

extern "C" int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  if (Locked(fd)) {
    locked[fd] = false;
    Log("released", fd);
  }
  return real(fd);
}
