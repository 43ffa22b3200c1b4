// A signal that ends a session from outside closes the program's main window as its own
// close would: a WM_CLOSE posted to the window of its switch entry, the signal's number
// kept for the exit code; a second one while the first is handled ends the process. The
// display going away (its X server ended) closes it the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "os2.h"
#include "tests/support/x11_xvfb.h"

// libX11 1.8 releases the display's lock inside its I/O error path, and the call that
// found the error releases it again once the exit handler has returned: a second unlock
// of a plain mutex inside Xlib, which ThreadSanitizer reports and which is none of ours.
extern "C" const char *__tsan_default_suppressions() { return "mutex:libX11.so*\n"; }

namespace {

int closes = 0;
int signalAtClose = 0;  // raised while the close is handled, when not 0

MRESULT EXPENTRY Main(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    ++closes;
    if (signalAtClose != 0) raise(signalAtClose);
    WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// PM up on driver, and a shown main window with its switch entry.
HAB OpenMain(const char *driver, HMQ *hmq) {
  setenv("ZARVIX_DRIVER", driver, 1);
  HAB hab = WinInitialize(0);
  *hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "SignalMain", Main, 0, 0);
  HWND main = WinCreateWindow(HWND_DESKTOP, "SignalMain", "", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE, HWND_TOP,
                              1, nullptr, nullptr);
  SWCNTRL entry;
  std::memset(&entry, 0, sizeof entry);
  entry.hwnd = main;
  std::strcpy(entry.szSwtitle, "Signals");
  WinCreateSwitchEntry(hab, &entry);
  return hab;
}

// The loop until WM_QUIT; then exits with the number of closes * 16 + what
// WinQueryCloseSignal gave (a signal's number, or 15 for CLOSE_DISPLAY_GONE, which no
// case here meets together with SIGTERM).
[[noreturn]] void RunAndExit(HAB hab, HMQ hmq) {
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  LONG closedBy = WinQueryCloseSignal(hab);
  int code = closes * 16 + (closedBy == CLOSE_DISPLAY_GONE ? 15 : int(closedBy));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  _exit(code);
}

int ExitCode(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child, so that the signals and their handlers stay there.
int RunChild(int signal, bool twice) {
  pid_t child = fork();
  if (child == 0) {
    HMQ hmq;
    HAB hab = OpenMain("headless", &hmq);
    raise(signal);
    if (twice) raise(signal);
    RunAndExit(hab, hmq);
  }
  return ExitCode(child);
}

// A child on its own Xvfb, which is stopped once the child's window is up; signal, when
// not 0, comes while the close is handled.
int RunChildLosingTheDisplay(int signal) {
  x11test::Xvfb server;
  x11test::StartResult started = server.Start();
  if (started != x11test::StartResult::Started) return started == x11test::StartResult::Missing ? -2 : -3;
  int ready[2];
  if (pipe(ready) != 0) return -3;
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    setenv("DISPLAY", server.display().c_str(), 1);
    signalAtClose = signal;
    HMQ hmq;
    HAB hab = OpenMain("x11", &hmq);
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(100);
    RunAndExit(hab, hmq);
  }
  close(ready[1]);
  char byte = 0;
  bool up = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  server.Stop();
  int code = ExitCode(child);
  return up ? code : -4;
}

TEST(CloseSignals, EachClosesTheMainWindowOnceAndIsKept) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(RunChild(signal, false), 16 + signal);
  }
}

TEST(CloseSignals, ASecondSignalWhileClosingEndsAtOnce) { EXPECT_EQ(RunChild(SIGTERM, true), 128 + SIGTERM); }

TEST(CloseSignals, TheDisplayGoingAwayClosesTheMainWindowOnceAndASignalThenEndsAtOnce) {
  int lost = RunChildLosingTheDisplay(0);
  if (lost == -2) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  EXPECT_EQ(lost, 16 + 15) << "one close, by the display";
  EXPECT_EQ(RunChildLosingTheDisplay(SIGHUP), 128 + SIGHUP);
}

}  // namespace
