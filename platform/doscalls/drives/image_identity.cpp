/*
 * Takes a file's device, inode, size and modification time from a single statx call and compares
 * two such looks. Both ways in, by path and by open descriptor, end in Look, so their results can
 * be held against each other. CompareImages works on two looks already taken, while
 * MediumIdOfOpenFile takes its own and folds it into one id.
 */
#include "doscalls/drives/image_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "doscalls/drives/drive.h"
#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

APIRET Look(int dirfd, const char *path, int flags, bool times, ImageIdentity *now) {
  const unsigned mask = STATX_INO | STATX_SIZE | (times ? STATX_MTIME : 0);
  struct statx st;
  if (sys::Statx(dirfd, path, flags, mask, &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ERROR_NOT_READY : ErrorFromErrno(errno, Op::Open);
  // The device is always filled in; the rest only where the file system has it, and a
  // file that cannot be told from another is never taken for the diskette.
  if ((st.stx_mask & mask) != mask) return ERROR_WRONG_DISK;
  now->device = makedev(st.stx_dev_major, st.stx_dev_minor);
  now->inode = st.stx_ino;
  now->bytes = st.stx_size;
  now->modifiedSeconds = times ? st.stx_mtime.tv_sec : 0;
  now->modifiedNanoseconds = times ? st.stx_mtime.tv_nsec : 0;
  return NO_ERROR;
}

}  // namespace

APIRET LookAtPath(const std::string &path, bool times, ImageIdentity *now) {
  return Look(AT_FDCWD, path.c_str(), 0, times, now);
}

APIRET LookAtOpenFile(int fd, ImageIdentity *now) { return Look(fd, "", AT_EMPTY_PATH, true, now); }

APIRET CompareImages(const ImageIdentity &known, const ImageIdentity &now, bool sameChange) {
  if (now.device != known.device || now.inode != known.inode || now.bytes != known.bytes)
    return ERROR_WRONG_DISK;
  // Both looks must have been taken with their times: one taken without holds 0 and would differ
  // from a real time, so an unchanged file would count as another diskette.
  if (sameChange &&
      (now.modifiedSeconds != known.modifiedSeconds || now.modifiedNanoseconds != known.modifiedNanoseconds))
    return ERROR_WRONG_DISK;
  return NO_ERROR;
}

APIRET MediumIdOfOpenFile(int fd, MediumId *id) {
  ImageIdentity now;
  if (APIRET rc = LookAtOpenFile(fd, &now)) return rc;
  std::uint64_t device = now.device, inode = now.inode;
  // Seconds and nanoseconds become one count of nanoseconds: 2 s and 5 ns give 2000000005.
  std::int64_t modified = now.modifiedSeconds * 1000000000LL + now.modifiedNanoseconds;
  *id = MakeMediumId(device, inode, now.bytes, modified);
  return NO_ERROR;
}

}  // namespace drives
