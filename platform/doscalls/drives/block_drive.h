// A removable block device of diskette size (a USB diskette drive), already checked by
// CheckDisketteDevice.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "doscalls/drives/drive.h"

namespace drives {

APIRET OpenBlockDrive(const std::string &path, dev_t rdev, bool write, std::unique_ptr<Drive> *out);

}  // namespace drives
