// What the user sees of a failed job: a caption naming the operation and the drive, the
// text of the result code, the error alarm and one message box.
#pragma once

#include "os2.h"

#define CAPTION_SIZE 128
#define MESSAGE_TEXT_SIZE 1024

// The program's one message box; returns when the user has pressed OK.
VOID ShowMessage(PCSZ caption, PCSZ text);

// The caption for the job of slot, into a buffer of CAPTION_SIZE characters.
VOID JobErrorCaption(ULONG slot, PCHAR caption);
// The text for a result code, into a buffer of MESSAGE_TEXT_SIZE + 1 characters.
VOID JobErrorText(ULONG code, PCHAR text);
// The text for a result code of drive's last job, with what the drive said of it (the
// device's group, where it is mounted, ...) where the text has room for that.
VOID JobErrorTextOfDrive(ULONG code, CHAR drive, PCHAR text);
// Sounds the error alarm and shows the text for code under caption.
VOID ReportJobError(PCSZ caption, ULONG code);
// The main window's handling of WM_JOB_FAILED: the caption of the slot's job and its result.
VOID ReportJobFailure(ULONG slot);
