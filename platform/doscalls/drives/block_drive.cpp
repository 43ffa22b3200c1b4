// A USB diskette drive: an sd block device whose capacity is the medium's. Its command set
// (UFI) formats whole media only, one of a few capacities, so formatting track 0 formats
// the whole diskette with SG_IO FORMAT UNIT, track by track and side by side, and the
// later tracks of the same format only read back.
#include "doscalls/drives/block_drive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "doscalls/drives/block_checks.h"
#include "doscalls/drives/device_drive.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

// The capacities a UFI drive formats, by track shape; all have two heads.
struct UfiFormat {
  std::uint16_t sectorsPerTrack, sectorBytes, cylinders;
};
constexpr UfiFormat kUfiFormats[] = {
    {18, 512, 80}, {15, 512, 80}, {9, 512, 80}, {8, 1024, 77}, {8, 512, 80}};

constexpr unsigned kUfiSubclass = 0x04;
constexpr unsigned kFormatTimeoutMs = 100000;

class BlockDrive final : public DeviceDrive {
 public:
  BlockDrive(int fd, dev_t rdev, bool writeProtected) : DeviceDrive(fd, writeProtected), rdev_(rdev) {}

  APIRET QueryMedium(BIOSPARAMETERBLOCK *block) override;
  APIRET Write(const Extent &e, const void *buf) override;
  APIRET Format(const TrackShape &t) override;
  void SetWriteProtected() { writeProtected_ = true; }

 private:
  bool IsUfi();
  APIRET FormatUnitTrack(std::uint16_t cylinder, std::uint16_t head, const UfiFormat &f);
  APIRET FormatWhole(const UfiFormat &f);

  dev_t rdev_;
  const UfiFormat *formatted_ = nullptr;  // the whole medium formatted by this open
};

APIRET BlockDrive::QueryMedium(BIOSPARAMETERBLOCK *block) {
  geometry_ = Geometry{};  // nothing is written to a medium that did not answer
  std::uint64_t bytes = 0;
  if (sys::Ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return ErrorFromErrno(errno, Op::Query);
  // An unformatted medium has no capacity.
  if (bytes == 0) return ERROR_READ_FAULT;
  Geometry shape;
  if (const StandardFormat *f = StandardFormatBySize(bytes)) {
    shape = Geometry{512, f->sectorsPerTrack, f->heads, f->cylinders,
                     std::uint32_t{f->cylinders} * f->heads * f->sectorsPerTrack};
  } else {
    for (const UfiFormat &u : kUfiFormats)
      if (std::uint64_t{u.cylinders} * 2 * u.sectorsPerTrack * u.sectorBytes == bytes)
        shape = Geometry{u.sectorBytes, u.sectorsPerTrack, 2, u.cylinders,
                         std::uint32_t{u.cylinders} * 2 * u.sectorsPerTrack};
  }
  if (!shape.Valid()) return ERROR_READ_FAULT;
  if (APIRET rc = BlockForShape(shape, block)) return rc;
  TakeGeometry(*block);
  return NO_ERROR;
}

// A card reader or a drive whose medium was swapped for a large one while open has to be
// caught before the write, not only at the open.
APIRET BlockDrive::Write(const Extent &e, const void *buf) {
  std::uint64_t bytes = 0;
  if (sys::Ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return ErrorFromErrno(errno, Op::Write);
  if (!DisketteCapacity(bytes)) return ERROR_DRIVE_TOO_LARGE;
  return DeviceDrive::Write(e, buf);
}

bool BlockDrive::IsUfi() {
  std::string path = std::string(sys::SysfsRoot()) + "/dev/block/" + std::to_string(major(rdev_)) +
                     ":" + std::to_string(minor(rdev_)) + "/device/../../../bInterfaceSubClass";
  std::string text;
  return sys::ReadTextFile(path, &text) && std::strtoul(text.c_str(), nullptr, 16) == kUfiSubclass;
}

APIRET BlockDrive::FormatUnitTrack(std::uint16_t cylinder, std::uint16_t head, const UfiFormat &f) {
  std::uint32_t blocks = std::uint32_t{f.cylinders} * 2 * f.sectorsPerTrack;
  // FORMAT UNIT with format data, defect list format 7, the track in byte 2; the parameter
  // list formats one track of one side (FOV, DCRT, single track, side bit).
  unsigned char cdb[12] = {0x04, 0x17, std::uint8_t(cylinder), 0, 0, 0, 0, 0, 12, 0, 0, 0};
  unsigned char list[12] = {0,
                            std::uint8_t(0xB0 | head),
                            0,
                            8,
                            std::uint8_t(blocks >> 24),
                            std::uint8_t(blocks >> 16),
                            std::uint8_t(blocks >> 8),
                            std::uint8_t(blocks),
                            0,
                            0,
                            std::uint8_t(f.sectorBytes >> 8),
                            std::uint8_t(f.sectorBytes)};
  unsigned char sense[32] = {};
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = SG_DXFER_TO_DEV;
  io.cmd_len = sizeof cdb;
  io.cmdp = cdb;
  io.dxfer_len = sizeof list;
  io.dxferp = list;
  io.mx_sb_len = sizeof sense;
  io.sbp = sense;
  io.timeout = kFormatTimeoutMs;
  if (sys::Ioctl(fd_, SG_IO, &io) != 0) return ErrorFromErrno(errno, Op::Format);
  if (io.status == 0 && io.host_status == 0 && (io.driver_status & 0xF) == 0) return NO_ERROR;
  switch (io.sb_len_wr > 2 ? sense[2] & 0xF : 0) {
    case 0x2: return ERROR_NOT_READY;
    case 0x7: return ERROR_WRITE_PROTECT;
    case 0x5: return ERROR_FORMAT_WHOLE_DISK;  // the drive refuses that capacity
    default: return ERROR_WRITE_FAULT;
  }
}

APIRET BlockDrive::FormatWhole(const UfiFormat &f) {
  for (std::uint16_t c = 0; c < f.cylinders; ++c)
    for (std::uint16_t h = 0; h < 2; ++h)
      if (APIRET rc = FormatUnitTrack(c, h, f)) return rc;
  // Let sd read the new capacity.
  int reset = SG_SCSI_RESET_DEVICE;
  sys::Ioctl(fd_, SG_SCSI_RESET, &reset);
  formatted_ = &f;
  geometry_ = Geometry{f.sectorBytes, f.sectorsPerTrack, 2, f.cylinders,
                       std::uint32_t{f.cylinders} * 2 * f.sectorsPerTrack};
  return NO_ERROR;
}

APIRET BlockDrive::Format(const TrackShape &t) {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  if (t.cylinder == 0 && t.head == 0) {
    const UfiFormat *match = nullptr;
    for (const UfiFormat &u : kUfiFormats)
      if (u.sectorsPerTrack == t.sectors && u.sectorBytes == t.sectorBytes) match = &u;
    // Formatting a drive of another command set could destroy more than a diskette.
    if (!match || !IsUfi()) return ERROR_FORMAT_WHOLE_DISK;
    if (APIRET rc = FormatWhole(*match)) return rc;
  } else if (!formatted_ || formatted_->sectorsPerTrack != t.sectors ||
             formatted_->sectorBytes != t.sectorBytes) {
    return ERROR_FORMAT_WHOLE_DISK;
  }
  if (t.cylinder >= geometry_.cylinders || t.head >= geometry_.heads) return ERROR_SEEK;
  // A UFI format leaves no filler of its own to compare: the track need only read back.
  Extent whole{t.cylinder, t.head, 1, t.sectors, t.sectorBytes};
  return ReadBack(whole, Scratch(whole.Bytes()));
}

}  // namespace

APIRET OpenBlockDrive(const std::string &path, dev_t rdev, bool write, std::unique_ptr<Drive> *out) {
  int fd = sys::Open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_EXCL | O_NOCTTY);
  bool writeProtected = !write;
  if (fd < 0 && write && (errno == EROFS || errno == EACCES)) {
    writeProtected = true;
    fd = sys::Open(path.c_str(), O_RDONLY | O_EXCL | O_NOCTTY);
  }
  if (fd < 0) return ErrorFromErrno(errno, Op::Open);
  auto drive = std::make_unique<BlockDrive>(fd, rdev, writeProtected);
  struct stat st;
  if (sys::Fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != rdev)
    return ERROR_DRIVE_NOT_DISKETTE;  // the path changed under us
  // The exclusive claim keeps new mounts away; look once more for one made before it.
  if (DeviceInUse(rdev)) return ERROR_DRIVE_MOUNTED;
  int readOnly = 0;
  if (sys::Ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly) drive->SetWriteProtected();
  *out = std::move(drive);
  return NO_ERROR;
}

}  // namespace drives
