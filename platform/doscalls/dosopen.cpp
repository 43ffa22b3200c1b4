// DosOpen and DosClose of drives A: and B: for whole-medium access. Opening is exclusive
// whatever the share mode asks: a drive in use by one job is refused to every other.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "doscalls/drives/drive_table.h"
#include "doscalls/drives/handles.h"
#include "doscalls/drives/reasons.h"
#include "os2.h"

namespace {

// Each text completes the line DosOpen prints after the drive letter and path, so it has to read
// on from them. A code without a case of its own gets the general wording, so the result is never
// null.
const char *RefusalReason(APIRET rc) {
  switch (rc) {
    case ERROR_DRIVE_IS_FOLDER:
      return "is a folder";
    case ERROR_DRIVE_NOT_DISKETTE:
      return "is neither a diskette image nor a diskette drive";
    case ERROR_IMAGE_TOO_LARGE:
      return "is a file larger than any diskette";
    case ERROR_IMAGE_UNKNOWN:
      return "is a file that holds no diskette image";
    case ERROR_DRIVE_FIXED_DISK:
      return "is a disk that is not removable";
    case ERROR_DRIVE_MOUNTED:
      return "is in use by the system";
    case ERROR_DRIVE_TOO_LARGE:
      return "is a removable device that is not of diskette size";
    case ERROR_DEVICE_GROUP:
    case ERROR_DEVICE_GROUP_DISK:
      return "may be used only by the members of its group";
    case ERROR_FLOPPY_MODULE:
      return "does not exist: the floppy module is not loaded";
    case ERROR_DRIVE_MOUNTED_AT:
      return "is mounted";
    default:
      return "cannot be used";
  }
}

// The name of a drive: one letter and a colon. Returns the upper-case letter or 0.
char DriveLetter(PCSZ name) {
  // The tests run left to right and stop at the first failure: an empty name fails at isalpha and
  // name[1] is not read. "a:" gives 'A', while "A:\" fails on its third character.
  if (!name || !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != ':' || name[2]) return 0;
  return char(std::toupper(static_cast<unsigned char>(name[0])));
}

}  // namespace

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
  if (!pszFileName || !phf) return ERROR_INVALID_PARAMETER;
  // The stand-in has no file system of its own: only whole drives can be opened.
  if (!(fsOpenMode & OPEN_FLAGS_DASD)) return ERROR_NOT_SUPPORTED;
  if (fsOpenFlags != (OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW)) return ERROR_INVALID_PARAMETER;
  ULONG access = fsOpenMode & 0x7, share = fsOpenMode & 0x70;
  // A share mode of 0 is refused as well, being below OPEN_SHARE_DENYREADWRITE. Past this check
  // the share mode has no further effect.
  if (access > OPEN_ACCESS_READWRITE || share < OPEN_SHARE_DENYREADWRITE || share > OPEN_SHARE_DENYNONE)
    return ERROR_INVALID_PARAMETER;

  char letter = DriveLetter(pszFileName);
  if (letter != 'A' && letter != 'B') return ERROR_INVALID_DRIVE;
  // Answered before the letter is claimed, so there is nothing to release. A diskette wait takes
  // this code as the drive having been emptied.
  if (drives::DriveChosenEmpty(letter)) return ERROR_NOT_READY;
  std::string path = drives::DrivePath(letter);
  if (path.empty()) return ERROR_INVALID_DRIVE;
  // From here on a failure must release the letter again, or later opens would keep getting
  // ERROR_SHARING_VIOLATION.
  if (!drives::ClaimLetter(letter)) return ERROR_SHARING_VIOLATION;

  auto open = std::make_shared<drives::OpenDrive>();
  open->writeAccess = access != OPEN_ACCESS_READONLY;
  // The result is dropped on purpose: details left from earlier work must not be attached to this
  // open's outcome.
  drives::TakeReasonDetails();
  APIRET rc = drives::OpenDrivePath(path, open->writeAccess, &open->drive);
  drives::NoteReason(letter, rc, drives::TakeReasonDetails());
  if (rc != NO_ERROR) {
    drives::ReleaseLetter(letter);
    // Other failures, such as a drive with no diskette, go back to the caller without a message.
    if (drives::IsRefusal(rc)) {
      drives::NoteRefusal(letter, path, rc);
      std::fprintf(stderr, "zarvix: drive %c: %s %s; it is not used (error %lu)\n", letter, path.c_str(),
                   RefusalReason(rc), static_cast<unsigned long>(rc));
    }
    return rc;
  }
  open->letter = letter;
  *phf = drives::AddOpenDrive(std::move(open));
  if (pulAction) *pulAction = FILE_EXISTED;
  return NO_ERROR;
}

// All or nothing: when no reason is known, or the table or buffer is too small, the call still
// returns NO_ERROR, with a count of 0.
APIRET DosQueryDriveReason(CHAR letter, ULONG error, PCHAR buffer, ULONG cbBuffer, PCHAR *table, ULONG cTable,
                           PULONG count) {
  if (!count || (cTable && !table) || (cbBuffer && !buffer)) return ERROR_INVALID_PARAMETER;
  *count = 0;
  std::vector<std::string> details;
  char upper = char(std::toupper(static_cast<unsigned char>(letter)));
  if (!drives::ReasonOf(upper, error, &details) || details.size() > cTable) return NO_ERROR;
  ULONG used = 0;
  // Sizes are summed before anything is copied, so a buffer that is too small stays untouched.
  // Details "ab" and "cde" need 3 + 4 = 7 bytes.
  for (const std::string &d : details)
    if ((used += ULONG(d.size()) + 1) > cbBuffer) return NO_ERROR;
  used = 0;
  for (std::size_t i = 0; i < details.size(); ++i) {
    // The entries point into the caller's buffer and last only as long as it does; with "ab" and
    // "cde" they are buffer and buffer + 3.
    table[i] = buffer + used;
    std::memcpy(buffer + used, details[i].c_str(), details[i].size() + 1);
    used += ULONG(details[i].size()) + 1;
  }
  *count = ULONG(details.size());
  return NO_ERROR;
}

APIRET DosClose(HFILE hFile) { return drives::RemoveOpenDrive(hFile) ? NO_ERROR : ERROR_INVALID_HANDLE; }
