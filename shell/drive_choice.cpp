// The drives chosen in the program, and their lines in the profile.
#include "shell/drive_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display_state.h"
#include "engine/error_report.h"
#include "engine/jobs.h"
#include "shell/profile_keys.h"

#define DRIVE_STATUS_COLOR 0xFFFF00

static PCSZ DriveName(CHAR letter) { return letter == 'A' ? "A:" : "B:"; }
static PCSZ ProfileKey(CHAR letter) { return letter == 'A' ? PROFILE_KEY_DRIVE_A : PROFILE_KEY_DRIVE_B; }
static PCSZ DriveVariable(CHAR letter) { return letter == 'A' ? "ZARVIX_DRIVE_A" : "ZARVIX_DRIVE_B"; }

// The remembered path of a drive; FALSE when the profile has none that can be read whole.
static BOOL RememberedPath(CHAR letter, CHAR path[CCHMAXDRIVEPATH]) {
  ULONG size = CCHMAXDRIVEPATH;
  if (!PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, ProfileKey(letter), path, &size)) return FALSE;
  if (size == 0 || path[size - 1] != 0) return FALSE;  // a string with its NUL, or nothing
  return TRUE;
}

VOID RestoreDrives(const COMMANDLINE *line) {
  ApplyCommandLineDrives(line);
  for (CHAR letter = 'A'; letter <= 'B'; letter++) {
    PCSZ given = letter == 'A' ? line->driveA : line->driveB;
    if (given || std::getenv(DriveVariable(letter))) continue;
    CHAR path[CCHMAXDRIVEPATH];
    if (RememberedPath(letter, path)) DosSetDrivePath(DriveName(letter), path, 0);
  }
}

VOID SaveDrives(VOID) {
  for (CHAR letter = 'A'; letter <= 'B'; letter++) {
    DRIVEINFO info;
    if (DosQueryDrivePath(DriveName(letter), &info) != NO_ERROR) continue;
    PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, ProfileKey(letter), info.szPath,
                        (ULONG)std::strlen(info.szPath) + 1);
  }
}

VOID DriveContentText(CHAR letter, PCHAR text, ULONG size) {
  DRIVEINFO info;
  if (DosQueryDrivePath(DriveName(letter), &info) != NO_ERROR) {
    std::snprintf(text, size, "%s none", DriveName(letter));
    return;
  }
  PCSZ shown = info.szPath;
  if (info.ulKind == DRIVEKIND_EMPTY) {
    shown = "empty";
  } else if (info.ulKind == DRIVEKIND_IMAGE && std::strncmp(info.szPath, "/dev/", 5) != 0) {
    PCSZ slash = std::strrchr(info.szPath, '/');
    if (slash && slash[1]) shown = slash + 1;
  }
  std::snprintf(text, size, "%s %s", DriveName(letter), shown);
}

// The status line names the drive's content, in the colour of the panel's title, and
// keeps it until the next job reports.
static VOID ShowDriveContent(CHAR letter) {
  DriveContentText(letter, DisplayState.statusText, STATUS_TEXT_SIZE);
  DisplayState.textColor = DRIVE_STATUS_COLOR;
  if (hwndPanel != NULLHANDLE) WinInvalidateRect(hwndPanel, NULL, FALSE);
}

static VOID ShowRefusal(CHAR letter, APIRET rc) {
  CHAR caption[CAPTION_SIZE];
  std::snprintf(caption, sizeof caption, "Drive %s", DriveName(letter));
  ReportJobError(caption, rc);
}

BOOL ChooseDrive(CHAR letter, PCSZ path) {
  APIRET rc = DosSetDrivePath(DriveName(letter), path, DSP_CHECK);
  if (rc != NO_ERROR) {
    ShowRefusal(letter, rc);
    return FALSE;
  }
  ShowDriveContent(letter);
  return TRUE;
}

// TRUE unless nothing at all is at path: a file that cannot even be read counts as there,
// so that it is never made anew unasked.
static BOOL FileExists(PCSZ path) {
  std::FILE *file = std::fopen(path, "rb");
  if (!file) return errno != ENOENT;
  std::fclose(file);
  return TRUE;
}

BOOL NewImageFile(CHAR letter, PCSZ path) {
  if (!path || !path[0]) return FALSE;
  BOOL exists = FileExists(path);
  if (exists) {
    APIRET rc = DosSetDrivePath(DriveName(letter), path, DSP_CHECKONLY);
    if (rc != NO_ERROR) {
      ShowRefusal(letter, rc);  // not a diskette image: left as it is
      return FALSE;
    }
    CHAR question[CCHMAXDRIVEPATH + 96];
    std::snprintf(question, sizeof question,
                  "%s is a diskette image already. Replace it with an empty, unformatted one?", path);
    if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, question, "New image file", 0,
                      MB_YESNO | MB_ICONQUESTION) != MBID_YES)
      return FALSE;
  }
  // A file that appears meanwhile is not replaced either ("x": made only if it is new).
  std::FILE *file = std::fopen(path, exists ? "wb" : "wbx");
  if (!file) {
    CHAR text[CCHMAXDRIVEPATH + 64];
    std::snprintf(text, sizeof text, "%s cannot be made: %s", path, std::strerror(errno));
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    ShowMessage("New image file", text);
    return FALSE;
  }
  std::fclose(file);
  return ChooseDrive(letter, path);
}
