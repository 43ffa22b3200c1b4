/*
 * Finds diskette drives through sysfs and sorts a path into a drive kind by its file type, device
 * number and USB attributes. The listing and the classification share one UFI test and one
 * drive-type query. Failures are not reported: a lookup that fails leaves a drive out or yields a
 * more general answer.
 */
#include "doscalls/drives/drive_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "doscalls/drives/sys.h"
#include "os2.h"

namespace drives {
namespace {

constexpr unsigned kFloppyMajor = 2;

// Attribute text ends in a newline, so "1\n" must become "1" before it is compared.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// An unreadable attribute becomes empty text, which equals none of the values tested for.
std::string Attribute(const std::string &path) {
  std::string text;
  return sys::ReadTextFile(path, &text) ? Trimmed(text) : std::string();
}

// The USB interface of a SCSI disk lies three levels above its device folder
// (interface/hostN/targetN:0:0/N:0:0:0); a disk that is not on USB has no interface
// attributes there.
bool IsUfiDisk(const std::string &blockDir) {
  // An entry without a device link, such as a partition, fails here and is not taken for a drive.
  char resolved[PATH_MAX];
  if (!realpath((blockDir + "/device").c_str(), resolved)) return false;
  std::string usbInterface = std::string(resolved) + "/../../..";
  return Attribute(blockDir + "/removable") == "1" && Attribute(usbInterface + "/bInterfaceClass") == "08" &&
         Attribute(usbInterface + "/bInterfaceSubClass") == "04";
}

// What FDGETDRVTYP names the drive ("H1440", "h1200", ...) said in words. The open is the
// driver's control-only one, which touches no medium.
std::string FloppyDescription(const std::string &path) {
  char type[16] = {};
  int fd = sys::Open(path.c_str(), O_ACCMODE | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) {
    // With the first byte cleared, a failed query falls through to plain "internal", as a failed
    // open does.
    if (sys::Ioctl(fd, FDGETDRVTYP, type) != 0) type[0] = 0;
    sys::Close(fd);
  }
  switch (type[0]) {
    case 'D':
    case 'H':
    case 'E':
      return "internal 3.5-inch";
    case 'd':
    case 'h':
      return "internal 5.25-inch";
    default:
      return "internal";
  }
}

}  // namespace

std::vector<FoundDrive> FindFloppyDrives() {
  std::vector<FoundDrive> found;
  const std::string blocks = std::string(sys::SysfsRoot()) + "/block";
  struct stat st;
  for (const char *name : {"fd0", "fd1"}) {
    // Asks sysfs rather than /dev, so a node with no drive behind it is not listed.
    if (sys::Stat((blocks + "/" + name).c_str(), &st) != 0) continue;
    std::string path = std::string("/dev/") + name;
    found.push_back({path, DRIVEKIND_FLOPPY, FloppyDescription(path)});
  }
  std::vector<std::string> usb;
  if (DIR *d = opendir(blocks.c_str())) {
    while (dirent *entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name.rfind("sd", 0) == 0 && IsUfiDisk(blocks + "/" + name)) usb.push_back(name);
    }
    closedir(d);
  }
  // sdb before sdaa, as the kernel hands the names out.
  std::sort(usb.begin(), usb.end(), [](const std::string &a, const std::string &b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const std::string &name : usb) found.push_back({"/dev/" + name, DRIVEKIND_USBFLOPPY, "USB floppy"});
  return found;
}

ULONG KindOfPath(const std::string &path, std::string *description) {
  struct stat st;
  description->clear();
  if (path.empty()) return DRIVEKIND_EMPTY;
  // Every failed stat counts as an image file, not just a missing path; the short circuit keeps st
  // from being read unfilled.
  if (sys::Stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    *description = "image file";
    return DRIVEKIND_IMAGE;
  }
  if (S_ISBLK(st.st_mode) && major(st.st_rdev) == kFloppyMajor) {
    *description = FloppyDescription(path);
    return DRIVEKIND_FLOPPY;
  }
  if (S_ISBLK(st.st_mode)) {
    // Looks the device up by number, for example 8:32, so a symbolic link or an unusual node name
    // is still recognised.
    const std::string dir = std::string(sys::SysfsRoot()) + "/dev/block/" +
                            std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    if (IsUfiDisk(dir)) {
      *description = "USB floppy";
      return DRIVEKIND_USBFLOPPY;
    }
  }
  *description = "device";
  // Folders, character devices and block devices that fail the UFI test all end here.
  return DRIVEKIND_DEVICE;
}

}  // namespace drives
