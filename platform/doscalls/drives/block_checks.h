// The checks that keep every block device but a diskette drive out of reach: a device is
// used only when it is removable, not a partition, of diskette size and not in use by the
// system (mounted, swapped on, or held by another device).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os2/base.h"

namespace drives {

// Sizes a USB diskette drive reports for the media it reads (0: no medium or unformatted).
bool DisketteCapacity(std::uint64_t bytes);

// 0, or ERROR_DRIVE_FIXED_DISK, ERROR_DRIVE_TOO_LARGE or ERROR_DRIVE_MOUNTED for the block
// device `rdev`. Looks only at sysfs and procfs: nothing of the device is opened.
APIRET CheckDisketteDevice(dev_t rdev);

// "major:minor" of the device and of each of its partitions, as sysfs lists them.
std::vector<std::string> DeviceAndPartitionNumbers(dev_t rdev);

// True when the device or one of its partitions is mounted or used as swap.
bool DeviceInUse(dev_t rdev);

// True when the file `dev`:`ino` is the backing file of a loop device.
bool FileBacksLoopDevice(dev_t dev, ino_t ino);

// True when the file `dev`:`ino` is an active swap file.
bool FileUsedAsSwap(dev_t dev, ino_t ino);

}  // namespace drives
