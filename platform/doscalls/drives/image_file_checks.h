// What an image drive looks at before it takes a file for a diskette.
#pragma once

#include <cstdint>
#include <string>

#include "os2/doscalls.h"

namespace drives {

// Files of proc, sysfs, nsfs, cgroup, debugfs and the like are the kernel's interface, never
// a diskette. The path is looked at before any open (opening some of them is already an
// act on the system), the open file again after it.
bool KernelInterfacePath(const std::string &path);
bool KernelInterfaceFile(int fd);

// Whether the first bytes of the file are nothing but the format filler.
bool OnlyFiller(int fd, std::uint64_t bytes);

// Whether the cylinders a boot sector names are within any diskette drive's reach.
bool DriveCanReach(const BIOSPARAMETERBLOCK &block);

}  // namespace drives
