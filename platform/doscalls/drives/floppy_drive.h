// A drive of the Linux floppy driver (/dev/fdN, block major 2).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "doscalls/drives/drive.h"

namespace drives {

APIRET OpenFloppyDrive(const std::string &path, dev_t rdev, bool write, std::unique_ptr<Drive> *out);

}  // namespace drives
