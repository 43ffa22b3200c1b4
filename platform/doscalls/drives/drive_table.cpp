#include "doscalls/drives/drive_table.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "doscalls/drives/block_checks.h"
#include "doscalls/drives/block_drive.h"
#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/floppy_drive.h"
#include "doscalls/drives/image_drive.h"
#include "doscalls/drives/reasons.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

constexpr unsigned kFloppyMajor = 2;

std::string DataFolder() {
  const char *xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zarvix";
  const char *home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd *pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : "/";
  }
  return std::string(home) + "/.local/share/zarvix";
}

// mkdir -p, best effort: a folder that cannot be made shows as an empty drive later.
void MakeFolders(const std::string &path) {
  for (std::size_t at = 1; at <= path.size(); ++at)
    if (at == path.size() || path[at] == '/') sys::Mkdir(path.substr(0, at).c_str(), 0755);
}

std::mutex refusalsMutex;
struct Refusal {
  std::string path;
  APIRET error = NO_ERROR;
} refusals[2];

// The paths chosen while the program runs, which come before every other source.
std::mutex choicesMutex;
struct Choice {
  bool chosen = false;
  std::string path;  // "" for no diskette
} choices[2];

}  // namespace

std::string DrivePath(char letter) {
  {
    std::lock_guard lock(choicesMutex);
    if (choices[letter - 'A'].chosen) return choices[letter - 'A'].path;
  }
  const char name[] = {'Z', 'A', 'R', 'V', 'I', 'X', '_', 'D', 'R', 'I', 'V', 'E', '_', letter, 0};
  if (const char *set = std::getenv(name)) return set;
  std::string device = std::string("/dev/fd") + char('0' + (letter - 'A'));
  struct stat st;
  if (sys::Stat(device.c_str(), &st) == 0) return device;
  std::string folder = DataFolder();
  MakeFolders(folder);
  return folder + "/" + letter + ".img";
}

namespace {

// /dev/fd0 .. /dev/fd7, the nodes of the floppy driver.
bool FloppyNode(const std::string &path) {
  return path.size() == 8 && path.rfind("/dev/fd", 0) == 0 && path[7] >= '0' && path[7] <= '7';
}

// What Linux's refusal of a device means for the user: whose group may use it, where it is
// mounted.
APIRET ExplainDeviceRefusal(const std::string &path, const struct stat &st, APIRET rc) {
  if (rc == ERROR_ACCESS_DENIED) {
    std::string group = GroupName(st.st_gid);
    SetReasonDetails({path, group});
    return group == "disk" ? ERROR_DEVICE_GROUP_DISK : ERROR_DEVICE_GROUP;
  }
  if (rc == ERROR_DRIVE_MOUNTED) {
    std::string point = MountPointOf(st.st_rdev);
    if (!point.empty()) {
      SetReasonDetails({path, point});
      return ERROR_DRIVE_MOUNTED_AT;
    }
  }
  return rc;
}

APIRET OpenDevice(const std::string &path, const struct stat &st, bool write, std::unique_ptr<Drive> *out) {
  if (major(st.st_rdev) == kFloppyMajor) {
    // A floppy drive is removable and of diskette size, but may be mounted all the same.
    if (DeviceInUse(st.st_rdev)) return ERROR_DRIVE_MOUNTED;
    return OpenFloppyDrive(path, st.st_rdev, write, out);
  }
  if (APIRET rc = CheckDisketteDevice(st.st_rdev)) return rc;
  return OpenBlockDrive(path, st.st_rdev, write, out);
}

}  // namespace

APIRET OpenDrivePath(const std::string &path, bool write, std::unique_ptr<Drive> *out) {
  struct stat st;
  if (sys::Stat(path.c_str(), &st) != 0) {
    int error = errno;
    // The machine has the controller, but its driver never made the node.
    if (error == ENOENT && FloppyNode(path) && FloppyControllerPresent()) {
      SetReasonDetails({path});
      return ERROR_FLOPPY_MODULE;
    }
    // No file: the drive is empty. Anything else that hides the path is reported as is.
    return ErrorFromErrno(error, Op::Open);
  }
  if (S_ISREG(st.st_mode)) return OpenImageDrive(path, st, write, out);
  if (S_ISDIR(st.st_mode)) return ERROR_DRIVE_IS_FOLDER;
  if (!S_ISBLK(st.st_mode)) return ERROR_DRIVE_NOT_DISKETTE;
  return ExplainDeviceRefusal(path, st, OpenDevice(path, st, write, out));
}

void ChooseDrivePath(char letter, const std::string &path) {
  std::lock_guard lock(choicesMutex);
  choices[letter - 'A'] = Choice{true, path};
}

bool DriveChosenEmpty(char letter) {
  std::lock_guard lock(choicesMutex);
  return choices[letter - 'A'].chosen && choices[letter - 'A'].path.empty();
}

void ForgetDriveChoices() {
  std::lock_guard lock(choicesMutex);
  for (Choice &choice : choices) choice = Choice{};
}

bool IsRefusal(APIRET rc) { return rc >= ERROR_DRIVE_IS_FOLDER && rc <= ERROR_FORMAT_CAPACITIES; }

void NoteRefusal(char letter, const std::string &path, APIRET error) {
  std::lock_guard lock(refusalsMutex);
  refusals[letter - 'A'] = Refusal{path, error};
}

std::string LastRefusedPath(char letter, APIRET *error) {
  std::lock_guard lock(refusalsMutex);
  *error = refusals[letter - 'A'].error;
  return refusals[letter - 'A'].path;
}

}  // namespace drives
