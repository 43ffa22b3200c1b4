#include "doscalls/drives/device_drive.h"

#include <fcntl.h>
#include <linux/fs.h>

#include <cerrno>

#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {

DeviceDrive::~DeviceDrive() { sys::Close(fd_); }

APIRET DeviceDrive::Transfer(const Extent &e, void *buf, Op op) {
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  ssize_t got = sys::PreadAll(fd_, buf, e.Bytes(), off_t(ExtentOffset(geometry_, e)));
  if (got < 0) return ErrorFromErrno(errno, op);
  // The device ends before the medium's geometry says: those sectors are not there.
  return std::uint32_t(got) == e.Bytes() ? NO_ERROR : ERROR_SECTOR_NOT_FOUND;
}

APIRET DeviceDrive::Write(const Extent &e, const void *buf) {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  if (sys::PwriteAll(fd_, buf, e.Bytes(), off_t(ExtentOffset(geometry_, e))) < 0)
    return ErrorFromErrno(errno, Op::Write);
  // Write errors of buffered device I/O show only here.
  if (sys::Fdatasync(fd_) != 0) return ErrorFromErrno(errno, Op::Write);
  return NO_ERROR;
}

void DeviceDrive::DropCaches() {
  // BLKFLSBUF needs CAP_SYS_ADMIN; dropping the clean pages works for anyone.
  sys::Ioctl(fd_, BLKFLSBUF, nullptr);
  sys::Fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

APIRET DeviceDrive::ReadBack(const Extent &e, void *buf) {
  if (sys::Fdatasync(fd_) != 0) return ErrorFromErrno(errno, Op::Write);
  DropCaches();
  return Transfer(e, buf, Op::Verify);
}

APIRET DeviceDrive::BlockForShape(const Geometry &shape, BIOSPARAMETERBLOCK *block) {
  std::uint8_t boot[512];
  ssize_t got = sys::PreadAll(fd_, boot, sizeof boot, 0);
  if (got < 0) return ErrorFromErrno(errno, Op::Query);
  BIOSPARAMETERBLOCK fromBoot;
  if (BlockFromBootSector(boot, std::size_t(got), &fromBoot)) {
    Geometry g = GeometryOfBlock(fromBoot);
    if (g.bytesPerSector == shape.bytesPerSector && g.sectorsPerTrack == shape.sectorsPerTrack &&
        g.heads == shape.heads) {
      *block = fromBoot;
      return NO_ERROR;
    }
  }
  *block = BlockFromGeometry(shape);
  return NO_ERROR;
}

}  // namespace drives
