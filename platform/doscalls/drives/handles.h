// The open drives of this process, by file handle.
#pragma once

#include <memory>
#include <mutex>

#include "doscalls/drives/drive.h"
#include "os2/base.h"

namespace drives {

// The drive's letter stays claimed until the last user of the record lets it go, so that a
// request still running on another thread keeps the drive its own.
struct OpenDrive {
  ~OpenDrive();

  char letter = 0;
  bool writeAccess = false;
  std::mutex mutex;  // one request at a time on a handle
  bool locked = false;
  std::unique_ptr<Drive> drive;
};

// Claims drive `letter` for an open in progress; false when this process has it open.
bool ClaimLetter(char letter);
void ReleaseLetter(char letter);

// Registers an open drive whose letter was claimed; returns its handle.
HFILE AddOpenDrive(std::shared_ptr<OpenDrive> open);
std::shared_ptr<OpenDrive> FindOpenDrive(HFILE handle);
// Forgets the handle; the drive closes and its letter is free when its last user is done.
std::shared_ptr<OpenDrive> RemoveOpenDrive(HFILE handle);

}  // namespace drives
