#include "pmwin/close_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace os2win {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> received{0};  // the first signal's number or CLOSE_DISPLAY_GONE, 0 before any
std::atomic<HWND> target{NULLHANDLE};
std::atomic<bool> pending{false};  // a signal came before there was a window to close
int wakeFds[2] = {-1, -1};
// Never destroyed: a program may end without destroying its queue, and the thread then
// ends with the process.
std::thread *watcher = nullptr;
struct sigaction previous[3];

// Async-signal-safe: one exchange and a write or an _exit.
void OnSignal(int signal) {
  int expected = 0;
  if (!received.compare_exchange_strong(expected, signal)) _exit(128 + signal);
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(wakeFds[1], &byte, 1);
}

// The close message to the target, or kept for it until there is one.
void PostClose() {
  pending = true;
  HWND hwnd = target.load();
  if (hwnd != NULLHANDLE && pending.exchange(false)) WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
}

// Turns the first signal into the close message, on a thread of its own, where posting
// is allowed; a zero byte ends it.
void Watch() {
  for (;;) {
    char byte = 0;
    ssize_t n = read(wakeFds[0], &byte, 1);
    if (n < 0) continue;
    if (n == 0 || byte == 0) return;
    PostClose();
  }
}

}  // namespace

void StartCloseSignals() {
  if (watcher != nullptr || pipe2(wakeFds, O_CLOEXEC) != 0) return;
  received = 0;
  pending = false;
  watcher = new std::thread(Watch);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

void StopCloseSignals() {
  if (watcher == nullptr) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  char stop = 0;
  [[maybe_unused]] ssize_t n = write(wakeFds[1], &stop, 1);
  watcher->join();
  delete watcher;
  watcher = nullptr;
  close(wakeFds[0]);
  close(wakeFds[1]);
  wakeFds[0] = wakeFds[1] = -1;
  target = NULLHANDLE;
}

void SetCloseTarget(HWND hwnd) {
  target = hwnd;
  if (pending.exchange(false)) WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
}

void CloseForLostDisplay() {
  int expected = 0;
  if (!received.compare_exchange_strong(expected, CLOSE_DISPLAY_GONE)) return;  // closing already
  PostClose();
}

}  // namespace os2win

LONG WinQueryCloseSignal(HAB) { return os2win::received.load(); }
