// Which file a drive's path names, how long it is and when its data last changed: what tells an
// image drive that its diskette is still the one in the drive. A file swapped in at the
// path, removed, cut short or grown, or written by another program, is another diskette.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "os2/base.h"

namespace drives {

struct MediumId;  // drive.h

struct ImageIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t bytes = 0;
  std::int64_t modifiedSeconds = 0;  // when its data last changed (mtime)
  std::uint32_t modifiedNanoseconds = 0;
};

// Looks at the file the path names now, following links as an open does, with its
// modification time when `times` (the time left 0 otherwise: asking for it makes the
// kernel stamp the file's next write finely, which costs that write an inode update).
// ERROR_NOT_READY when nothing is there (the diskette has left the drive), another error
// when the path cannot be looked at, and ERROR_WRONG_DISK when the file system gives no
// inode number.
APIRET LookAtPath(const std::string &path, bool times, ImageIdentity *now);

// The same of an open file, with its time.
APIRET LookAtOpenFile(int fd, ImageIdentity *now);

// How `now` differs from `known`: NO_ERROR when it is the same file of the same size and,
// with `sameChange`, not written since; ERROR_WRONG_DISK otherwise.
APIRET CompareImages(const ImageIdentity &known, const ImageIdentity &now, bool sameChange);

// The open file and its last change as a medium's identity: replaced, cut or written by
// anyone, it is another diskette.
APIRET MediumIdOfOpenFile(int fd, MediumId *id);

}  // namespace drives
