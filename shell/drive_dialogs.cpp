// The open and save forms of the standard file dialog for a drive.
#include "shell/drive_dialogs.h"

#include <cstdio>
#include <cstring>

#include "shell/drive_choice.h"

static PSZ imageFilters[] = {(PSZ) "Diskette images (*.img *.ima *.vfd *.flp *.dsk *.bin *.xdf)",
                             (PSZ) "All files", NULL};

// The folder of the drive's image, with its '/', where the dialog starts; "" otherwise.
static VOID StartFolder(CHAR letter, PCHAR folder, ULONG size) {
  DRIVEINFO info;
  CHAR drive[3] = {letter, ':', 0};
  folder[0] = 0;
  if (DosQueryDrivePath(drive, &info) != NO_ERROR || info.ulKind != DRIVEKIND_IMAGE) return;
  PCSZ slash = std::strrchr(info.szPath, '/');
  if (!slash || (ULONG)(slash - info.szPath) + 2 > size) return;
  std::memcpy(folder, info.szPath, slash - info.szPath + 1);
  folder[slash - info.szPath + 1] = 0;
}

// Runs the dialog; TRUE with the chosen file in path (CCHMAXPATH characters).
static BOOL AskFile(HWND hwnd, CHAR letter, BOOL save, PCHAR path) {
  FILEDLG dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_CENTER | (save ? FDS_SAVEAS_DIALOG : FDS_OPEN_DIALOG);
  CHAR title[64];
  std::snprintf(title, sizeof title, "%s for drive %c:", save ? "New image file" : "Image file", letter);
  dialog.pszTitle = title;
  dialog.papszITypeList = (PAPSZ)imageFilters;
  StartFolder(letter, dialog.szFullFile, sizeof dialog.szFullFile);
  if (WinFileDlg(HWND_DESKTOP, hwnd, &dialog) == NULLHANDLE || dialog.lReturn != DID_OK) return FALSE;
  std::strcpy(path, dialog.szFullFile);
  return path[0] != 0;
}

VOID AskImageFile(HWND hwnd, CHAR letter) {
  CHAR path[CCHMAXPATH];
  if (AskFile(hwnd, letter, FALSE, path)) ChooseDrive(letter, path);
}

VOID AskNewImageFile(HWND hwnd, CHAR letter) {
  CHAR path[CCHMAXPATH];
  if (AskFile(hwnd, letter, TRUE, path)) NewImageFile(letter, path);
}
