// A signal that ends a session from outside closes the program's main window as its own
// close would: a WM_CLOSE posted to the window of its switch entry, the signal's number
// kept for the exit code; a second one while the first is handled ends the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "os2.h"

namespace {

int closes = 0;

MRESULT EXPENTRY Main(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    ++closes;
    WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// In a child, so that the signals and their handlers stay there: exits with the number
// of closes * 16 + the signal WinQueryCloseSignal gave.
int RunChild(int signal, bool twice) {
  pid_t child = fork();
  if (child == 0) {
    setenv("ZARVIX_DRIVER", "headless", 1);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "SignalMain", Main, 0, 0);
    HWND main = WinCreateWindow(HWND_DESKTOP, "SignalMain", "", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
    SWCNTRL entry;
    std::memset(&entry, 0, sizeof entry);
    entry.hwnd = main;
    std::strcpy(entry.szSwtitle, "Signals");
    WinCreateSwitchEntry(hab, &entry);
    raise(signal);
    if (twice) raise(signal);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    int code = closes * 16 + int(WinQueryCloseSignal(hab));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CloseSignals, EachClosesTheMainWindowOnceAndIsKept) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(RunChild(signal, false), 16 + signal);
  }
}

TEST(CloseSignals, ASecondSignalWhileClosingEndsAtOnce) { EXPECT_EQ(RunChild(SIGTERM, true), 128 + SIGTERM); }

}  // namespace
