/*
 * Handles the workers' messages on the thread that created hwndMain. JobWindowProc releases a slot
 * on a last message, and that release is what ends RunUntilIdle, which dispatches messages as long
 * as RecordBusy finds a slot for the record. A job therefore needs CreateJobWindow first and a
 * running message loop afterwards.
 */
#include "tests/support/job_window.h"

#include "engine/error_report.h"

namespace jobwindow {
namespace {

MessageHook hook;
BOOL reportFailures = FALSE;
ULONG lastMessage = 0;

MRESULT EXPENTRY JobWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG slot = LONGFROMMP(mp1);
  switch (msg) {
    case WM_JOB_PROGRESS:
      if (hook) hook(msg, slot);
      return 0;
    case WM_READ_DONE:
    case WM_WRITE_DONE:
    case WM_JOB_FAILED:
      if (hook) hook(msg, slot);
      if (msg == WM_JOB_FAILED && reportFailures) ReportJobFailure(slot);
      lastMessage = msg;
      // Comes last, because the hook and ReportJobFailure still read the slot.
      ReleaseWorkerSlot(slot);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

BOOL CreateJobWindow(HAB hab) {
  if (!WinRegisterClass(hab, "JobStandIn", JobWindowProc, 0, 0)) return FALSE;
  hwndMain = WinCreateWindow(HWND_DESKTOP, "JobStandIn", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 100,
                             nullptr, nullptr);
  return hwndMain != NULLHANDLE;
}

void SetMessageHook(MessageHook h) { hook = std::move(h); }
void SetReportFailures(BOOL report) { reportFailures = report; }

BOOL RecordBusy(USHORT job) {
  for (const WorkerSlot &slot : WorkerSlots)
    if (slot.threadId != 0 && slot.jobIndex == job) return TRUE;
  return FALSE;
}

// Slots are released on this thread only, so a record idle before WinGetMsg stays idle.
VOID RunUntilIdle(HAB hab, USHORT job) {
  // RecordBusy is tested first, since WinGetMsg would block on an idle record with no message to
  // come. WM_QUIT also ends the loop, even with a slot still held.
  QMSG qmsg;
  while (RecordBusy(job) && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

ULONG RunJob(HAB hab, ULONG kind, CHAR drive, USHORT formatOption, ULONG priority) {
  lastMessage = 0;
  StartJob(kind, drive, formatOption, priority);
  RunUntilIdle(hab, 0);
  return lastMessage;
}

}  // namespace jobwindow
