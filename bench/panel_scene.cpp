/*
 * Builds the scene in steps that depend on each other: window classes, main window, its button and
 * panel children, then a made-up job tied to worker slot 0 and shown. The handles and job go into
 * the program's own globals, where its display code looks for them.
 */
#include "bench/panel_scene.h"

#include "display/display_state.h"
#include "display/panel.h"
#include "display/surface.h"
#include "engine/jobs.h"

namespace bench {
namespace {

MRESULT EXPENTRY ButtonStandIn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Reports success without reading the parameters, so no button image is kept or drawn.
  if (msg == WM_SETWINDOWPARAMS) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

BOOL SetUpPanelScene(HAB hab) {
  WinRegisterClass(hab, "BenchMain", WinDefWindowProc, 0, 0);
  WinRegisterClass(hab, "BenchButton", ButtonStandIn, 0, 0);
  hwndMain = WinCreateWindow(HWND_DESKTOP, "BenchMain", "", WS_VISIBLE, 100, 100, 240, 110, NULLHANDLE,
                             HWND_TOP, 100, nullptr, nullptr);
  if (hwndMain == NULLHANDLE) return FALSE;
  WinCreateWindow(hwndMain, "BenchButton", "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP, ID_OPTIONS_BUTTON, nullptr,
                  nullptr);
  CreateDisplaySurface();
  WinRegisterClass(hab, PANEL_CLASS, TextWindowProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
  hwndPanel = WinCreateWindow(hwndMain, PANEL_CLASS, "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP, ID_PANEL, nullptr,
                              nullptr);
  if (hwndPanel == NULLHANDLE) return FALSE;
  // Until here the panel is a hidden 1 x 1 window. Without SWP_ZORDER the NULLHANDLE is ignored.
  WinSetWindowPos(hwndPanel, NULLHANDLE, 8, 12, 214, 85, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

  JobTable[0].state = JOB_READING;
  JobTable[0].drive = 'A';
  JobTable[0].progress = 37;
  JobTable[0].head = 1;
  JobTable[0].tracksDone = 45;
  WorkerSlots[0].jobIndex = 0;
  ShowJobStatus(0);
  return TRUE;
}

}  // namespace bench
