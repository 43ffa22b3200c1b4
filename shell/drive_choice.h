// The drives chosen in the program: what A: and B: stand for at the start (the command
// line, else ZARVIX_DRIVE_A / ZARVIX_DRIVE_B, else the profile, else the default), each
// change the user makes while it runs, what the panel says of it, and what the profile
// keeps at the close.
#pragma once

#include "os2.h"

#include "shell/command_line.h"

// At the start, before the main window: the drives in order of precedence. A remembered
// image that has gone since is a drive without a diskette, as any missing image is.
VOID RestoreDrives(const COMMANDLINE *line);
// At the close: both drives' paths into the profile (a drive that is not mapped at all,
// its variable set empty, keeps what the profile had).
VOID SaveDrives(VOID);

// Puts path (NULL or "": no diskette) into the drive from the next job on. A path the
// drive table refuses (a folder, a file that holds no diskette image, a fixed or mounted
// disk) shows its box at once and the drive keeps what it had: FALSE. After a change
// the panel's status line names the drive's new content until the next job reports.
BOOL ChooseDrive(CHAR letter, PCSZ path);

// Makes an empty file at path, an unformatted diskette, and puts it into the drive. A file
// there already is replaced only when it is a diskette image and the user says so; any
// other file is never touched. FALSE when nothing was made (refused, declined, failed).
BOOL NewImageFile(CHAR letter, PCSZ path);

// The status line after a change: "A: dos622-1.img" (an image by its name), "B: /dev/fd0"
// (a device by its path, even one that is not plugged in), "B: empty".
VOID DriveContentText(CHAR letter, PCHAR text, ULONG size);
