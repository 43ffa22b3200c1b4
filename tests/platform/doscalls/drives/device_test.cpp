// The floppy and USB drive code on stand-ins for the kernel: a system-call table that
// answers the floppy driver's and sd's ioctls the way linux-diskettes notes describe, over
// a regular file that holds the medium. Real hardware and the real driver are not here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fd.h>
#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "doscalls/drives/floppy_drive_formats.h"
#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
namespace fs = std::filesystem;

namespace {

// One made-up device at `path` (block device `rdev`) whose medium is the file `backing`.
struct FakeDevice {
  // An open or stat of exactly `path` is answered by the fake; what is read or written then goes
  // to `backing`, an ordinary file whose bytes a test can compare.
  std::string path, backing;
  // Major 2 selects the floppy driver's behaviour throughout the fake; with another major the
  // ioctls are answered as sd's.
  dev_t rdev = 0;
  // `detected` says whether the driver has a geometry to report: FDGETPRM fails with ENODEV until
  // a blocking open, a read that gets through or FDSETPRM has set it.
  bool medium = true, readable = true, writeProtected = false, detected = false;
  // These are errno values, with 0 for no failure. They stay in force until the test clears them,
  // so each later call of that kind fails too.
  int openError = 0, formatError = 0, flushError = 0;
  floppy_struct geometry{};
  unsigned physicalSectors = 0;  // floppy: sectors a track really has, where the geometry may differ
  const char *driveType = "H1440";
  int generation = 1;                 // floppy: goes up with each diskette change the driver sees
  bool changed = false;               // floppy: a change not yet taken in (FD_DISK_CHANGED)
  int noticed = 1;                    // floppy: the generation FDGETDRVSTAT shows: the driver's last look
  bool unitAttention = false;         // sd: the drive's next answer is "medium may have changed"
  std::uint64_t capacity = 0;         // sd: bytes
  bool formatted = true;              // sd: the medium has a format (READ FORMAT CAPACITIES)
  std::uint64_t pendingCapacity = 0;  // sd: the capacity of a format, seen after the reset
  int sgError = 0, resetError = 0;
  std::vector<std::uint32_t> formattable = {2880, 1440};  // sd: blocks of 512 bytes
  // The descriptors that FakeOpen handed out. The table serves the whole process, so this set is
  // what separates the device's calls from those on ordinary files.
  std::set<int> fds;
  int lastOpenFlags = 0;
  std::vector<std::string> calls;                      // "pread", "FDFLUSH", "SG_IO" ... in order
  std::vector<std::vector<std::uint8_t>> formatUnits;  // SG_IO: CDB + parameter list
};

// The diskette taken out (and another put in, when `other` is set), as the drive sees it.
void ChangeDiskette(FakeDevice &d, bool other) {
  // `noticed` is left behind on purpose: until the driver looks again, FDGETDRVSTAT still shows
  // the old generation. The backing file stays the same even for another diskette, so a stray
  // write shows as a difference in its bytes.
  d.generation++;
  d.changed = true;
  d.medium = other;
  if (!other) d.capacity = 0;
}

// The entries of the system-call table are plain functions without a context argument, so they
// find the device here. While it is null, the calls go to the host.
FakeDevice *fake = nullptr;

bool Ours(int fd) { return fake && fake->fds.count(fd); }
const drives::sys::Table &Host() { return drives::sys::HostTable(); }

int FakeOpen(const char *path, int flags, mode_t mode) {
  if (!fake || fake->path != path) return Host().open(path, flags, mode);
  // Noted before any refusal, so a failed open leaves its flags here too. A value still at 0 after
  // a refusal by the drive code means that no open carrying flags such as O_EXCL got this far.
  fake->lastOpenFlags = flags;
  if (fake->openError) {
    errno = fake->openError;
    return -1;
  }
  // The floppy driver's blocking open checks the diskette: none, or one that does not read.
  if (major(fake->rdev) == 2 && !(flags & O_NONBLOCK) && (!fake->medium || !fake->readable)) {
    errno = ENXIO;
    return -1;
  }
  // The refusal depends on the access mode: a protected diskette still opens with O_RDONLY, and an
  // O_NONBLOCK open skips the check altogether.
  if (major(fake->rdev) == 2 && !(flags & O_NONBLOCK) && fake->writeProtected &&
      (flags & O_ACCMODE) != O_RDONLY) {
    errno = EROFS;
    return -1;
  }
  if (major(fake->rdev) == 2 && !(flags & O_NONBLOCK)) fake->detected = true;
  // The backing file is opened read-write whatever was asked. O_EXCL and O_DIRECT are therefore
  // seen in lastOpenFlags alone, and a read-only open would not stop a later pwrite here; tests
  // look for that call in `calls`.
  int fd = Host().open(fake->backing.c_str(), O_RDWR, 0);
  if (fd >= 0) fake->fds.insert(fd);
  return fd;
}

int FakeClose(int fd) {
  // Forgotten before the close, because the host may give the same number to the next ordinary
  // file, which would then be taken for the device.
  if (fake) fake->fds.erase(fd);
  return Host().close(fd);
}

int FakeStat(const char *path, struct stat *st) {
  if (!fake || fake->path != path) return Host().stat(path, st);
  *st = {};
  // The backing is a regular file, so the block-device type and the device numbers have to be made
  // up here; FakeFstat gives the same answer for an open descriptor.
  st->st_mode = S_IFBLK | 0660;
  st->st_rdev = fake->rdev;
  return 0;
}

int FakeFstat(int fd, struct stat *st) {
  if (!Ours(fd)) return Host().fstat(fd, st);
  return FakeStat(fake->path.c_str(), st);
}

ssize_t FakePread(int fd, void *buf, size_t n, off_t off) {
  if (!Ours(fd)) return Host().pread(fd, buf, n, off);
  // Recorded before the checks, so `calls` lists the attempts, failed ones included.
  fake->calls.push_back("pread");
  if (!fake->medium || !fake->readable) {
    errno = EIO;
    return -1;
  }
  // A read that reaches this point counts as a look at the diskette even if the change below then
  // refuses it, so FDGETDRVSTAT shows the new generation afterwards.
  fake->detected = true;
  fake->noticed = fake->generation;
  if (major(fake->rdev) == 2 && fake->changed)
    return errno = EIO, -1;  // the driver refuses until revalidated
  // Applies only when the geometry claims more sectors than the track holds. With a smaller or
  // equal count the offset is used as it is.
  if (fake->physicalSectors && fake->geometry.sect > fake->physicalSectors) {
    // Read with more sectors a track than the diskette has: the sectors past its end are not found.
    unsigned sector = unsigned(off / 512) % fake->geometry.sect;
    // With 21 sectors set and 18 present, a read of one sector at index 18 gives 18 + 1 > 18 and
    // fails, while index 17 still reads.
    if (sector + n / 512 > fake->physicalSectors) return errno = EIO, -1;
    unsigned track = unsigned(off / 512) / fake->geometry.sect;
    // The offset was computed with the driver's sector count and has to be turned into one for the
    // file's layout: offset 10752 at 21 sectors is track 1, sector 0, which lies at 1 * 18 * 512 =
    // 9216 in an 18-sector file.
    return Host().pread(fd, buf, n, off_t((track * fake->physicalSectors + sector) * 512));
  }
  return Host().pread(fd, buf, n, off);
}

ssize_t FakePwrite(int fd, const void *buf, size_t n, off_t off) {
  if (!Ours(fd)) return Host().pwrite(fd, buf, n, off);
  fake->calls.push_back("pwrite");
  fake->noticed = fake->generation;
  // Write protection is not checked here: a write to a protected diskette would reach the file and
  // show up in `calls`. For sd a changed medium does not stop the write either, so the drive code
  // has to notice the change first.
  if (!fake->medium || (major(fake->rdev) == 2 && fake->changed)) return errno = EIO, -1;
  return Host().pwrite(fd, buf, n, off);
}

int FloppyIoctl(unsigned long request, void *arg) {
  // Requires `fake` to be set; FakeIoctl calls this only for a descriptor that Ours has accepted.
  FakeDevice &d = *fake;
  switch (request) {
    case FDGETPRM:
      if (!d.medium || !d.detected) return errno = ENODEV, -1;
      *static_cast<floppy_struct *>(arg) = d.geometry;
      return 0;
    // Both requests fill the same structure, but only the poll makes the driver look at the drive
    // first. After one ChangeDiskette the generation is 2 and `noticed` 1: FDGETDRVSTAT still
    // reports 1 and a writable diskette, FDPOLLDRVSTAT reports 2.
    case FDPOLLDRVSTAT:
    case FDGETDRVSTAT: {
      auto *state = static_cast<floppy_drive_struct *>(arg);
      *state = {};
      if (request == FDPOLLDRVSTAT) d.noticed = d.generation;
      if (d.noticed != d.generation) {  // the driver has not looked since the change
        state->flags = FD_DISK_WRITABLE;
        state->generation = d.noticed;
        return 0;
      }
      // The writable bit is missing both for an empty drive and for a protected diskette.
      // FD_DISK_CHANGED tells them apart, so it has to be looked at before the diskette is called
      // write-protected.
      state->flags = !d.medium ? FD_DISK_CHANGED | FD_VERIFY : d.writeProtected ? 0 : FD_DISK_WRITABLE;
      if (d.changed) state->flags |= FD_DISK_CHANGED;
      state->generation = d.generation;
      return 0;
    }
    case FDGETDRVTYP:
      std::strcpy(static_cast<char *>(arg), d.driveType);
      return 0;
    case FDSETPRM:
      d.calls.push_back("FDSETPRM");
      // Taken without a check against the medium, so a wrong geometry is found out by a later read
      // that fails, not by this call.
      d.geometry = *static_cast<const floppy_struct *>(arg);
      d.detected = true;
      return 0;
    case FDFMTBEG:
      // An empty drive gives EROFS just as a protected diskette does, so this errno alone does not
      // say which of the two it is.
      return d.writeProtected || !d.medium ? (errno = EROFS, -1) : 0;
    case FDFMTTRK: {
      const auto *track = static_cast<const format_descr *>(arg);
      if (d.formatError) return errno = d.formatError, -1;
      // Tracks and heads count from 0, so with 80 tracks set, track 80 is already refused.
      if (track->track >= d.geometry.track || track->head >= d.geometry.head) return errno = EINVAL, -1;
      std::size_t bytes = std::size_t(d.geometry.sect) * 512;
      std::vector<std::uint8_t> filler(bytes, 0xF6);
      // Opened for input as well as output, since output alone would cut the file to nothing and
      // lose the other tracks.
      std::ofstream out(d.backing, std::ios::binary | std::ios::in | std::ios::out);
      // Tracks lie one after another, head by head: with 9 sectors and 2 heads, cylinder 3, head 1
      // starts at (3 * 2 + 1) * 4608 = 32256.
      out.seekp(std::streamoff((track->track * d.geometry.head + track->head) * bytes));
      out.write(reinterpret_cast<const char *>(filler.data()), std::streamsize(bytes));
      return 0;
    }
    case FDFLUSH:
      if (d.flushError) return errno = d.flushError, -1;
      // Only the refusal to read and write is lifted. The generation keeps its new number, so the
      // change can still be told after a flush. Without a diskette nothing is taken in and the
      // flag stays.
      if (d.medium) d.changed = false;  // the driver takes the new diskette in
      return 0;
    case FDFMTEND:
      return 0;
  }
  return errno = EINVAL, -1;
}

int SdIoctl(unsigned long request, void *arg) {
  FakeDevice &d = *fake;
  switch (request) {
    case BLKGETSIZE64:
      *static_cast<std::uint64_t *>(arg) = d.medium ? d.capacity : 0;
      return 0;
    case BLKROGET:
      *static_cast<int *>(arg) = d.writeProtected;
      return 0;
    case SG_IO: {
      auto *io = static_cast<sg_io_hdr_t *>(arg);
      // This is a failure of the ioctl itself. It comes before the command is recorded, unlike the
      // drive's own refusals below, where the ioctl returns 0 and the status and sense bytes carry
      // the error.
      if (d.sgError) return errno = d.sgError, -1;
      d.calls.push_back("SG_IO " + std::to_string(io->cmdp[0]));
      io->status = 0;
      io->host_status = 0;
      io->driver_status = 0;
      io->sb_len_wr = 0;
      // Fills in fixed-format sense data: the response code in byte 0, the sense key in byte 2 and
      // the additional sense code in byte 12. The caller's sense buffer must reach at least that
      // far.
      auto refuse = [&](std::uint8_t key, std::uint8_t asc) {
        auto *sense = static_cast<std::uint8_t *>(io->sbp);
        std::memset(sense, 0, io->mx_sb_len);
        sense[0] = 0x70;
        sense[2] = key;
        sense[12] = asc;
        io->sb_len_wr = 18;
        io->status = 2;  // CHECK CONDITION
      };
      // Not ready, medium not present. READ FORMAT CAPACITIES (0x23) is let through, because it
      // answers for an empty drive as well and says so in its first descriptor.
      if (!d.medium && io->cmdp[0] != 0x23) return refuse(0x2, 0x3A), 0;
      // Unit attention is given once: the flag is cleared before the refusal, so the next command
      // succeeds. Whoever gets this answer has to remember the change.
      if (d.unitAttention) return d.unitAttention = false, refuse(0x6, 0x28), 0;
      // TEST UNIT READY on an unformatted medium fails as a medium error, which keeps it apart
      // from the "not ready" of an empty drive.
      if (io->cmdp[0] == 0x00 && !d.formatted) return refuse(0x3, 0x30), 0;
      if (io->cmdp[0] == 0x23) {
        auto *list = static_cast<std::uint8_t *>(io->dxferp);
        std::memset(list, 0, io->dxfer_len);
        // The first descriptor is the current capacity and those after it are what the medium can
        // be formatted to. The defaults with a 1.44M medium give three entries, so the length byte
        // is 8 * 3 = 24.
        std::vector<std::uint32_t> blocks = {std::uint32_t(d.capacity / 512)};
        blocks.insert(blocks.end(), d.formattable.begin(), d.formattable.end());
        list[3] = std::uint8_t(8 * blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
          std::uint8_t *e = list + 4 + 8 * i;
          // Block counts are big-endian: 2880 is 0x0B40, stored as 0, 0, 0x0B, 0x40.
          e[0] = std::uint8_t(blocks[i] >> 24), e[1] = std::uint8_t(blocks[i] >> 16);
          e[2] = std::uint8_t(blocks[i] >> 8), e[3] = std::uint8_t(blocks[i]);
          // Only the first descriptor has a type: 1 for an unformatted medium, 2 for a formatted
          // one, 3 for none.
          e[4] = i ? 0 : !d.medium ? 3 : d.formatted ? 2 : 1;
          e[6] = 2;  // 512-byte blocks
        }
      }
      if (io->cmdp[0] == 0x25) {
        auto *reply = static_cast<std::uint8_t *>(io->dxferp);
        // READ CAPACITY returns the address of the last block, not the count: 1474560 bytes are
        // 2880 blocks, so the answer is 2879.
        std::uint32_t last = std::uint32_t(d.capacity / 512 - 1);
        reply[0] = std::uint8_t(last >> 24), reply[1] = std::uint8_t(last >> 16);
        reply[2] = std::uint8_t(last >> 8), reply[3] = std::uint8_t(last);
        reply[4] = 0, reply[5] = 0, reply[6] = 2, reply[7] = 0;
      }
      if (io->cmdp[0] == 0x04) {
        // The parameter list is put straight behind the command, so a test finds list byte n at
        // cmd_len + n, which is 12 + n for a 12-byte command.
        std::vector<std::uint8_t> command(io->cmdp, io->cmdp + io->cmd_len);
        const auto *list = static_cast<const std::uint8_t *>(io->dxferp);
        command.insert(command.end(), list, list + io->dxfer_len);
        d.formatUnits.push_back(command);
        // The capacity asked for is held back until the reset, so a caller that formats without
        // resetting goes on seeing the old one. 2880 blocks give 1474560 bytes.
        d.pendingCapacity = std::uint64_t((list[4] << 24) | (list[5] << 16) | (list[6] << 8) | list[7]) * 512;
      }
      return 0;
    }
    case SG_SCSI_RESET:
      // Recorded before a possible refusal, so a failed reset is counted as well; the pending
      // capacity then does not take effect.
      d.calls.push_back("SG_SCSI_RESET");
      if (d.resetError) return errno = d.resetError, -1;
      if (d.pendingCapacity) d.capacity = d.pendingCapacity, d.formatted = true;
      return 0;
  }
  return errno = ENOTTY, -1;
}

int FakeIoctl(int fd, unsigned long request, void *arg) {
  if (!Ours(fd)) return Host().ioctl(fd, request, arg);
  const char *name = request == FDFLUSH ? "FDFLUSH" : request == BLKFLSBUF ? "BLKFLSBUF" : nullptr;
  // Flushes are recorded here, before they are carried out, so an FDFLUSH that fails with
  // flushError appears in `calls` too.
  if (name) fake->calls.push_back(name);
  if (request == BLKFLSBUF) return 0;
  // No disk sequence number is offered, so a changed medium has to be told by its generation, its
  // capacity or the drive's unit attention.
  if (request == BLKGETDISKSEQ) return errno = ENOTTY, -1;
  return major(fake->rdev) == 2 ? FloppyIoctl(request, arg) : SdIoctl(request, arg);
}

// Installs the fake for a test and takes it away after.
class FakeDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from the host's table, so calls that are not replaced below work as usual on the
    // test's own files.
    table_ = Host();
    table_.open = FakeOpen;
    table_.close = FakeClose;
    table_.stat = FakeStat;
    table_.fstat = FakeFstat;
    table_.pread = FakePread;
    table_.pwrite = FakePwrite;
    table_.ioctl = FakeIoctl;
    previous_ = drives::sys::SetTable(&table_);
  }
  void TearDown() override {
    // The table and the device are members of this fixture, so both pointers have to be withdrawn
    // before it is destroyed.
    drives::sys::SetTable(previous_);
    drives::sys::SetRoots(nullptr, nullptr);
    fake = nullptr;
  }
  // A 3.5-inch high-density floppy drive with this medium in it (empty: unformatted).
  void Floppy(const std::vector<std::uint8_t> &medium, const floppy_struct &geometry) {
    // Drive B's image file serves as the medium of the fake in drive A, so drives.Contents('B')
    // shows what the diskette in A holds.
    drives.InsertBytes('B', medium);
    device.path = "/fake/fd0";
    device.backing = drives.ImagePath('B');
    device.rdev = makedev(2, 0);
    device.geometry = geometry;
    fake = &device;
    drives.MapDrive('A', device.path);
  }
  // A USB diskette drive 8:80 with a sysfs of its own; `subclass` of its USB interface.
  void UsbDrive(const std::vector<std::uint8_t> &medium, const char *subclass = "04") {
    drives.InsertBytes('B', medium);
    device.path = "/fake/sdf";
    device.backing = drives.ImagePath('B');
    device.rdev = makedev(8, 80);
    device.capacity = medium.size();
    fake = &device;
    std::string sys = drives.Folder() + "/sys", proc = drives.Folder() + "/proc";
    // The directory name has to agree with the device numbers set above, 8:80.
    std::string dir = sys + "/dev/block/8:80";
    fs::create_directories(dir + "/holders");
    fs::create_directories(sys + "/usb/1-1/1-1:1.0/host6/target6/6:0:0:0");
    // The way up from this link leads from 6:0:0:0 over target6 and host6 to the interface
    // directory 1-1:1.0, where bInterfaceSubClass lies. The link must not exist yet, which is why
    // tests that call this in a loop remove the folder first.
    fs::create_symlink(sys + "/usb/1-1/1-1:1.0/host6/target6/6:0:0:0", dir + "/device");
    std::ofstream(dir + "/removable") << "1\n";
    std::ofstream(dir + "/size") << medium.size() / 512 << "\n";
    std::ofstream(sys + "/usb/1-1/1-1:1.0/bInterfaceSubClass") << subclass << "\n";
    fs::create_directories(proc + "/self");
    // The one mount listed is on 254:1, so the fake device counts as not mounted.
    std::ofstream(proc + "/self/mountinfo") << "22 1 254:1 / / rw - ext4 /dev/vda1 rw\n";
    std::ofstream(proc + "/swaps") << "Filename Type Size Used Priority\n";
    drives::sys::SetRoots(sys.c_str(), proc.c_str());
    drives.MapDrive('A', device.path);
  }
  BIOSPARAMETERBLOCK ImageBlock(const std::vector<std::uint8_t> &bytes) {
    // The same medium as an image file in drive B:, for comparison.
    drives::sys::SetTable(previous_);
    zarvix_test::TempDrives other;
    other.InsertBytes('B', bytes);
    HFILE h = 0;
    BIOSPARAMETERBLOCK block{};
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which this function
    // cannot do, and would leave the host's table installed.
    EXPECT_EQ(Open("B:", &h), NO_ERROR);
    EXPECT_EQ(Query(h, &block), NO_ERROR);
    DosClose(h);
    drives::sys::SetTable(&table_);
    return block;
  }

  zarvix_test::TempDrives drives;
  FakeDevice device;
  drives::sys::Table table_;
  const drives::sys::Table *previous_ = nullptr;
};

// The size is counted in sectors of 512 bytes and must equal sectors * heads * tracks: 18 * 2 * 80
// = 2880.
constexpr floppy_struct k1440 = {2880, 18, 2, 80, 0, 0x1B, 0x00, 0xCF, 0x6C, nullptr};

}  // namespace

TEST_F(FakeDevices, AFloppyAndAnImageOfTheSameDisketteReportTheSameBlock) {
  std::vector<std::uint8_t> image = zarvix_test::TempDrives::FormattedImage(1440);
  BIOSPARAMETERBLOCK asImage = ImageBlock(image);
  Floppy(image, k1440);
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(device.lastOpenFlags & (O_EXCL | O_NONBLOCK), O_EXCL) << "exclusive, and checked by the driver";
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  EXPECT_EQ(0, std::memcmp(&block, &asImage, sizeof block));
  std::vector<std::uint8_t> track(9216);
  ASSERT_EQ(TrackAt(h, DSK_READTRACK, 79, 1, 18, 512, track.data()), NO_ERROR);
  // Cylinder 79, head 1 is track 79 * 2 + 1 = 159, the last of 160, so a wrong sector or head
  // count would show here.
  EXPECT_EQ(0, std::memcmp(track.data(), image.data() + 159 * 9216, 9216));
  DosClose(h);
}

TEST_F(FakeDevices, AnEmptyFloppyDriveIsNotReadyAndAnUnreadableDisketteAReadFault) {
  Floppy({}, k1440);
  device.medium = false;
  HFILE h = 0;
  EXPECT_EQ(Open("A:", &h), ERROR_NOT_READY);

  // A diskette whose first sector does not read: open, so that it can be formatted.
  device.medium = true;
  // The blocking open fails with ENXIO here just as it does for an empty drive. The O_NONBLOCK
  // flag checked below shows that the drive was opened the other way instead of being reported as
  // not ready.
  device.readable = false;
  device.detected = false;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_TRUE(device.lastOpenFlags & O_NONBLOCK);
  BIOSPARAMETERBLOCK block;
  EXPECT_EQ(Query(h, &block), ERROR_READ_FAULT);
  device.readable = true;  // the formatted track reads back
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), NO_ERROR);
  DosClose(h);

  device.openError = EBUSY;
  EXPECT_EQ(Open("A:", &h), ERROR_SHARING_VIOLATION) << "another user has the drive";
}

TEST_F(FakeDevices, AMountedFloppyIsRefusedBeforeItIsOpened) {
  Floppy(zarvix_test::TempDrives::FormattedImage(1440), k1440);
  std::string proc = drives.Folder() + "/proc";
  fs::create_directories(proc + "/self");
  // The second mount names /dev/fd0, not the fake's path, so it can be matched to this drive only
  // by its device number 2:0.
  std::ofstream(proc + "/self/mountinfo") << "22 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
                                          << "40 22 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n";
  std::ofstream(proc + "/swaps") << "Filename Type Size Used Priority\n";
  drives::sys::SetRoots((drives.Folder() + "/sys").c_str(), proc.c_str());
  HFILE h = 0;
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED_AT) << "mounted, and where is known";
  EXPECT_EQ(device.lastOpenFlags, 0) << "never opened";
}

TEST_F(FakeDevices, AWriteProtectedFloppyIsAskedBeforeAnythingIsWritten) {
  std::vector<std::uint8_t> image = zarvix_test::TempDrives::FormattedImage(1440);
  Floppy(image, k1440);
  device.writeProtected = true;
  HFILE h = 0;
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  EXPECT_EQ(device.lastOpenFlags & O_ACCMODE, O_RDONLY) << "the driver refused a writing open";
  std::vector<std::uint8_t> track(9216, 0x42);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), ERROR_WRITE_PROTECT);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_WRITE_PROTECT);
  // The fake would accept a write to a protected diskette, so the list of calls is the proof that
  // none was tried.
  for (const std::string &call : device.calls) EXPECT_NE(call, "pwrite");
  DosClose(h);
}

TEST_F(FakeDevices, FormattingAFloppyUsesTheDriversFormatsAndFlushesBeforeVerifying) {
  // A medium of zeros, so that the filler bytes 0xF6 show which part was formatted.
  Floppy(std::vector<std::uint8_t>(1474560, 0), k1440);
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(FormatAt(h, 0, 0, 10, 512), ERROR_FORMAT_LAYOUT) << "no driver format of 10 sectors";
  EXPECT_EQ(FormatAt(h, 0, 0, 36, 512), ERROR_FORMAT_LAYOUT) << "2.88M needs an extra-density drive";
  // 720K on a 1.44M drive: the driver's own 720K parameters.
  for (unsigned c = 0; c < 80; ++c)
    for (unsigned hd = 0; hd < 2; ++hd) ASSERT_EQ(FormatAt(h, c, hd, 9, 512), NO_ERROR);
  EXPECT_EQ(device.geometry.size, 1440u);
  EXPECT_EQ(device.geometry.rate, 0x02);
  EXPECT_EQ(FormatAt(h, 80, 0, 9, 512), ERROR_SEEK);
  // Each verify read comes after the driver's track buffer was flushed.
  bool flushed = false;
  // A flush counts for one read only: the flag is cleared after each pread, so two reads behind a
  // single flush would fail the test.
  for (const std::string &call : device.calls) {
    if (call == "FDFLUSH") flushed = true;
    if (call == "pread") {
      EXPECT_TRUE(flushed);
      flushed = false;
    }
  }
  std::vector<std::uint8_t> medium = drives.Contents('B');
  // 160 tracks of 9 * 512 = 4608 bytes make 737280. The rest of the larger backing file is not
  // looked at.
  EXPECT_EQ(std::vector<std::uint8_t>(medium.begin(), medium.begin() + 737280),
            std::vector<std::uint8_t>(737280, 0xF6));
  device.formatError = EBUSY;
  EXPECT_EQ(FormatAt(h, 3, 0, 9, 512), ERROR_DRIVE_LOCKED) << "another process has the drive open";
  DosClose(h);
}

TEST_F(FakeDevices, AUsbDriveReportsItsMediumLikeAnImage) {
  std::vector<std::uint8_t> image = zarvix_test::TempDrives::FormattedImage(720);
  BIOSPARAMETERBLOCK asImage = ImageBlock(image);
  UsbDrive(image);
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_TRUE(device.lastOpenFlags & O_EXCL);
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  EXPECT_EQ(0, std::memcmp(&block, &asImage, sizeof block));
  DosClose(h);

  device.writeProtected = true;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 9, 512, image.data()), ERROR_WRITE_PROTECT);
  DosClose(h);

  // A medium swapped for a large card while the drive is open is not written to.
  device.writeProtected = false;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  // The capacity alone changes, without a unit attention, so the size has to be asked for again
  // before a write. The query that fails then drops the geometry, and from there on the writes
  // fail for lack of one, even after the old capacity is back.
  device.capacity = 32ull << 30;
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 9, 512, image.data()), ERROR_DRIVE_TOO_LARGE);
  EXPECT_EQ(Query(h, &block), ERROR_DRIVE_TOO_LARGE);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 9, 512, image.data()), ERROR_SECTOR_NOT_FOUND);
  device.capacity = image.size();
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 9, 512, image.data()), ERROR_SECTOR_NOT_FOUND)
      << "no geometry until the medium is asked for again";
  for (const std::string &call : device.calls) EXPECT_NE(call, "pwrite");
  DosClose(h);
}

TEST_F(FakeDevices, AUsbDriveFormatsTheWholeDisketteAtTrackZero) {
  UsbDrive(std::vector<std::uint8_t>(1474560, 0));
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(FormatAt(h, 0, 0, 21, 512), ERROR_FORMAT_WHOLE_DISK) << "no UFI capacity of 21 sectors";
  EXPECT_EQ(FormatAt(h, 5, 0, 18, 512), ERROR_FORMAT_WHOLE_DISK) << "a single track cannot be formatted";
  EXPECT_TRUE(device.formatUnits.empty());
  ASSERT_EQ(FormatAt(h, 0, 0, 18, 512), NO_ERROR);
  ASSERT_EQ(device.formatUnits.size(), 160u);
  // Track 0 has formatted all 160 tracks, so the last command is for cylinder 79, side 1. Its
  // command has 12 bytes, hence the offsets of 12; the block count in the list is that of the
  // whole diskette, 2880, not of one track.
  const std::vector<std::uint8_t> &last = device.formatUnits.back();
  EXPECT_EQ(last[0], 0x04);       // FORMAT UNIT
  EXPECT_EQ(last[2], 79);         // track
  EXPECT_EQ(last[12 + 1], 0xB1);  // one track of side 1
  EXPECT_EQ((last[12 + 4] << 24) | (last[12 + 5] << 16) | (last[12 + 6] << 8) | last[12 + 7], 2880);
  EXPECT_EQ((last[12 + 10] << 8) | last[12 + 11], 512);
  for (unsigned t = 1; t < 160; ++t) ASSERT_EQ(FormatAt(h, t / 2, t % 2, 18, 512), NO_ERROR);
  EXPECT_EQ(device.formatUnits.size(), 160u) << "the later tracks only read back";
  DosClose(h);
}

TEST_F(FakeDevices, AUsbDeviceOfAnotherCommandSetIsNeverFormatted) {
  // Interface subclass 04 is UFI, the floppy command set; 06 is the SCSI transparent set, as USB
  // sticks commonly have.
  UsbDrive(std::vector<std::uint8_t>(1474560, 0), "06");
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(device.formatUnits.empty());
  DosClose(h);
}

namespace {

constexpr floppy_struct k1200 = {2400, 15, 2, 80, 0, 0x1B, 0x00, 0xDF, 0x54, nullptr};

// The image with its boot sector saying this shape.
std::vector<std::uint8_t> WithShape(std::vector<std::uint8_t> image, unsigned sectorsPerTrack,
                                    unsigned total) {
  // The boot sector is little-endian: 1600 sectors are 0x0640, stored as 0x40 in byte 19 and 0x06
  // in byte 20. Only the low byte of the sectors per track is set, so the count must stay below
  // 256.
  image[24] = std::uint8_t(sectorsPerTrack);
  image[19] = std::uint8_t(total), image[20] = std::uint8_t(total >> 8);
  return image;
}

unsigned CountOf(const std::vector<std::string> &calls, const std::string &name) {
  unsigned n = 0;
  // The whole entry has to match: SCSI commands are listed with their opcode, as in "SG_IO 4", and
  // plain "SG_IO" would count none.
  for (const std::string &c : calls) n += c == name;
  return n;
}

}  // namespace

TEST(FloppyFormats, EachDriveKindKnowsItsShapesWithTheirCylinders) {
  struct Case {
    char kind;
    unsigned sectors, heads, cylinders;
    unsigned wantSize, wantStretch;  // 0: no such format on that drive
  } cases[] = {
      {'d', 8, 1, 40, 320, 0},   {'d', 9, 1, 40, 360, 0},   {'d', 8, 2, 40, 640, 0},
      {'d', 9, 2, 40, 720, 0},   {'h', 8, 1, 40, 320, 1},   {'h', 9, 1, 40, 360, 1},
      {'h', 8, 2, 40, 640, 1},   {'h', 9, 2, 40, 720, 1},   {'h', 9, 2, 80, 1440, 0},
      {'h', 15, 2, 80, 2400, 0}, {'H', 9, 2, 80, 1440, 0},  {'H', 18, 2, 80, 2880, 0},
      {'H', 21, 2, 80, 3360, 0}, {'H', 21, 2, 82, 3444, 0}, {'E', 36, 2, 80, 5760, 0},
      {'H', 36, 2, 80, 0, 0},    {'d', 9, 2, 80, 0, 0},     {'H', 9, 2, 40, 0, 0},
      {'h', 9, 0, 0, 720, 1},  // shape unknown yet: two heads, double-stepped first
  };
  for (const Case &c : cases) {
    const floppy_struct *f = drives::FloppyFormatFor(c.kind, std::uint16_t(c.sectors), 512,
                                                     std::uint16_t(c.heads), std::uint16_t(c.cylinders));
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.sectors) + "/" + std::to_string(c.heads) +
                 "/" + std::to_string(c.cylinders));
    if (c.wantSize == 0) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, c.wantSize);
    // The stretch bit makes the drive step twice for each track, which a 40-track diskette needs
    // on an 80-track drive; that is why the same shape wants 0 on 'd' and 1 on 'h'.
    EXPECT_EQ(f->stretch & FD_STRETCH, c.wantStretch);
    // Catches a table entry whose sector total does not fit its own shape, such as 3444 for 21 * 2
    // * 82.
    EXPECT_EQ(f->size, f->sect * f->head * f->track);
  }
}

TEST_F(FakeDevices, ABootSectorOfAFormatTheDriverDidNotDetectIsSetAndConfirmed) {
  // 10 sectors * 2 heads * 80 cylinders are 1600, so the boot sector agrees with itself and is
  // turned down only because the driver has no such format.
  std::vector<std::uint8_t> odd = WithShape(zarvix_test::TempDrives::FormattedImage(1440), 10, 1600);
  struct Case {
    const char *name;
    std::vector<std::uint8_t> medium;
    unsigned physical;  // sectors a track really holds
    // The FDSETPRM count tells the path taken: 0 when nothing was tried, 1 when the boot sector's
    // format was set and kept, 2 when 21 sectors were set, failed to read and 18 were put back.
    unsigned wantSectors, wantSetprm;
  } cases[] = {
      {"DMF, detected as 18 sectors", zarvix_test::TempDrives::FormattedImage(1680), 21, 21, 1},
      {"says DMF, has 18 sectors", zarvix_test::TempDrives::FormattedImage(1680), 18, 18, 2},
      {"1.44M as detected", zarvix_test::TempDrives::FormattedImage(1440), 18, 18, 0},
      {"10 sectors: no format of the driver", odd, 18, 18, 0},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty call list and no detected geometry. `fake` stays valid, as
    // the object is assigned in place.
    device = FakeDevice{};
    Floppy(c.medium, k1440);
    device.physicalSectors = c.physical;
    HFILE h = 0;
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    EXPECT_EQ(unsigned(block.usSectorsPerTrack), c.wantSectors);
    EXPECT_EQ(device.geometry.sect, c.wantSectors) << "the driver is left in the format reported";
    EXPECT_EQ(CountOf(device.calls, "FDSETPRM"), c.wantSetprm);
    std::vector<std::uint8_t> track(c.wantSectors * 512);
    ASSERT_EQ(TrackAt(h, DSK_READTRACK, 79, 1, c.wantSectors, 512, track.data()), NO_ERROR);
    if (c.physical == c.wantSectors) {
      EXPECT_EQ(0, std::memcmp(track.data(), c.medium.data() + 159 * track.size(), track.size()));
    }
    DosClose(h);
  }
}

TEST_F(FakeDevices, AFortyTrackDisketteOnAFiveInchHighDensityDriveIsDoubleStepped) {
  struct Case {
    unsigned kib, heads, cylinders, wantStretch;
  } cases[] = {{360, 2, 40, 1}, {180, 1, 40, 1}, {720, 2, 80, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kib) + "K");
    device = FakeDevice{};
    Floppy(std::vector<std::uint8_t>(1228800, 0), k1200);
    device.driveType = "h1200";
    std::vector<std::uint8_t> source = zarvix_test::TempDrives::FormattedImage(c.kib);
    HFILE h = 0;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    // The write job's order: format a track, then write it.
    for (unsigned cyl = 0; cyl < c.cylinders; ++cyl)
      for (unsigned hd = 0; hd < c.heads; ++hd) {
        // The call names 9 sectors a track but neither heads nor cylinders, and 360K, 180K and
        // 720K all fit that. The boot sector written with the first track carries the shape, so
        // writing after each format matters here.
        ASSERT_EQ(FormatAt(h, cyl, hd, 9, 512), NO_ERROR) << cyl << "/" << hd;
        ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, cyl, hd, 9, 512, source.data() + (cyl * c.heads + hd) * 4608),
                  NO_ERROR);
      }
    EXPECT_EQ(device.geometry.stretch & FD_STRETCH, c.wantStretch);
    EXPECT_EQ(device.geometry.track, c.cylinders);
    EXPECT_EQ(FormatAt(h, c.cylinders, 0, 9, 512), ERROR_SEEK) << "beyond the diskette's format";
    DosClose(h);
  }
}

TEST_F(FakeDevices, AFloppyTakenOutOrChangedDuringAJobFailsTheJobAndIsNeverWritten) {
  struct Case {
    bool other;  // another diskette put in, else none
    APIRET want, wantQuery;
  } cases[] = {{true, ERROR_WRONG_DISK, NO_ERROR}, {false, ERROR_NOT_READY, ERROR_NOT_READY}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.other ? "changed" : "taken out");
    device = FakeDevice{};
    std::vector<std::uint8_t> image = zarvix_test::TempDrives::FormattedImage(1440);
    Floppy(image, k1440);
    HFILE h = 0;
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    std::vector<std::uint8_t> track(9216, 0x42);
    ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 3, 0, 18, 512, track.data()), NO_ERROR);
    // Taken after the write that is meant to succeed. Comparing bytes later also catches a track
    // format, which changes the file without a pwrite.
    std::vector<std::uint8_t> before = drives.Contents('B');
    ChangeDiskette(device, c.other);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 4, 0, 18, 512, track.data()), c.want);
    EXPECT_EQ(TrackAt(h, DSK_READTRACK, 5, 0, 18, 512, track.data()), c.want);
    EXPECT_EQ(FormatAt(h, 6, 0, 18, 512), c.want) << "never write-protected";
    // The change stays in force for the open drive until Query takes in the diskette now present;
    // otherwise a job could go on writing to the wrong one.
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 7, 0, 18, 512, track.data()), c.want) << "and so it stays";
    EXPECT_EQ(drives.Contents('B'), before);
    EXPECT_EQ(Query(h, &block), c.wantQuery) << "a new query takes the diskette now in the drive";
    if (c.other) {
      EXPECT_EQ(TrackAt(h, DSK_READTRACK, 5, 0, 18, 512, track.data()), NO_ERROR);
    }
    DosClose(h);
  }
}

TEST_F(FakeDevices, AVerifyReadsPastTheCachesAndFailsWhenTheTrackBufferStaysFull) {
  Floppy(zarvix_test::TempDrives::FormattedImage(1440), k1440);
  HFILE h = 0;
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_TRUE(device.lastOpenFlags & O_DIRECT);
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  // The expected data is the start of the medium itself, cut to one track of 18 * 512 = 9216
  // bytes, so the first verify has to match.
  std::vector<std::uint8_t> track = drives.Contents('B');
  track.resize(9216);
  EXPECT_EQ(TrackAt(h, DSK_VERIFYTRACK, 0, 0, 18, 512, track.data()), NO_ERROR);
  device.flushError = EIO;
  EXPECT_NE(TrackAt(h, DSK_VERIFYTRACK, 0, 0, 18, 512, track.data()), NO_ERROR)
      << "the driver's buffer, not the diskette, would be compared";
  DosClose(h);
}

TEST_F(FakeDevices, AUsbMediumTakenOutOrChangedDuringAJobStopsTheWrite) {
  struct Case {
    const char *name;
    std::uint64_t capacity;
    bool unitAttention;
    APIRET want;
  } cases[] = {
      {"taken out", 0, false, ERROR_NOT_READY},
      {"a 720K diskette put in", 737280, false, ERROR_WRONG_DISK},
      {"one of the same size, told by the drive", 1474560, true, ERROR_WRONG_DISK},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    device = FakeDevice{};
    // UsbDrive creates a symbolic link in this folder and would throw if the one from the case
    // before were still there.
    fs::remove_all(drives.Folder() + "/sys");
    fs::remove_all(drives.Folder() + "/proc");
    UsbDrive(zarvix_test::TempDrives::FormattedImage(1440));
    HFILE h = 0;
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    device.capacity = c.capacity;
    device.medium = c.capacity != 0;
    // With the capacity unchanged this is the only sign of the new diskette. The fake gives it
    // once, so the second failing write below shows that the change is remembered.
    device.unitAttention = c.unitAttention;
    std::vector<std::uint8_t> track(9216, 0x42);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 40, 0, 18, 512, track.data()), c.want);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 41, 0, 18, 512, track.data()), c.want);
    EXPECT_EQ(CountOf(device.calls, "pwrite"), 0u);
    DosClose(h);
  }
}

TEST_F(FakeDevices, AnEmptyUsbDriveIsNotReadyAndAnUnformattedDisketteIsFormatted) {
  UsbDrive(std::vector<std::uint8_t>(1474560, 0));
  device.capacity = 0;
  device.medium = false;
  HFILE h = 0;
  BIOSPARAMETERBLOCK block;
  // Unlike the floppy, an empty USB drive can be opened; that it is empty comes out at the query
  // and the format.
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(Query(h, &block), ERROR_NOT_READY) << "a \"when needed\" write must not format it";
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_NOT_READY);
  EXPECT_TRUE(device.formatUnits.empty());
  DosClose(h);

  device.medium = true;
  // The capacity is still 0 from the empty drive; the medium gets one only through the format and
  // the reset after it.
  device.formatted = false;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(Query(h, &block), ERROR_READ_FAULT);
  ASSERT_EQ(FormatAt(h, 0, 0, 18, 512), NO_ERROR);
  EXPECT_EQ(device.formatUnits.size(), 160u);
  // One reset serves all 160 track formats. Without it the fake would keep the capacity at 0 and
  // the query below would not find 2880 sectors.
  EXPECT_EQ(CountOf(device.calls, "SG_SCSI_RESET"), 1u);
  ASSERT_EQ(Query(h, &block), NO_ERROR) << "the new capacity, seen by a new open";
  EXPECT_EQ(unsigned(block.cSectors), 2880u);
  DosClose(h);
}

TEST_F(FakeDevices, AUsbFormatIsAskedOfTheDriveAndItsRefusalsReportedAsTheDrivesOwn) {
  struct Case {
    const char *name;
    std::vector<std::uint32_t> formattable;
    int sgError, resetError;
    APIRET want;
    std::size_t wantFormatUnits;
  } cases[] = {
      {"1.44M not among the medium's capacities, which are named", {1440}, 0, 0, ERROR_FORMAT_CAPACITIES, 0},
      {"no SCSI commands through this device", {2880}, EINVAL, 0, ERROR_NOT_SUPPORTED, 0},
      {"the reset refused", {2880}, 0, EPERM, ERROR_ACCESS_DENIED, 160},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    device = FakeDevice{};
    fs::remove_all(drives.Folder() + "/sys");
    fs::remove_all(drives.Folder() + "/proc");
    UsbDrive(std::vector<std::uint8_t>(1474560, 0));
    device.formattable = c.formattable;
    device.sgError = c.sgError;
    device.resetError = c.resetError;
    HFILE h = 0;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), c.want);
    // Shows how far each case got: the first two stop before any format command, while a refused
    // reset comes after all 160, so the diskette has been formatted although the call fails.
    EXPECT_EQ(device.formatUnits.size(), c.wantFormatUnits);
    if (c.want == ERROR_FORMAT_CAPACITIES) {
      CHAR details[64];
      PCHAR table[9] = {};
      ULONG count = 0;
      ASSERT_EQ(DosQueryDriveReason('A', c.want, details, sizeof details, table, 9, &count), NO_ERROR);
      ASSERT_EQ(count, 1u);
      // The only capacity in this case is 1440 blocks of 512 bytes, which is 720 KB.
      EXPECT_STREQ(table[0], "720 KB") << "what the drive offers for this medium";
    }
    DosClose(h);
  }
}
