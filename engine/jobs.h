// The records that jobs, workers and the main window share: the job table, the worker
// slots, the job states and the messages that workers post to the main window.
#pragma once

#include <atomic>
#include <type_traits>

#include "os2.h"

// Job states (CopyJob.state).
#define JOB_IDLE 0
#define JOB_READING 1
#define JOB_WRITING 2
#define JOB_VERIFYING 18
#define JOB_FORMATTING 20

// Format options of a write job (CopyJob.formatOption); 0 while none was ever chosen.
#define FORMAT_ALWAYS 2231
#define FORMAT_WHEN_NEEDED 2232
#define FORMAT_NEVER 2233

// Priority flags of a job start, from the priority options: each that is set makes one
// DosSetPriority call on the new worker, idle-time first; none leaves its priority alone.
#define PRIORITY_IDLE 0x0001
#define PRIORITY_TIME_CRITICAL 0x0002

// Messages from workers to the main window: mp1 = slot index, mp2 = 0.
#define WM_JOB_FAILED 0x1000
#define WM_JOB_PROGRESS 0x1001
#define WM_READ_DONE 0x1003
#define WM_WRITE_DONE 0x1004

// The program's own result codes, at the top of the 16-bit range where no system number
// lies: the target has another geometry than the source; a write found no complete read.
#define ERR_TARGET_FORMAT 0xFFBF
#define ERR_NO_SOURCE_IMAGE 0xFFBE
// A job stopped at a track boundary because the program is closing.
#define ERR_JOB_STOPPED 0xFFBD

#define JOB_COUNT 20
#define SLOT_COUNT 5
#define NO_JOB 21

struct CopyJob {
  USHORT progress;
  USHORT head;
  USHORT tracksDone;
  USHORT cylinder;
  ULONG state;
  CHAR drive;
  USHORT formatOption;
  CHAR imageName[8];
  BIOSPARAMETERBLOCK deviceParams;
  PBYTE image;
  PTRACKLAYOUT trackLayout;
  USHORT trackLayoutSize;
};

struct WorkerSlot {
  TID threadId;
  USHORT jobIndex;
  ULONG result;
  ULONG elapsedSeconds;
};

extern CopyJob JobTable[JOB_COUNT];
extern WorkerSlot WorkerSlots[SLOT_COUNT];

// Process-wide handles, set once by the start-up before any worker exists.
extern HAB hab;
extern HWND hwndMain;
extern HWND hwndPanel;

// Whether record j's image holds a whole diskette: set by a read that completed, cleared
// when a read releases the buffers. A write refuses a record without one.
extern BOOL JobImageComplete[JOB_COUNT];

// Whether the worker of slot s has posted its last message (a completion or a failure).
// Its slot stays busy until the main window releases it, but its job no longer runs, so
// the record may start another job meanwhile (while a failure box is open, say).
extern BOOL SlotPostedLast[SLOT_COUNT];

// Set while the program closes: each running job stops before its next track.
extern BOOL JobsStopping;

// A field that a worker may write while the main thread reads it (the progress fields,
// `state`, the verify option) is only ever touched through these two, as a relaxed
// atomic: no lock, no data race, and the value read is the latest or one just before it.
template <typename T>
inline T ReadShared(const T &field) {
  return std::atomic_ref<T>(const_cast<T &>(field)).load(std::memory_order_relaxed);
}
template <typename T>
inline VOID WriteShared(T &field, std::type_identity_t<T> value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// ---- Jobs and worker slots (main thread) ---------------------------------------------
// Starts a read (kind JOB_READING) or a write (JOB_WRITING) on record 0 from drive 'A'
// or 'B'; formatOption is used by a write only; priority holds PRIORITY_IDLE and/or
// PRIORITY_TIME_CRITICAL, or 0 to leave the worker's priority alone. Reports its own
// failures by message box; TRUE when a worker was started.
BOOL StartJob(ULONG kind, CHAR drive, USHORT formatOption, ULONG priority);
// How StartJob sets a worker's priority: DosSetPriority; a test may wrap it to see the calls.
extern APIRET (*SetWorkerPriority)(ULONG scope, ULONG priorityClass, LONG delta, ULONG tid);
// After a worker's last message: waits for its thread to end and frees the slot.
VOID ReleaseWorkerSlot(ULONG slot);
// At the close: every running job stops before its next track (the target left as it
// is), and each one stopped is named on standard error with the track it stopped at,
// after the cause of the close when it came from outside ("the display went away"; NULL
// for none). Returns the number of jobs stopped.
ULONG StopRunningJobs(PCSZ cause);

// ---- Worker side ---------------------------------------------------------------------
VOID ReadDisketteJob(ULONG slot);
VOID WriteDisketteJob(ULONG slot);
// Posts message for slot to the main window, then ends the job.
[[noreturn]] VOID AbortJob(ULONG message, ULONG slot, HFILE handle);
// Unlocks and closes the drive, turns hard-error pop-ups back on, ends the thread.
[[noreturn]] VOID EndJob(HFILE handle);
// Posts a worker message (mp1 = slot, mp2 = 0) to the main window.
VOID PostJobMessage(ULONG message, ULONG slot);

// ---- The job clock: time of day in hundredths of a second ----------------------------
ULONG ClockValue(const DATETIME *time);
ULONG JobClock(VOID);
// Where JobClock reads the time of day: DosGetDateTime; a test may put a clock of its own.
extern APIRET (*QueryJobTime)(PDATETIME time);
// Whole seconds from start to end; an end before the start lies on the next day.
ULONG ElapsedSeconds(ULONG start, ULONG end);
