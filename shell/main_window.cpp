// The main window procedure and the handling of each of its messages.
#include "shell/main_window.h"

#include "display/display_state.h"
#include "engine/error_report.h"
#include "engine/jobs.h"
#include "engine/write_series.h"
#include "shell/bitmap_buttons.h"
#include "shell/drive_choice.h"
#include "shell/drive_drop.h"
#include "shell/drive_menu.h"
#include "shell/job_endings.h"
#include "shell/more_options.h"
#include "shell/more_options_menu.h"
#include "shell/options_dialog.h"
#include "shell/settings.h"
#include "shell/title_label.h"

// Runs the main window: its procedure takes commands, paint requests, drags and the messages about
// jobs, and hands each to a short handler. The source and target flags hold the chosen drives;
// commands set them, painting shows them, and StartRead and StartWrite take the drive from them.
// readAnimating is set when a read starts and cleared when it completes, fails or cannot start.
// Job messages name a worker slot, which stays taken until its ending has been shown. Closing
// stores the settings before the quit message is posted.
LONG sourceA, sourceB, targetA, targetB;
LONG readAnimating;

static VOID ShowChosen(HWND hwnd, ULONG id, LONG chosen) {
  // The highlight and the check state are set together, so that the button's own state agrees with
  // the flag that PaintUserButton draws from.
  WinSendDlgItemMsg(hwnd, id, BM_SETHILITE, MPFROMLONG(chosen), 0);
  WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMLONG(chosen), 0);
}

// Every slot free and every job record without an image name.
static VOID ResetJobs(VOID) {
  for (ULONG slot = 0; slot < SLOT_COUNT; slot++) {
    WorkerSlots[slot].threadId = 0;
    WorkerSlots[slot].jobIndex = NO_JOB;
    SlotPostedLast[slot] = FALSE;
  }
  for (ULONG j = 0; j < JOB_COUNT; j++) JobTable[j].imageName[0] = 0;
}

static MRESULT InitMainWindow(HWND hwnd) {
  // The label's former procedure is kept in oldLabelProc, since subclassing replaces it.
  oldLabelProc = WinSubclassWindow(WinWindowFromID(hwnd, ID_TITLE_LABEL), ShadowLabelProc);
  ShowChosen(hwnd, ID_SOURCE_A, 1);
  ShowChosen(hwnd, ID_TARGET_A, 1);
  targetA = 1;
  sourceA = 1;
  ResetJobs();
  // FALSE tells the dialog manager that the focus was not set here, so it gives the focus to its
  // default control.
  return MRFROMLONG(FALSE);
}

// The priority options as StartJob takes them.
static ULONG PriorityOption(VOID) {
  // The two options are separate bits; with both set, StartJob gets both.
  ULONG priority = 0;
  if (AppSettings.priorityIdle) priority |= PRIORITY_IDLE;
  if (AppSettings.priorityTimeCritical) priority |= PRIORITY_TIME_CRITICAL;
  return priority;
}

// The format option of a write: the last set one of always, when needed, never; with none
// set, what the job record had.
static USHORT FormatOption(VOID) {
  USHORT option = JobTable[0].formatOption;
  if (AppSettings.formatAlways) option = FORMAT_ALWAYS;
  if (AppSettings.formatWhenNeeded) option = FORMAT_WHEN_NEEDED;
  if (AppSettings.formatNever) option = FORMAT_NEVER;
  return option;
}

static VOID StartRead(VOID) {
  StopSeries();  // the user takes over
  // Set before the job starts, so that the animation flag is already up when the read begins; a
  // refused start takes it back below.
  readAnimating = 1;
  CHAR drive = sourceA ? 'A' : 'B';
  if (!StartJob(JOB_READING, drive, 0, PriorityOption())) {
    // No read runs, so none will end the animation.
    readAnimating = 0;
    animationFrame = 0;
  }
}

static VOID StartWrite(VOID) {
  StopSeries();
  // Anything but a set targetA means B:, which holds because MainCommand changes both flags of a
  // pair together.
  CHAR drive = targetA ? 'A' : 'B';
  StartJob(JOB_WRITING, drive, FormatOption(), PriorityOption());
}

// Source and target are two independent pairs. Choosing one drive of a pair clears the other flag
// and redraws both lamps, so one of the two stays chosen; the same drive may be both source and
// target.
static MRESULT MainCommand(HWND hwnd, USHORT command) {
  switch (command) {
    case ID_SOURCE_A:
      sourceA = 1, sourceB = 0;
      ShowChosen(hwnd, ID_SOURCE_A, 1);
      ShowChosen(hwnd, ID_SOURCE_B, 0);
      break;
    case ID_SOURCE_B:
      sourceB = 1, sourceA = 0;
      ShowChosen(hwnd, ID_SOURCE_A, 0);
      ShowChosen(hwnd, ID_SOURCE_B, 1);
      break;
    case ID_TARGET_A:
      targetA = 1, targetB = 0;
      ShowChosen(hwnd, ID_TARGET_A, 1);
      ShowChosen(hwnd, ID_TARGET_B, 0);
      break;
    case ID_TARGET_B:
      targetB = 1, targetA = 0;
      ShowChosen(hwnd, ID_TARGET_A, 0);
      ShowChosen(hwnd, ID_TARGET_B, 1);
      break;
    case ID_POWER:
      // Posted rather than handled here, so that the power button takes the same way through
      // SaveAndQuit as any other close.
      WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      break;
    case ID_OPTIONS:
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OptionsDlgProc, NULLHANDLE, ID_OPTIONS_DIALOG, NULL);
      break;
    case ID_READ:
      StartRead();
      break;
    case ID_WRITE:
      StartWrite();
      break;
  }
  return MRFROMLONG(0);
}

static VOID PaintUserButton(USHORT id, PUSERBUTTON button) {
  switch (id) {
    case ID_SOURCE_A:
      DrawStateButton(id, button, 0, sourceA, 0);
      break;
    case ID_SOURCE_B:
      DrawStateButton(id, button, 0, sourceB, 0);
      break;
    case ID_TARGET_A:
      DrawStateButton(id, button, 1, targetA, 0);
      break;
    case ID_TARGET_B:
      DrawStateButton(id, button, 1, targetB, 0);
      break;
    case ID_POWER:
      DrawStateButton(id, button, 1, 1, 1);
      break;
    case ID_OPTIONS:
      // While a read runs, the options button shows the animation in place of its resting picture.
      if (readAnimating)
        DrawAnimatedButton(id, button, 1);
      else
        DrawStateButton(id, button, 1, 1, 0);
      break;
  }
}

static VOID SaveAndQuit(HWND hwnd) {
  // Ended first, so that no waiting series starts another write while the program closes.
  StopSeries();
  SWP swp;
  WinQueryWindowPos(hwndMain, &swp);
  AppSettings.windowX = swp.x;
  AppSettings.windowY = swp.y;
  AppSettings.windowCx = swp.cx;
  AppSettings.windowCy = swp.cy;
  SaveAppSettings();
  SaveDrives();
  SaveMoreOptions();
  WinPostMsg(hwnd, WM_QUIT, 0, 0);
}

// A read that failed ends the animation as a completed one does.
static VOID JobFailed(ULONG slot) {
  // The index is checked before use, because a slot without a job holds NO_JOB, which is no place
  // in JobTable.
  USHORT j = WorkerSlots[slot].jobIndex;
  if (j < JOB_COUNT && ReadShared(JobTable[j].state) == JOB_READING) {
    readAnimating = 0;
    animationFrame = 0;
  }
  StopSeries();  // a write that failed ends its series, with its box
  // The slot is released last: the report and the status line both find the failed job through it.
  ReportJobFailure(slot);
  ShowJobStatus(slot);
  ReleaseWorkerSlot(slot);
}

static VOID ReadDone(ULONG slot) {
  // The animation ends before ReadCompleted, which may open the box of lost sectors; otherwise the
  // flag would stay set while that box is open.
  readAnimating = 0;
  animationFrame = 0;
  ReadCompleted(slot);
}

static VOID WriteDone(ULONG slot) { WriteCompleted(slot); }

MRESULT EXPENTRY MainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Read for every message, but it is a slot number only for the job messages; the other cases
  // take mp1 apart in their own way.
  ULONG slot = LONGFROMMP(mp1);
  switch (msg) {
    case WM_INITDLG:
      return InitMainWindow(hwnd);
    case WM_COMMAND:
      // The menu handlers come first and return FALSE for commands that are not theirs, which
      // leaves the window's own buttons to MainCommand.
      if (DriveMenuCommand(hwnd, SHORT1FROMMP(mp1))) return 0;
      if (MoreOptionCommand(SHORT1FROMMP(mp1))) return 0;
      return MainCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_CONTEXTMENU:
      OpenMainMenu(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case WM_INITMENU:
      // Called for any menu that opens; InitDriveMenu itself passes over those that are not a
      // drive's submenu.
      InitDriveMenu(SHORT1FROMMP(mp1), HWNDFROMMP(mp2));
      if (SHORT1FROMMP(mp1) == ID_MAIN_MENU) CheckMoreOptionItems(HWNDFROMMP(mp2));
      break;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_PAINT && SHORT1FROMMP(mp1) >= ID_SOURCE_A &&
          SHORT1FROMMP(mp1) <= ID_OPTIONS)
        PaintUserButton(SHORT1FROMMP(mp1), (PUSERBUTTON)PVOIDFROMMP(mp2));
      break;
    case WM_CLOSE:
      SaveAndQuit(hwnd);
      break;
    case WM_BUTTON2DOWN:
      // Button 2 starts the tracking of the frame as a move, so the window can be dragged by its
      // surface.
      return WinSendMsg(hwndMain, WM_TRACKFRAME, MPFROMSHORT(SHORT1FROMMP(mp2) | TF_MOVE), 0);
    case DM_DRAGOVER:
      // The answer is returned directly, because the default procedure's result would replace the
      // drop indicator chosen here.
      return DriveDragOver((PDRAGINFO)PVOIDFROMMP(mp1));
    case DM_DROP:
      return DriveDrop(hwnd, (PDRAGINFO)PVOIDFROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case WM_DRIVE_DROPPED:
      TakeDroppedFile((CHAR)LONGFROMMP(mp1));
      return 0;
    case WM_JOB_FAILED:
      JobFailed(slot);
      break;
    case WM_JOB_PROGRESS:
      ShowJobStatus(slot);
      break;
    case WM_READ_DONE:
      ReadDone(slot);
      break;
    case WM_WRITE_DONE:
      WriteDone(slot);
      break;
    case WM_NEXT_DISKETTE:
      // The priority is taken from the settings now, so a change made during the wait holds for
      // the next copy, while drive and format stay those of the series.
      NextDiskette(LONGFROMMP(mp1), PriorityOption());
      break;
  }
  // Cases that end in break also get the default handling.
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
