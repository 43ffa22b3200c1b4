// Error reporting: captions, texts from the system message file, the alarm and the box.
#include "engine/error_report.h"

#include <cstdio>
#include <cstring>

#include "engine/jobs.h"

// The caption comes first here but after the text in WinMessageBox; both are strings, so a swap
// would compile unnoticed.
VOID ShowMessage(PCSZ caption, PCSZ text) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, caption, 0, MB_OK | MB_ICONEXCLAMATION);
}

VOID JobErrorCaption(ULONG slot, PCHAR caption) {
  // Copied once, so the value tested against JOB_COUNT is the one that indexes JobTable.
  USHORT j = WorkerSlots[slot].jobIndex;
  if (j >= JOB_COUNT) {  // a slot already released names no job
    std::snprintf(caption, CAPTION_SIZE, "Diskette Error");
    return;
  }
  const CopyJob *job = &JobTable[j];
  switch (ReadShared(job->state)) {
    case JOB_READING:
      std::snprintf(caption, CAPTION_SIZE, "Read Error on drive %c", job->drive);
      break;
    case JOB_WRITING:
    case JOB_FORMATTING:
    case JOB_VERIFYING:
      std::snprintf(caption, CAPTION_SIZE, "Write Error on drive %c", job->drive);
      break;
    default:  // not while a worker serves the record; named plainly all the same
      std::snprintf(caption, CAPTION_SIZE, "Error on drive %c", job->drive);
      break;
  }
}

VOID JobErrorText(ULONG code, PCHAR text) {
  // Answered before the system message file is asked, which would look the number up as a system
  // error.
  if (code == ERR_TARGET_FORMAT) {
    std::strcpy(text, "Error - target disk has incorrect format");
    return;
  }
  if (code == ERR_NO_SOURCE_IMAGE) {
    std::strcpy(text, "Error - no complete source image: read a source diskette first");
    return;
  }
  ULONG length = 0;
  // DosGetMessage does not terminate the text. A full 1024 characters put the zero at text[1024],
  // the last place of the caller's 1025; a longer length is refused.
  if (DosGetMessage(nullptr, 0, text, MESSAGE_TEXT_SIZE, code, "oso001.msg", &length) == NO_ERROR &&
      length <= MESSAGE_TEXT_SIZE) {
    text[length] = 0;
    return;
  }
  // Code 21 gives "SYS0021: error text unavailable".
  std::snprintf(text, MESSAGE_TEXT_SIZE + 1, "SYS%04lu: error text unavailable", (unsigned long)code);
}

VOID ReportJobError(PCSZ caption, ULONG code) {
  CHAR text[MESSAGE_TEXT_SIZE + 1];
  JobErrorText(code, text);
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  ShowMessage(caption, text);
}

VOID JobErrorTextOfDrive(ULONG code, CHAR drive, PCHAR text) {
  CHAR details[MESSAGE_TEXT_SIZE];
  PCHAR table[9];
  ULONG count = 0;
  ULONG length = 0;
  // The strings in table fill the message's placeholders, nine at most. The drive is asked first
  // because the message call needs count; when either call fails, the plain text replaces whatever
  // was written.
  if (DosQueryDriveReason(drive, code, details, sizeof details, table, 9, &count) == NO_ERROR && count > 0 &&
      DosGetMessage(table, count, text, MESSAGE_TEXT_SIZE, code, "oso001.msg", &length) == NO_ERROR &&
      length <= MESSAGE_TEXT_SIZE) {
    text[length] = 0;
    return;
  }
  JobErrorText(code, text);
}

VOID ReportJobFailure(ULONG slot) {
  CHAR caption[CAPTION_SIZE];
  JobErrorCaption(slot, caption);
  USHORT j = WorkerSlots[slot].jobIndex;
  ULONG code = WorkerSlots[slot].result;
  CHAR text[MESSAGE_TEXT_SIZE + 1];
  // Without a valid record there is no drive to ask, so the text comes from the code alone.
  if (j < JOB_COUNT)
    JobErrorTextOfDrive(code, JobTable[j].drive, text);
  else
    JobErrorText(code, text);
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  ShowMessage(caption, text);
}
