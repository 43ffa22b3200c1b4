#include "doscalls/drives/errno_map.h"

#include <cerrno>

#include "os2/errors.h"

namespace drives {

APIRET ErrorFromErrno(int err, Op op) {
  switch (err) {
    case 0:
      return NO_ERROR;
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return ERROR_NOT_READY;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EPERM:
      // A read-only block device refuses writes with EPERM.
      return op == Op::Write || op == Op::Format ? ERROR_WRITE_PROTECT : ERROR_ACCESS_DENIED;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EBUSY:
    case EWOULDBLOCK:
      // At the open, another opener holds the drive; while formatting, the floppy driver
      // refuses because some other process has the drive open (without locking it). A
      // write that the device will not take now has not reached the medium: a write fault,
      // not a drive that someone else holds.
      if (op == Op::Format) return ERROR_DRIVE_LOCKED;
      return op == Op::Write ? ERROR_WRITE_FAULT : ERROR_SHARING_VIOLATION;
    case EMEDIUMTYPE:
      return ERROR_NOT_DOS_DISK;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      // The floppy driver's answer to a track beyond the medium or the drive.
      return op == Op::Format ? ERROR_SEEK : ERROR_GEN_FAILURE;
    case EIO:
    case EILSEQ:
      switch (op) {
        case Op::Open:
        case Op::Query:
        case Op::Read:
          return ERROR_READ_FAULT;
        case Op::Verify:
          return ERROR_CRC;
        case Op::Write:
        case Op::Format:
          return ERROR_WRITE_FAULT;
      }
      return ERROR_GEN_FAILURE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace drives
