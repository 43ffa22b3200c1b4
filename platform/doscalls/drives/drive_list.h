// The machine's floppy drives, and what kind of drive a path names: the PC floppy
// controller's drives (/dev/fd0, /dev/fd1) and USB floppy drives, found in sysfs.
#pragma once

#include <string>
#include <vector>

#include "os2/base.h"

namespace drives {

struct FoundDrive {
  std::string path;         // "/dev/fd0", "/dev/sdc"
  ULONG kind;               // DRIVEKIND_FLOPPY or DRIVEKIND_USBFLOPPY
  std::string description;  // "internal 3.5-inch", "USB floppy"
};

// /dev/fd0 and /dev/fd1 where the kernel has them, then each removable block device whose
// USB interface is mass storage of the UFI kind (class 8, subclass 4), in name order.
std::vector<FoundDrive> FindFloppyDrives();

// The DRIVEKIND_* of `path` (a missing path is an image file yet to come) and its
// description. Looks at the file's type, sysfs and, for a floppy drive, its drive type.
ULONG KindOfPath(const std::string &path, std::string *description);

}  // namespace drives
