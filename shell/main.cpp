// Zarvix's main function: the command line first (--help and --version need no display),
// then Presentation Manager and the message queue, the main window run modally until it
// closes, then everything released in order. Exit code 0; 1 when PM cannot start (the
// display driver has then said why, in one line on stderr) or when the display went away
// (said in one line on stderr); 2 for a bad command line; 128 + the signal's number when a
// signal (SIGTERM, SIGINT, SIGHUP) closed the window.
#include <cstdlib>

#include "os2.h"

#include "engine/jobs.h"
#include "shell/command_line.h"
#include "shell/drive_choice.h"
#include "shell/startup.h"

int main(int argc, char **argv, char **envp) {
  COMMANDLINE line;
  int exitCode;
  if (ParseCommandLine(argc, argv, &line, &exitCode) == CMDLINE_EXIT) return exitCode;
  RestoreDrives(&line);
  hab = WinInitialize(0);
  if (hab == NULLHANDLE) std::exit(1);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (hmq == NULLHANDLE) {
    WinTerminate(hab);
    std::exit(1);
  }
  OpenMainWindow();
  WinProcessDlg(hwndMain);
  LONG closedBy = WinQueryCloseSignal(hab);
  CloseMainWindow(closedBy == CLOSE_DISPLAY_GONE ? "the display went away" : NULL);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  if (closedBy == CLOSE_DISPLAY_GONE) return 1;
  return closedBy != 0 ? 128 + (int)closedBy : 0;
}
