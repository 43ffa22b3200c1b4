// The Linux floppy driver: the geometry from FDGETPRM (the driver detects it at the open),
// whole-track reads and writes on the block device, formatting with FDSETPRM and
// FDFMTBEG / FDFMTTRK / FDFMTEND, the driver's track buffer flushed (FDFLUSH) before a
// verify reads back. The driver numbers the sectors 1..n itself and fills them with 0xF6,
// so it can format only the shapes of its own format table for the drive it has.
#include "doscalls/drives/floppy_drive.h"

#include <fcntl.h>
#include <linux/fd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "doscalls/drives/device_drive.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

// The driver's standard formats (size in 512-byte sectors, sectors, heads, tracks, stretch,
// gap, rate, spec1, format gap), by the drive kinds that can make them: the first letter of
// FDGETDRVTYP's name, 'd' 5.25" DD, 'h' 5.25" HD, 'D' 3.5" DD, 'H' 3.5" HD, 'E' 3.5" ED.
struct FloppyFormat {
  const char *drives;
  floppy_struct params;
};

const FloppyFormat kFloppyFormats[] = {
    {"d", {720, 9, 2, 40, 0, 0x2A, 0x02, 0xDF, 0x50, nullptr}},        // 360K
    {"h", {720, 9, 2, 40, 1, 0x23, 0x01, 0xDF, 0x50, nullptr}},        // 360K, double-stepped
    {"h", {2400, 15, 2, 80, 0, 0x1B, 0x00, 0xDF, 0x54, nullptr}},      // 1.2M
    {"DHE", {1440, 9, 2, 80, 0, 0x2A, 0x02, 0xDF, 0x50, nullptr}},     // 720K
    {"HE", {2880, 18, 2, 80, 0, 0x1B, 0x00, 0xCF, 0x6C, nullptr}},     // 1.44M
    {"HE", {3444, 21, 2, 82, 0, 0x25, 0x00, 0xDF, 0x0C, nullptr}},     // 1.72M (and 1.68M)
    {"E", {5760, 36, 2, 80, 0, 0x1B, 0x43, 0xAF, 0x54, nullptr}},      // 2.88M
};

class FloppyDrive final : public DeviceDrive {
 public:
  FloppyDrive(int fd, bool writeProtected) : DeviceDrive(fd, writeProtected) {}

  APIRET QueryMedium(BIOSPARAMETERBLOCK *block) override;
  APIRET Write(const Extent &e, const void *buf) override;
  APIRET Format(const TrackShape &t) override;
  // True when the drive has no diskette in it: its change line stays active.
  bool Empty() {
    unsigned long flags = 0;
    return Poll(&flags) != NO_ERROR || (flags & FD_DISK_CHANGED);
  }

 protected:
  void DropCaches() override;

 private:
  APIRET Poll(unsigned long *flags);
  APIRET WriteProtection();
  const floppy_struct *FormatFor(const TrackShape &t);

  bool formatSet_ = false;  // FDSETPRM done for a format started at track 0
  floppy_struct formatParams_{};
  std::vector<std::uint8_t> filler_;
};

APIRET FloppyDrive::Poll(unsigned long *flags) {
  floppy_drive_struct state{};
  if (sys::Ioctl(fd_, FDPOLLDRVSTAT, &state) != 0) return ErrorFromErrno(errno, Op::Query);
  *flags = state.flags;
  return NO_ERROR;
}

// The driver does not refuse writes to a protected diskette until the data reaches it, and
// then only with EIO: ask the drive first.
APIRET FloppyDrive::WriteProtection() {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  unsigned long flags = 0;
  if (APIRET rc = Poll(&flags)) return rc;
  return flags & FD_DISK_WRITABLE ? NO_ERROR : ERROR_WRITE_PROTECT;
}

APIRET FloppyDrive::QueryMedium(BIOSPARAMETERBLOCK *block) {
  geometry_ = Geometry{};  // nothing is written to a medium that did not answer
  floppy_struct params{};
  if (sys::Ioctl(fd_, FDGETPRM, &params) != 0) {
    // No geometry yet: a read makes the driver detect the medium.
    std::uint8_t probe[512];
    if (sys::PreadAll(fd_, probe, sizeof probe, 0) != ssize_t(sizeof probe)) {
      unsigned long flags = 0;
      Poll(&flags);
      // The change line stays active while no diskette is in the drive.
      return flags & FD_DISK_CHANGED ? ERROR_NOT_READY : ERROR_READ_FAULT;
    }
    if (sys::Ioctl(fd_, FDGETPRM, &params) != 0) return ERROR_READ_FAULT;
  }
  if (params.sect == 0 || params.head == 0 || params.track == 0) return ERROR_READ_FAULT;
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

APIRET FloppyDrive::Write(const Extent &e, const void *buf) {
  if (APIRET rc = WriteProtection()) return rc;
  return DeviceDrive::Write(e, buf);
}

void FloppyDrive::DropCaches() {
  // Writes pass through the driver's own track buffer; FDFLUSH empties it.
  sys::Ioctl(fd_, FDFLUSH, nullptr);
  DeviceDrive::DropCaches();
}

const floppy_struct *FloppyDrive::FormatFor(const TrackShape &t) {
  char type[16] = {};
  if (sys::Ioctl(fd_, FDGETDRVTYP, type) != 0) return nullptr;
  for (const FloppyFormat &f : kFloppyFormats)
    if (std::strchr(f.drives, type[0]) && f.params.sect == t.sectors &&
        FD_SECTSIZE(&f.params) == t.sectorBytes)
      return &f.params;
  return nullptr;
}

APIRET FloppyDrive::Format(const TrackShape &t) {
  if (APIRET rc = WriteProtection()) return rc;
  if (t.cylinder == 0 && t.head == 0) {
    const floppy_struct *params = FormatFor(t);
    if (!params) return ERROR_FORMAT_LAYOUT;
    formatParams_ = *params;
    if (sys::Ioctl(fd_, FDSETPRM, &formatParams_) != 0) return ErrorFromErrno(errno, Op::Format);
    formatSet_ = true;
    geometry_ = Geometry{std::uint16_t(t.sectorBytes), t.sectors, std::uint16_t(params->head),
                         std::uint16_t(params->track), params->track * params->head * params->sect};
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
  if (sys::Ioctl(fd_, FDFMTBEG, nullptr) != 0) return ErrorFromErrno(errno, Op::Format);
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
  // every other user and any mount away while we have it.
  int mode = write ? O_RDWR : O_RDONLY;
  bool writeProtected = !write;
  int fd = sys::Open(path.c_str(), mode | O_EXCL | O_NOCTTY);
  if (fd < 0 && write && errno == EROFS) {
    writeProtected = true;
    fd = sys::Open(path.c_str(), O_RDONLY | O_EXCL | O_NOCTTY);
  }
  bool unreadable = false;
  if (fd < 0 && errno == ENXIO) {
    // Refused for no diskette or for one whose first sector does not read. Only the change
    // line tells them apart: it stays active while the drive is empty. An unformatted
    // diskette is opened without the check, so that it can be formatted.
    fd = sys::Open(path.c_str(), mode | O_EXCL | O_NONBLOCK | O_NOCTTY);
    unreadable = true;
  }
  if (fd < 0) return ErrorFromErrno(errno, Op::Open);
  auto drive = std::make_unique<FloppyDrive>(fd, writeProtected);
  struct stat st;
  if (sys::Fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != rdev)
    return ERROR_DRIVE_NOT_DISKETTE;  // the path changed under us
  if (unreadable && drive->Empty()) return ERROR_NOT_READY;
  *out = std::move(drive);
  return NO_ERROR;
}

}  // namespace drives
