// The Linux floppy driver: the geometry from FDGETPRM (the driver detects it at the open),
// corrected by the boot sector where that names another format the driver knows (its
// detection cannot tell a 21-sector diskette from an 18-sector one); whole-track reads and
// writes on the block device; formatting with FDSETPRM and FDFMTBEG / FDFMTTRK / FDFMTEND;
// the driver's track buffer flushed (FDFLUSH) before a verify reads back. The drive's
// generation counter, which goes up with every diskette change the driver sees, is checked
// before each transfer.
#include "doscalls/drives/floppy_drive.h"

#include <fcntl.h>
#include <linux/fd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "doscalls/drives/device_drive.h"
#include "doscalls/drives/floppy_drive_formats.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

class FloppyDrive final : public DeviceDrive {
 public:
  FloppyDrive(int fd, const std::string &path, bool writable, bool writeProtected, bool direct)
      : DeviceDrive(fd, path, writeProtected, direct), writable_(writable) {}

  APIRET QueryMedium(BIOSPARAMETERBLOCK *block) override;
  APIRET Write(const Extent &e, const void *buf) override;
  APIRET Format(const TrackShape &t) override;
  APIRET Recalibrate() override;
  // The driver counts the diskette changes it sees; an open looks at the change line.
  APIRET Identity(MediumId *id) override {
    floppy_drive_struct state{};
    if (APIRET rc = Cached(&state)) return rc;
    if (state.flags & FD_DISK_CHANGED) return ERROR_NOT_READY;
    *id = MakeMediumId(state.generation);
    return NO_ERROR;
  }
  // True when the drive has no diskette in it: its change line stays active.
  bool Empty() {
    floppy_drive_struct state{};
    return Poll(&state) != NO_ERROR || (state.flags & FD_DISK_CHANGED);
  }
  // Takes the diskette now in the drive as the one the transfers are for.
  APIRET Base();

 protected:
  APIRET CheckMedium(bool afterError) override;
  APIRET DropCaches() override;

 private:
  APIRET Poll(floppy_drive_struct *state);
  APIRET Cached(floppy_drive_struct *state);
  int ControlIoctl(unsigned long request, void *arg);
  char DriveKind();
  APIRET WriteProtection();
  APIRET TakeBootSectorFormat(const floppy_struct &detected, BIOSPARAMETERBLOCK *block);
  APIRET StartFormat(const TrackShape &t);
  void RefineFormat(const void *bootSector);

  bool writable_;  // fd_ is open for writing, so it may make the driver's 0x40 calls
  int generation_ = 0;
  bool formatSet_ = false;  // FDSETPRM done for a format started at track 0
  bool refined_ = false;    // the format's cylinders and heads taken from the written boot sector
  floppy_struct formatParams_{};
  std::vector<std::uint8_t> filler_;
};

// The drive's state as the drive says it now: FDPOLLDRVSTAT makes the driver ask the
// controller, which takes it several milliseconds.
APIRET FloppyDrive::Poll(floppy_drive_struct *state) {
  *state = {};
  if (sys::Ioctl(fd_, FDPOLLDRVSTAT, state) != 0) return ErrorFromErrno(errno, Op::Query);
  return NO_ERROR;
}

// The state as the driver last saw it, at no cost. The driver looks at the change line at
// the start of every request and fails the request when it is active, so a diskette
// changed since the last transfer shows here or fails the next one.
APIRET FloppyDrive::Cached(floppy_drive_struct *state) {
  *state = {};
  if (sys::Ioctl(fd_, FDGETDRVSTAT, state) != 0) return ErrorFromErrno(errno, Op::Query);
  return NO_ERROR;
}

// The calls that change the driver's state need a descriptor open for writing; on a
// write-protected diskette a descriptor for control only (access mode 3) serves.
int FloppyDrive::ControlIoctl(unsigned long request, void *arg) {
  if (writable_) return sys::Ioctl(fd_, request, arg);
  int control = sys::Open(path_.c_str(), O_ACCMODE | O_NONBLOCK | O_NOCTTY);
  if (control < 0) return -1;
  int r = sys::Ioctl(control, request, arg);
  int error = errno;
  sys::Close(control);
  errno = error;
  return r;
}

char FloppyDrive::DriveKind() {
  char type[16] = {};
  if (sys::Ioctl(fd_, FDGETDRVTYP, type) != 0) return 0;
  return type[0];
}

APIRET FloppyDrive::Base() {
  floppy_drive_struct state{};
  if (APIRET rc = Poll(&state)) return rc;
  if (state.flags & FD_DISK_CHANGED) {
    // A change the driver saw but has not taken in yet: FDFLUSH makes it look afresh.
    ControlIoctl(FDFLUSH, nullptr);
    if (APIRET rc = Poll(&state)) return rc;
    if (state.flags & FD_DISK_CHANGED) return ERROR_NOT_READY;
  }
  generation_ = state.generation;
  mediumError_ = NO_ERROR;
  return NO_ERROR;
}

APIRET FloppyDrive::CheckMedium(bool afterError) {
  if (mediumError_) return mediumError_;
  floppy_drive_struct state{};
  if (APIRET rc = afterError ? Poll(&state) : Cached(&state)) return rc;
  if (state.generation == generation_ && !(state.flags & FD_DISK_CHANGED)) return NO_ERROR;
  // Changed: another diskette if one can be read now, else none.
  ControlIoctl(FDFLUSH, nullptr);
  std::uint8_t probe[512];
  mediumError_ = ReadAt(probe, sizeof probe, 0) == ssize_t(sizeof probe) ? ERROR_WRONG_DISK : ERROR_NOT_READY;
  return mediumError_;
}

// The driver does not refuse writes to a protected diskette until the data reaches it, and
// then only with EIO: ask the drive first. Its flag is clear on an empty drive too.
APIRET FloppyDrive::WriteProtection() {
  if (APIRET rc = CheckMedium(false)) return rc;
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  floppy_drive_struct state{};
  if (APIRET rc = Cached(&state)) return rc;
  if (state.flags & FD_DISK_WRITABLE) return NO_ERROR;
  // Not writable as last seen: ask the drive itself.
  if (APIRET rc = CheckMedium(true)) return rc;
  if (APIRET rc = Poll(&state)) return rc;
  if (state.flags & FD_DISK_WRITABLE) return NO_ERROR;
  return state.flags & FD_DISK_CHANGED ? ERROR_NOT_READY : ERROR_WRITE_PROTECT;
}

// The boot sector names a format the driver knows but did not detect (DMF, 1.72M): set it
// and read the last sector of track 0 to see that the diskette has it; else go back to the
// detected one.
APIRET FloppyDrive::TakeBootSectorFormat(const floppy_struct &detected, BIOSPARAMETERBLOCK *block) {
  std::uint8_t boot[512];
  BIOSPARAMETERBLOCK fromBoot;
  if (ReadAt(boot, sizeof boot, 0) != ssize_t(sizeof boot) ||
      !BlockFromBootSector(boot, sizeof boot, &fromBoot))
    return ERROR_BAD_FORMAT;
  Geometry g = GeometryOfBlock(fromBoot);
  if (g.sectorsPerTrack == detected.sect && g.heads == detected.head && g.cylinders <= detected.track)
    return ERROR_BAD_FORMAT;  // nothing to correct
  const floppy_struct *known =
      FloppyFormatFor(DriveKind(), g.sectorsPerTrack, g.bytesPerSector, g.heads, g.cylinders);
  if (!known) return ERROR_BAD_FORMAT;
  floppy_struct params = *known;
  if (ControlIoctl(FDSETPRM, &params) != 0) return ERROR_BAD_FORMAT;
  std::uint8_t last[1024];
  if (ReadAt(last, g.bytesPerSector, std::uint64_t(g.sectorsPerTrack - 1) * g.bytesPerSector) !=
      ssize_t(g.bytesPerSector)) {
    floppy_struct back = detected;
    ControlIoctl(FDSETPRM, &back);
    return ERROR_BAD_FORMAT;
  }
  *block = fromBoot;
  return NO_ERROR;
}

APIRET FloppyDrive::QueryMedium(BIOSPARAMETERBLOCK *block) {
  geometry_ = Geometry{};  // nothing is written to a medium that did not answer
  formatSet_ = false;
  if (APIRET rc = Base()) return rc;
  floppy_struct params{};
  if (sys::Ioctl(fd_, FDGETPRM, &params) != 0) {
    // No geometry yet: a read makes the driver detect the medium.
    std::uint8_t probe[512];
    if (ReadAt(probe, sizeof probe, 0) != ssize_t(sizeof probe))
      return Empty() ? ERROR_NOT_READY : ERROR_READ_FAULT;
    if (sys::Ioctl(fd_, FDGETPRM, &params) != 0) return ERROR_READ_FAULT;
  }
  if (params.sect == 0 || params.head == 0 || params.track == 0) return ERROR_READ_FAULT;
  if (TakeBootSectorFormat(params, block) == NO_ERROR) {
    TakeGeometry(*block);
    return Base();
  }
  Geometry shape;
  shape.bytesPerSector = std::uint16_t(FD_SECTSIZE(&params));
  shape.sectorsPerTrack = std::uint16_t(params.sect);
  shape.heads = std::uint16_t(params.head);
  shape.cylinders = std::uint16_t(params.track);
  shape.totalSectors = std::uint32_t(params.track) * params.head * params.sect;
  if (APIRET rc = BlockForShape(shape, block)) return rc;
  TakeGeometry(*block);
  return NO_ERROR;
}

// The first write of a fresh format, its boot sector, tells how many cylinders and heads
// the diskette gets: a 40-cylinder diskette in a 5.25" HD drive must be double-stepped. The
// first track is the same either way, so the format can still be set to the right one.
void FloppyDrive::RefineFormat(const void *bootSector) {
  refined_ = true;
  BIOSPARAMETERBLOCK block;
  if (!BlockFromBootSector(static_cast<const std::uint8_t *>(bootSector), 512, &block)) return;
  Geometry g = GeometryOfBlock(block);
  const floppy_struct *exact =
      FloppyFormatFor(DriveKind(), g.sectorsPerTrack, g.bytesPerSector, g.heads, g.cylinders);
  if (!exact || !SameTrackFormat(*exact, formatParams_) ||
      (exact->track == formatParams_.track && exact->head == formatParams_.head))
    return;
  floppy_struct params = *exact;
  if (ControlIoctl(FDSETPRM, &params) != 0) return;
  formatParams_ = *exact;
  geometry_.heads = std::uint16_t(exact->head);
  geometry_.cylinders = std::uint16_t(exact->track);
  geometry_.totalSectors = exact->track * exact->head * exact->sect;
}

APIRET FloppyDrive::Write(const Extent &e, const void *buf) {
  if (APIRET rc = WriteProtection()) return rc;
  if (formatSet_ && !refined_ && e.cylinder == 0 && e.head == 0 && e.firstSector == 1 && e.sectorBytes >= 512)
    RefineFormat(buf);
  return DeviceDrive::Write(e, buf);
}

APIRET FloppyDrive::DropCaches() {
  // Writes pass through the driver's own track buffer; FDFLUSH empties it.
  if (ControlIoctl(FDFLUSH, nullptr) != 0) return ErrorFromErrno(errno, Op::Verify);
  return DeviceDrive::DropCaches();
}

// The driver has no call that only seeks, but a read does: with its track buffer emptied, a
// read of the first sector takes the heads to cylinder 0, and the next transfer brings them
// back. What that read returns does not matter (the first sector may be a bad one itself).
APIRET FloppyDrive::Recalibrate() {
  if (APIRET rc = CheckMedium(false)) return rc;
  ControlIoctl(FDFLUSH, nullptr);
  std::uint8_t first[512];
  ReadAt(first, sizeof first, 0);
  ControlIoctl(FDFLUSH, nullptr);
  return CheckMedium(true);
}

APIRET FloppyDrive::StartFormat(const TrackShape &t) {
  const floppy_struct *params = FloppyFormatFor(DriveKind(), t.sectors, t.sectorBytes, 0, 0);
  if (!params) return ERROR_FORMAT_LAYOUT;
  formatParams_ = *params;
  floppy_struct set = *params;
  if (sys::Ioctl(fd_, FDSETPRM, &set) != 0) return ErrorFromErrno(errno, Op::Format);
  formatSet_ = true;
  refined_ = false;
  geometry_ = Geometry{t.sectorBytes, t.sectors, std::uint16_t(params->head), std::uint16_t(params->track),
                       params->track * params->head * params->sect};
  return NO_ERROR;
}

APIRET FloppyDrive::Format(const TrackShape &t) {
  if (APIRET rc = WriteProtection()) return rc;
  if (t.cylinder == 0 && t.head == 0) {
    if (APIRET rc = StartFormat(t)) return rc;
  } else if (!formatSet_) {
    // A single track of a diskette formatted before: only in the shape it already has.
    if (!geometry_.Valid() || geometry_.sectorsPerTrack != t.sectors ||
        geometry_.bytesPerSector != t.sectorBytes)
      return ERROR_FORMAT_LAYOUT;
  } else if (formatParams_.sect != t.sectors || FD_SECTSIZE(&formatParams_) != t.sectorBytes) {
    return ERROR_FORMAT_LAYOUT;
  }
  if (t.head >= geometry_.heads) return ERROR_FORMAT_LAYOUT;
  if (t.cylinder >= geometry_.cylinders) return ERROR_SEEK;

  format_descr track{0, t.head, t.cylinder};
  if (sys::Ioctl(fd_, FDFMTBEG, nullptr) != 0) {
    int error = errno;
    // The driver says "read-only" for an empty drive too.
    if (error == EROFS && Empty()) return ERROR_NOT_READY;
    return ErrorFromErrno(error, Op::Format);
  }
  int formatted = sys::Ioctl(fd_, FDFMTTRK, &track);
  int error = errno;
  int ended = sys::Ioctl(fd_, FDFMTEND, nullptr);
  if (formatted != 0) return ErrorFromErrno(error, Op::Format);
  if (ended != 0) return ErrorFromErrno(errno, Op::Format);

  std::size_t bytes = std::size_t(t.sectors) * t.sectorBytes;
  if (filler_.size() < bytes) filler_.assign(bytes, kFillerByte);
  return Verify(Extent{t.cylinder, t.head, 1, t.sectors, t.sectorBytes}, filler_.data());
}

}  // namespace

APIRET OpenFloppyDrive(const std::string &path, dev_t rdev, bool write, std::unique_ptr<Drive> *out) {
  // A blocking open makes the driver check the diskette and detect its format; O_EXCL keeps
  // every other user and any mount away while we have it; O_DIRECT keeps the page cache,
  // which outlives a diskette change, out of every read.
  int mode = write ? O_RDWR : O_RDONLY;
  int flags = O_EXCL | O_NOCTTY | O_DIRECT;
  bool writable = write;
  int fd = sys::Open(path.c_str(), mode | flags);
  if (fd < 0 && errno == EINVAL) {
    flags &= ~O_DIRECT;
    fd = sys::Open(path.c_str(), mode | flags);
  }
  if (fd < 0 && write && errno == EROFS) {
    writable = false;
    fd = sys::Open(path.c_str(), O_RDONLY | flags);
  }
  bool unreadable = false;
  if (fd < 0 && errno == ENXIO) {
    // Refused for no diskette or for one whose first sector does not read. Only the change
    // line tells them apart: it stays active while the drive is empty. An unformatted
    // diskette is opened without the check, so that it can be formatted.
    fd = sys::Open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | flags | O_NONBLOCK);
    unreadable = true;
  }
  if (fd < 0) return ErrorFromErrno(errno, Op::Open);
  auto drive = std::make_unique<FloppyDrive>(fd, path, writable, !writable, (flags & O_DIRECT) != 0);
  struct stat st;
  if (sys::Fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != rdev)
    return ERROR_DRIVE_NOT_DISKETTE;  // the path changed under us
  if (unreadable && drive->Empty()) return ERROR_NOT_READY;
  drive->Base();
  *out = std::move(drive);
  return NO_ERROR;
}

}  // namespace drives
