// The drive table: which path stands for drive A: and drive B:, and opening that path as
// the right kind of drive.
#pragma once

#include <memory>
#include <string>

#include "doscalls/drives/drive.h"

namespace drives {

// The path of drive `letter` ('A' or 'B'): ZARVIX_DRIVE_A / ZARVIX_DRIVE_B, else /dev/fd0 or
// /dev/fd1 where it exists, else A.img or B.img in ${XDG_DATA_HOME:-~/.local/share}/zarvix/
// (the folder is created). Empty when the drive is not mapped (the variable is set empty).
std::string DrivePath(char letter);

// Opens `path` as the drive of its kind: an image file (or nothing: an empty drive), a Linux
// floppy device, or a removable block device of diskette size. Everything else is refused
// with its own error number before anything of it is opened for writing.
APIRET OpenDrivePath(const std::string &path, bool write, std::unique_ptr<Drive> *out);

// The path of the drive's last refused open, and its error number (0: none since the start).
// The message texts of the refusals point at the drive variables; this says which path.
std::string LastRefusedPath(char letter, APIRET *error);
void NoteRefusal(char letter, const std::string &path, APIRET error);

}  // namespace drives
