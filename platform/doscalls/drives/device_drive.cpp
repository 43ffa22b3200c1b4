/*
 * Carries sector extents between a caller's buffer and the device for the drives derived from this
 * class. An extent is held against geometry_, then the derived CheckMedium says whether the medium
 * is still the expected one, and only then is data moved, through one aligned buffer that reads
 * and writes share. After a failed call CheckMedium is asked again, and its error takes precedence
 * over errno. geometry_ must be set before a transfer; BlockForShape reads without it.
 */
#include "doscalls/drives/device_drive.h"

#include <fcntl.h>
#include <linux/fs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {

// The drive owns fd_: OpenBlockDrive's early returns rely on this to close it.
DeviceDrive::~DeviceDrive() {
  sys::Close(fd_);
  std::free(aligned_);
}

// The buffer only grows, and growing discards its contents and invalidates earlier pointers. With
// an alignment of 4096, a request for 4608 bytes allocates 8192.
std::uint8_t *DeviceDrive::Aligned(std::size_t bytes) {
  if (alignedBytes_ < bytes) {
    std::free(aligned_);
    // Cleared before allocating, so that a failure leaves nothing to be freed twice.
    aligned_ = nullptr;
    alignedBytes_ = 0;
    void *p = nullptr;
    std::size_t rounded = (bytes + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
    if (posix_memalign(&p, kDirectAlignment, rounded) != 0) return nullptr;
    aligned_ = static_cast<std::uint8_t *>(p);
    alignedBytes_ = rounded;
  }
  return aligned_;
}

ssize_t DeviceDrive::ReadAt(void *buf, std::size_t bytes, std::uint64_t offset) {
  std::uint8_t *bounce = Aligned(bytes);
  if (!bounce) {
    // posix_memalign returns its error without setting errno, which callers read after -1.
    errno = ENOMEM;
    return -1;
  }
  ssize_t got = sys::PreadAll(fd_, bounce, bytes, off_t(offset));
  if (got > 0) std::memcpy(buf, bounce, std::size_t(got));
  return got;
}

APIRET DeviceDrive::Transfer(const Extent &e, void *buf, Op op) {
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  if (APIRET rc = CheckMedium(false)) return rc;
  ssize_t got = ReadAt(buf, e.Bytes(), ExtentOffset(geometry_, e));
  if (got < 0) {
    // Saved first, since the calls CheckMedium makes can overwrite errno.
    int error = errno;
    // A read that failed because the diskette went is reported as that.
    if (APIRET rc = CheckMedium(true)) return rc;
    return ErrorFromErrno(error, op);
  }
  // The device ends before the medium's geometry says: those sectors are not there.
  return std::uint32_t(got) == e.Bytes() ? NO_ERROR : ERROR_SECTOR_NOT_FOUND;
}

APIRET DeviceDrive::Read(const Extent &e, void *buf) { return Transfer(e, buf, Op::Read); }

APIRET DeviceDrive::Write(const Extent &e, const void *buf) {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  if (APIRET rc = CheckMedium(false)) return rc;
  std::uint8_t *bounce = Aligned(e.Bytes());
  if (!bounce) return ERROR_NOT_ENOUGH_MEMORY;
  std::memcpy(bounce, buf, e.Bytes());
  bool written = sys::PwriteAll(fd_, bounce, e.Bytes(), off_t(ExtentOffset(geometry_, e))) >= 0;
  // Without O_DIRECT, write errors of device I/O show only here.
  written = written && sys::Fdatasync(fd_) == 0;
  if (!written) {
    int error = errno;
    if (APIRET rc = CheckMedium(true)) return rc;
    return ErrorFromErrno(error, Op::Write);
  }
  return NO_ERROR;
}

APIRET DeviceDrive::DropCaches() {
  if (sys::Fdatasync(fd_) != 0) return ErrorFromErrno(errno, Op::Write);
  // BLKFLSBUF writes back and drops the device's page cache; it needs CAP_SYS_ADMIN. An
  // O_DIRECT read does not use that cache, so only a failure of the write-back counts then.
  if (sys::Ioctl(fd_, BLKFLSBUF, nullptr) != 0) {
    if (!(direct_ && (errno == EACCES || errno == EPERM))) return ErrorFromErrno(errno, Op::Write);
    // The Fdatasync above left the pages clean, so this advice can drop them; its result does not
    // matter to direct reads.
    sys::Fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  }
  return NO_ERROR;
}

// Leaves the data in buf without comparing it.
APIRET DeviceDrive::ReadBack(const Extent &e, void *buf) {
  if (APIRET rc = DropCaches()) return rc;
  return Transfer(e, buf, Op::Verify);
}

// The boot sector's block wins only if it fits the shape: on 80 cylinders of 18 sectors, one
// claiming 9 sectors is passed over, while one with fewer cylinders is kept.
APIRET DeviceDrive::BlockForShape(const Geometry &shape, BIOSPARAMETERBLOCK *block) {
  std::uint8_t boot[512];
  ssize_t got = ReadAt(boot, sizeof boot, 0);
  if (got < 0) return ErrorFromErrno(errno, Op::Query);
  BIOSPARAMETERBLOCK fromBoot;
  if (BlockFromBootSector(boot, std::size_t(got), &fromBoot)) {
    Geometry g = GeometryOfBlock(fromBoot);
    if (g.bytesPerSector == shape.bytesPerSector && g.sectorsPerTrack == shape.sectorsPerTrack &&
        g.heads == shape.heads && g.cylinders <= shape.cylinders) {
      *block = fromBoot;
      return NO_ERROR;
    }
  }
  *block = BlockFromGeometry(shape);
  return NO_ERROR;
}

}  // namespace drives
