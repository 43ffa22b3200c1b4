// The drive table: which path stands for drive A: and drive B:, and opening that path as
// the right kind of drive.
#pragma once

#include <memory>
#include <string>

#include "doscalls/drives/drive.h"

namespace drives {

// The path of drive `letter` ('A' or 'B'): the path chosen while the program runs
// (ChooseDrivePath), else ZARVIX_DRIVE_A / ZARVIX_DRIVE_B, else /dev/fd0 or /dev/fd1 where
// it exists, else A.img or B.img in ${XDG_DATA_HOME:-~/.local/share}/zarvix/ (the folder is
// created). Empty when the drive is not mapped (the variable is set empty) or holds no
// diskette by choice (DriveChosenEmpty).
std::string DrivePath(char letter);

// The drive's path from now on, for the next open; "" is a drive without a diskette.
void ChooseDrivePath(char letter, const std::string &path);
bool DriveChosenEmpty(char letter);
// Forgets every choice (tests).
void ForgetDriveChoices();

// Opens `path` as the drive of its kind: an image file (or nothing: an empty drive), a Linux
// floppy device, or a removable block device of diskette size. Everything else is refused
// with its own error number before anything of it is opened for writing.
APIRET OpenDrivePath(const std::string &path, bool write, std::unique_ptr<Drive> *out);

// True for the drives' own refusals of a path (ERROR_DRIVE_IS_FOLDER and the rest).
bool IsRefusal(APIRET rc);

// The path of the drive's last refused open, and its error number (0: none since the start).
// The message texts of the refusals point at the drive variables; this says which path.
std::string LastRefusedPath(char letter, APIRET *error);
void NoteRefusal(char letter, const std::string &path, APIRET error);

}  // namespace drives
