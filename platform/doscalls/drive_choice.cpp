// The stand-in's own calls for choosing what drives A: and B: stand for while the program
// runs, and for listing the machine's floppy drives (see os2/doscalls.h).
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "doscalls/drives/drive_list.h"
#include "doscalls/drives/drive_table.h"
#include "doscalls/drives/handles.h"
#include "os2.h"

namespace {

char DriveLetter(PCSZ name) {
  if (!name || !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != ':' || name[2]) return 0;
  char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
  return letter == 'A' || letter == 'B' ? letter : 0;
}

template <std::size_t N>
void CopyText(CHAR (&to)[N], const std::string &from) {
  std::size_t n = from.size() < N - 1 ? from.size() : N - 1;
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

void Fill(PDRIVEINFO info, const std::string &path, ULONG kind, const std::string &description) {
  std::memset(info, 0, sizeof *info);
  CopyText(info->szPath, path);
  info->ulKind = kind;
  CopyText(info->szDescription, description);
}

// Opens the path as DosOpen would, to hear its refusal now rather than at the next job.
// Only the refusals count: a drive without a diskette, or one that a job holds, may be
// chosen all the same.
APIRET CheckPath(const std::string &path) {
  std::unique_ptr<drives::Drive> drive;
  APIRET rc = drives::OpenDrivePath(path, false, &drive);
  return drives::IsRefusal(rc) ? rc : NO_ERROR;
}

// A relative path is taken from the current folder now, so that it names the same file
// whatever happens later (and in the profile, at the next start).
std::string Absolute(const std::string &path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

}  // namespace

APIRET DosQueryDrivePath(PCSZ pszDrive, PDRIVEINFO pInfo) {
  char letter = DriveLetter(pszDrive);
  if (!letter) return ERROR_INVALID_DRIVE;
  if (!pInfo) return ERROR_INVALID_PARAMETER;
  if (drives::DriveChosenEmpty(letter)) {
    Fill(pInfo, "", DRIVEKIND_EMPTY, "no diskette");
    return NO_ERROR;
  }
  std::string path = drives::DrivePath(letter);
  if (path.empty()) return ERROR_INVALID_DRIVE;
  if (path.size() >= CCHMAXDRIVEPATH) return ERROR_FILENAME_EXCED_RANGE;
  std::string description;
  ULONG kind = drives::KindOfPath(path, &description);
  Fill(pInfo, path, kind, description);
  return NO_ERROR;
}

APIRET DosSetDrivePath(PCSZ pszDrive, PCSZ pszPath, ULONG flOptions) {
  char letter = DriveLetter(pszDrive);
  if (!letter) return ERROR_INVALID_DRIVE;
  if (flOptions & ~ULONG(DSP_CHECK | DSP_CHECKONLY)) return ERROR_INVALID_PARAMETER;
  std::string path = Absolute(pszPath ? pszPath : "");
  if (path.size() >= CCHMAXDRIVEPATH) return ERROR_FILENAME_EXCED_RANGE;
  if ((flOptions & (DSP_CHECK | DSP_CHECKONLY)) && !path.empty()) {
    if (APIRET rc = CheckPath(path)) return rc;
  }
  if (!(flOptions & DSP_CHECKONLY)) drives::ChooseDrivePath(letter, path);
  return NO_ERROR;
}

APIRET DosEnumFloppyDrives(PDRIVEINFO aInfo, ULONG cMax, PULONG pcFound) {
  if (!pcFound || (cMax && !aInfo)) return ERROR_INVALID_PARAMETER;
  std::vector<drives::FoundDrive> found = drives::FindFloppyDrives();
  for (ULONG i = 0; i < cMax && i < found.size(); ++i)
    Fill(&aInfo[i], found[i].path, found[i].kind, found[i].description);
  *pcFound = ULONG(found.size());
  return NO_ERROR;
}
