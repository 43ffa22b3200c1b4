// The records that jobs, workers and the main window share: the job table, the worker
// slots, the job states and the messages that workers post to the main window.
#pragma once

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

// Messages from workers to the main window: mp1 = slot index, mp2 = 0.
#define WM_JOB_FAILED 0x1000
#define WM_JOB_PROGRESS 0x1001
#define WM_READ_DONE 0x1003
#define WM_WRITE_DONE 0x1004

// The program's own result code: the target has another geometry than the source.
#define ERR_TARGET_FORMAT 0xFFBF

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
