// A regular file acting as the diskette in a drive.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "doscalls/drives/drive.h"

namespace drives {

// Opens the image at `path` (a regular file, as `looked` found it a moment before, or
// nothing by now) and locks it against other openers. `write`: the opener wants to write. A
// missing file is an empty drive (ERROR_NOT_READY), a file that is no diskette image is
// refused (ERROR_IMAGE_TOO_LARGE, ERROR_IMAGE_UNKNOWN).
APIRET OpenImageDrive(const std::string &path, const struct stat &looked, bool write,
                      std::unique_ptr<Drive> *out);

}  // namespace drives
