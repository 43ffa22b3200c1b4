// A USB diskette drive: an sd block device whose capacity is the medium's. Its command set
// (UFI) formats whole media only, one of the capacities the drive lists for its medium, so
// formatting track 0 formats the whole diskette with SG_IO FORMAT UNIT, track by track and
// side by side, and the later tracks of the same format only read back. The capacity seen
// at the query is checked before each transfer: one that changed or went to nothing is
// another diskette or none.
#include "doscalls/drives/block_drive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "doscalls/drives/block_checks.h"
#include "doscalls/drives/device_drive.h"
#include "doscalls/drives/reasons.h"
#include "doscalls/drives/sys.h"
#include "doscalls/drives/ufi_replies.h"
#include "os2/errors.h"

namespace drives {
namespace {

constexpr unsigned kUfiSubclass = 0x04;
constexpr unsigned kFormatTimeoutMs = 100000;
constexpr unsigned kCommandTimeoutMs = 20000;

enum class Medium { Present, Unformatted, Absent, Unknown };

class BlockDrive final : public DeviceDrive {
 public:
  BlockDrive(int fd, const std::string &path, dev_t rdev, bool writeProtected, bool direct, int flags)
      : DeviceDrive(fd, path, writeProtected, direct), rdev_(rdev), flags_(flags) {}

  APIRET QueryMedium(BIOSPARAMETERBLOCK *block) override;
  APIRET Format(const TrackShape &t) override;
  // The capacity and the kernel's count of media in the drive.
  APIRET Identity(MediumId *id) override {
    std::uint64_t bytes = 0;
    if (sys::Ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return ErrorFromErrno(errno, Op::Query);
    if (bytes == 0) return ERROR_NOT_READY;
    std::uint64_t rdev = rdev_, sequence = DiskSequence();
    *id = MakeMediumId(rdev, bytes, sequence);
    return NO_ERROR;
  }
  void SetWriteProtected() { writeProtected_ = true; }
  // Takes the medium now in the drive as the one the transfers are for.
  APIRET Base();

 protected:
  APIRET CheckMedium(bool afterError) override;

 private:
  ScsiReply Command(const unsigned char *cdb, int direction, void *data, unsigned bytes, unsigned timeoutMs);
  Medium AskMedium();
  APIRET CheckFormattable(const UfiFormat &f);
  bool IsUfi();
  APIRET FormatWhole(const UfiFormat &f);
  APIRET Reopen();
  std::uint64_t DiskSequence();
  std::uint64_t DriveCapacity();

  dev_t rdev_;
  int flags_;                             // of the open, for a reopen
  std::uint64_t capacity_ = 0;            // bytes, at the query
  std::uint64_t sequence_ = 0;            // the kernel's count of media in the drive, 0 where unknown
  const UfiFormat *formatted_ = nullptr;  // the whole medium formatted by this open
};

ScsiReply BlockDrive::Command(const unsigned char *cdb, int direction, void *data, unsigned bytes,
                              unsigned timeoutMs) {
  unsigned char sense[32] = {};
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = direction;
  io.cmd_len = 12;  // UFI pads every command to 12 bytes
  io.cmdp = const_cast<unsigned char *>(cdb);
  io.dxfer_len = bytes;
  io.dxferp = data;
  io.mx_sb_len = sizeof sense;
  io.sbp = sense;
  io.timeout = timeoutMs;
  ScsiReply reply;
  if (sys::Ioctl(fd_, SG_IO, &io) != 0) {
    reply.rc = ErrorOfSgCall(errno);
    return reply;
  }
  if (io.status == 0 && io.host_status == 0 && (io.driver_status & 0xF) == 0) return reply;
  if (io.sb_len_wr > 12) {
    reply.key = sense[2] & 0xF;
    reply.asc = sense[12];
  }
  reply.rc = reply.key ? ErrorOfSense(reply.key, direction == SG_DXFER_TO_DEV) : ERROR_GEN_FAILURE;
  return reply;
}

// No medium and an unformatted one both have capacity 0: TEST UNIT READY, then READ FORMAT
// CAPACITIES, tell them apart.
Medium BlockDrive::AskMedium() {
  const unsigned char ready[12] = {0x00};
  ScsiReply r = Command(ready, SG_DXFER_NONE, nullptr, 0, kCommandTimeoutMs);
  if (r.key == kNotReady && r.asc == kMediumNotPresent) return Medium::Absent;
  unsigned char list[252] = {};
  const unsigned char capacities[12] = {0x23, 0, 0, 0, 0, 0, 0, 0, sizeof list, 0, 0, 0};
  r = Command(capacities, SG_DXFER_FROM_DEV, list, sizeof list, kCommandTimeoutMs);
  if (r.rc != NO_ERROR || list[3] < 8) return Medium::Unknown;
  switch (list[8] & 0x3) {  // the type of the current capacity's descriptor
    case 1:
      return Medium::Unformatted;
    case 2:
      return Medium::Present;
    case 3:
      return Medium::Absent;
  }
  return Medium::Unknown;
}

// The drive lists the capacities its medium can be formatted to after the current one:
// ERROR_FORMAT_WHOLE_DISK when `f` is not among them.
APIRET BlockDrive::CheckFormattable(const UfiFormat &f) {
  unsigned char list[252] = {};
  const unsigned char capacities[12] = {0x23, 0, 0, 0, 0, 0, 0, 0, sizeof list, 0, 0, 0};
  if (APIRET rc = Command(capacities, SG_DXFER_FROM_DEV, list, sizeof list, kCommandTimeoutMs).rc) return rc;
  unsigned length = list[3];
  std::string offered;
  for (unsigned at = 4 + 8; at + 8 <= 4 + length && at + 8 <= sizeof list; at += 8) {
    std::uint32_t blocks =
        std::uint32_t(list[at] << 24 | list[at + 1] << 16 | list[at + 2] << 8 | list[at + 3]);
    std::uint32_t blockBytes = std::uint32_t(list[at + 5] << 16 | list[at + 6] << 8 | list[at + 7]);
    if (blocks == f.Blocks() && blockBytes == f.sectorBytes) return NO_ERROR;
    offered += (offered.empty() ? "" : ", ") + CapacityText(std::uint64_t{blocks} * blockBytes);
  }
  if (offered.empty()) return ERROR_FORMAT_WHOLE_DISK;
  SetReasonDetails({offered});
  return ERROR_FORMAT_CAPACITIES;
}

std::uint64_t BlockDrive::DiskSequence() {
  std::uint64_t sequence = 0;
  if (sys::Ioctl(fd_, BLKGETDISKSEQ, &sequence) != 0) return 0;
  return sequence;
}

APIRET BlockDrive::Base() {
  std::uint64_t bytes = 0;
  if (sys::Ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return ErrorFromErrno(errno, Op::Query);
  capacity_ = bytes;
  sequence_ = DiskSequence();
  mediumError_ = NO_ERROR;
  return NO_ERROR;
}

APIRET BlockDrive::QueryMedium(BIOSPARAMETERBLOCK *block) {
  geometry_ = Geometry{};  // nothing is written to a medium that did not answer
  if (APIRET rc = Base()) return rc;
  std::uint64_t bytes = capacity_;
  if (bytes == 0) return AskMedium() == Medium::Absent ? ERROR_NOT_READY : ERROR_READ_FAULT;
  Geometry shape;
  if (const StandardFormat *f = StandardFormatBySize(bytes)) {
    shape = Geometry{512, f->sectorsPerTrack, f->heads, f->cylinders,
                     std::uint32_t{f->cylinders} * f->heads * f->sectorsPerTrack};
  } else {
    for (const UfiFormat &u : kUfiFormats)
      if (std::uint64_t{u.Blocks()} * u.sectorBytes == bytes)
        shape = Geometry{u.sectorBytes, u.sectorsPerTrack, 2, u.cylinders, u.Blocks()};
  }
  if (!shape.Valid()) return DisketteCapacity(bytes) ? ERROR_READ_FAULT : ERROR_DRIVE_TOO_LARGE;
  if (APIRET rc = BlockForShape(shape, block)) return rc;
  TakeGeometry(*block);
  return NO_ERROR;
}

// A medium taken out shows as capacity 0; another one, or a card reader's large card, as
// another capacity or another disk sequence number, but only once sd has looked. Before
// that, the drive itself says so: its first answer after a change is UNIT ATTENTION (and
// after a failed transfer, READ CAPACITY gives the new medium's size).
APIRET BlockDrive::CheckMedium(bool afterError) {
  if (mediumError_) return mediumError_;
  std::uint64_t bytes = 0;
  if (sys::Ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return mediumError_ = ErrorFromErrno(errno, Op::Query);
  if (bytes == capacity_ && DiskSequence() == sequence_) {
    const unsigned char ready[12] = {0x00};
    ScsiReply r = Command(ready, SG_DXFER_NONE, nullptr, 0, kCommandTimeoutMs);
    if (r.key == kNotReady && r.asc == kMediumNotPresent) return mediumError_ = ERROR_NOT_READY;
    if (r.key == kUnitAttention && r.asc == kMediumChanged) return mediumError_ = ERROR_WRONG_DISK;
    bytes = afterError && capacity_ != 0 ? DriveCapacity() : capacity_;
    if (bytes == capacity_) return NO_ERROR;
  }
  mediumError_ = bytes == 0                 ? ERROR_NOT_READY
                 : !DisketteCapacity(bytes) ? ERROR_DRIVE_TOO_LARGE
                                            : ERROR_WRONG_DISK;
  return mediumError_;
}

// The capacity of the medium in bytes as the drive reports it now (READ CAPACITY), 0 when
// it reports none; the capacity seen at the query when it cannot be asked.
std::uint64_t BlockDrive::DriveCapacity() {
  unsigned char reply[8] = {};
  const unsigned char capacity[12] = {0x25};
  ScsiReply r = Command(capacity, SG_DXFER_FROM_DEV, reply, sizeof reply, kCommandTimeoutMs);
  if (r.rc == ERROR_NOT_SUPPORTED || r.rc == ERROR_ACCESS_DENIED) return capacity_;
  if (r.rc != NO_ERROR) return 0;
  std::uint64_t last = std::uint32_t(reply[0] << 24 | reply[1] << 16 | reply[2] << 8 | reply[3]);
  std::uint64_t blockBytes = std::uint32_t(reply[4] << 24 | reply[5] << 16 | reply[6] << 8 | reply[7]);
  return (last + 1) * blockBytes;
}

bool BlockDrive::IsUfi() {
  std::string path = std::string(sys::SysfsRoot()) + "/dev/block/" + std::to_string(major(rdev_)) + ":" +
                     std::to_string(minor(rdev_)) + "/device/../../../bInterfaceSubClass";
  std::string text;
  return sys::ReadTextFile(path, &text) && std::strtoul(text.c_str(), nullptr, 16) == kUfiSubclass;
}

// sd reads the new capacity only at an open after the reset.
APIRET BlockDrive::Reopen() {
  int fd = sys::Open(path_.c_str(), flags_);
  if (fd < 0) return ErrorFromErrno(errno, Op::Open);
  struct stat st;
  if (sys::Fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != rdev_) {
    sys::Close(fd);
    return ERROR_DRIVE_NOT_DISKETTE;
  }
  sys::Close(fd_);
  fd_ = fd;
  return NO_ERROR;
}

APIRET BlockDrive::FormatWhole(const UfiFormat &f) {
  if (APIRET rc = CheckFormattable(f)) return rc;
  std::uint32_t blocks = f.Blocks();
  for (std::uint16_t c = 0; c < f.cylinders; ++c)
    for (std::uint16_t h = 0; h < 2; ++h) {
      // FORMAT UNIT with format data, defect list format 7, the track in byte 2; the
      // parameter list formats one track of one side (FOV, DCRT, single track, side bit).
      const unsigned char cdb[12] = {0x04, 0x17, std::uint8_t(c), 0, 0, 0, 0, 0, 12, 0, 0, 0};
      unsigned char list[12] = {0,
                                std::uint8_t(0xB0 | h),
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
      ScsiReply r = Command(cdb, SG_DXFER_TO_DEV, list, sizeof list, kFormatTimeoutMs);
      if (r.key == kIllegalRequest) return ERROR_FORMAT_WHOLE_DISK;  // not to this capacity
      if (r.rc) return r.rc;
    }
  // Let sd read the new capacity: a reset of the device, else of its bus.
  int reset = SG_SCSI_RESET_DEVICE;
  if (sys::Ioctl(fd_, SG_SCSI_RESET, &reset) != 0) {
    reset = SG_SCSI_RESET_BUS;
    if (sys::Ioctl(fd_, SG_SCSI_RESET, &reset) != 0) return ErrorOfSgCall(errno);
  }
  if (APIRET rc = Reopen()) return rc;
  std::uint64_t bytes = 0;
  if (sys::Ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return ErrorFromErrno(errno, Op::Format);
  if (bytes != std::uint64_t{blocks} * f.sectorBytes) return ERROR_WRITE_FAULT;
  capacity_ = bytes;
  sequence_ = DiskSequence();
  mediumError_ = NO_ERROR;
  formatted_ = &f;
  geometry_ = Geometry{f.sectorBytes, f.sectorsPerTrack, 2, f.cylinders, blocks};
  return NO_ERROR;
}

APIRET BlockDrive::Format(const TrackShape &t) {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  if (t.cylinder == 0 && t.head == 0) {
    if (APIRET rc = CheckMedium(false)) return rc;
    const UfiFormat *match = nullptr;
    for (const UfiFormat &u : kUfiFormats)
      if (u.sectorsPerTrack == t.sectors && u.sectorBytes == t.sectorBytes) match = &u;
    if (!match) return ERROR_FORMAT_WHOLE_DISK;
    // Formatting a drive of another command set could destroy more than a diskette.
    if (!IsUfi()) return ERROR_NOT_SUPPORTED;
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
  // O_DIRECT: every read comes from the medium now in the drive, never from a cache of the
  // one before it.
  int flags = O_EXCL | O_NOCTTY | O_DIRECT;
  int mode = write ? O_RDWR : O_RDONLY;
  int fd = sys::Open(path.c_str(), mode | flags);
  if (fd < 0 && errno == EINVAL) {
    flags &= ~O_DIRECT;
    fd = sys::Open(path.c_str(), mode | flags);
  }
  bool writeProtected = !write;
  if (fd < 0 && write && (errno == EROFS || errno == EACCES)) {
    writeProtected = true;
    mode = O_RDONLY;
    fd = sys::Open(path.c_str(), mode | flags);
  }
  if (fd < 0) return ErrorFromErrno(errno, Op::Open);
  auto drive =
      std::make_unique<BlockDrive>(fd, path, rdev, writeProtected, (flags & O_DIRECT) != 0, mode | flags);
  struct stat st;
  if (sys::Fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != rdev)
    return ERROR_DRIVE_NOT_DISKETTE;  // the path changed under us
  // The exclusive claim keeps new mounts away; look once more for one made before it.
  if (DeviceInUse(rdev)) return ERROR_DRIVE_MOUNTED;
  int readOnly = 0;
  if (sys::Ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly) drive->SetWriteProtected();
  if (APIRET rc = drive->Base()) return rc;
  *out = std::move(drive);
  return NO_ERROR;
}

}  // namespace drives
