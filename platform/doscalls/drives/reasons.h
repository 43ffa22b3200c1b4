// Why Linux refused a drive, in words a user can act on: the insertion strings of the
// message of such a refusal (the device's group, where it is mounted, the capacities a
// drive can format), and the looks at the system that find them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "os2/base.h"

namespace drives {

// Set where a drive call finds the reason of the error it is about to return, on the
// calling thread; DosOpen and DosDevIOCtl take them and keep them for the drive's letter.
void SetReasonDetails(std::vector<std::string> details);
std::vector<std::string> TakeReasonDetails();
// Keeps the details of `error` for drive `letter` (none: forgets what it had).
void NoteReason(char letter, APIRET error, std::vector<std::string> details);
// The details kept for drive `letter` if its last noted error is `error`.
bool ReasonOf(char letter, APIRET error, std::vector<std::string> *details);

// The name of group `gid`, or its number where it has no name.
std::string GroupName(gid_t gid);
// Whether the firmware lists a PC floppy controller (PNP0700) that no driver has taken.
bool FloppyControllerPresent();
// Where the device `rdev` (or one of its partitions) is mounted; empty when it is not.
std::string MountPointOf(dev_t rdev);

}  // namespace drives
