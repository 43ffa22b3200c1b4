// A stand-in for the main window, for code that runs the copy engine's jobs without the
// shell (the engine's tests, the engine bench, the device test's guest program): a window
// on the already started PM whose procedure handles the workers' messages as the main
// window does. Each message is first shown to a hook while its slot is still held; a last
// message (WM_READ_DONE, WM_WRITE_DONE, WM_JOB_FAILED) then has its failure reported, when
// asked, and its slot released.
#pragma once

#include <functional>

#include "engine/jobs.h"
#include "os2.h"

namespace jobwindow {

// Called on the main thread for each worker message, before the window acts on it.
using MessageHook = std::function<void(ULONG msg, ULONG slot)>;

// Registers the stand-in's class and makes hwndMain a window of it; FALSE when PM refuses.
BOOL CreateJobWindow(HAB hab);
void SetMessageHook(MessageHook hook);
// Whether WM_JOB_FAILED shows the program's failure box (ReportJobFailure) before the
// release, as the main window does; off at first.
void SetReportFailures(BOOL report);

// Whether a worker of job record `job` holds a slot.
BOOL RecordBusy(USHORT job);
// Handles messages until no worker of record `job` holds a slot.
VOID RunUntilIdle(HAB hab, USHORT job);
// Starts a job on record 0 and handles messages until its slot is released; returns its
// last message, or 0 when StartJob started no worker.
ULONG RunJob(HAB hab, ULONG kind, CHAR drive, USHORT formatOption, ULONG priority = 0);

}  // namespace jobwindow
