// The floppy and USB drive code on stand-ins for the kernel: a system-call table that
// answers the floppy driver's and sd's ioctls the way linux-diskettes notes describe, over
// a regular file that holds the medium. Real hardware and the real driver are not here.
#include <gtest/gtest.h>
#include <fcntl.h>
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

#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
namespace fs = std::filesystem;

namespace {

// One made-up device at `path` (block device `rdev`) whose medium is the file `backing`.
struct FakeDevice {
  std::string path, backing;
  dev_t rdev = 0;
  bool medium = true, readable = true, writeProtected = false, detected = false;
  int openError = 0, formatError = 0;
  floppy_struct geometry{};
  std::uint64_t capacity = 0;  // sd: bytes
  std::set<int> fds;
  int lastOpenFlags = 0;
  std::vector<std::string> calls;  // "pread", "FDFLUSH", "SG_IO" ... in order
  std::vector<std::vector<std::uint8_t>> formatUnits;  // SG_IO: CDB + parameter list
};

FakeDevice *fake = nullptr;

bool Ours(int fd) { return fake && fake->fds.count(fd); }
const drives::sys::Table &Host() { return drives::sys::HostTable(); }

int FakeOpen(const char *path, int flags, mode_t mode) {
  if (!fake || fake->path != path) return Host().open(path, flags, mode);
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
  if (major(fake->rdev) == 2 && !(flags & O_NONBLOCK) && fake->writeProtected && (flags & O_ACCMODE) != O_RDONLY) {
    errno = EROFS;
    return -1;
  }
  if (major(fake->rdev) == 2 && !(flags & O_NONBLOCK)) fake->detected = true;
  int fd = Host().open(fake->backing.c_str(), O_RDWR, 0);
  if (fd >= 0) fake->fds.insert(fd);
  return fd;
}

int FakeClose(int fd) {
  if (fake) fake->fds.erase(fd);
  return Host().close(fd);
}

int FakeStat(const char *path, struct stat *st) {
  if (!fake || fake->path != path) return Host().stat(path, st);
  *st = {};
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
  fake->calls.push_back("pread");
  if (!fake->medium || !fake->readable) {
    errno = EIO;
    return -1;
  }
  fake->detected = true;
  return Host().pread(fd, buf, n, off);
}

ssize_t FakePwrite(int fd, const void *buf, size_t n, off_t off) {
  if (!Ours(fd)) return Host().pwrite(fd, buf, n, off);
  fake->calls.push_back("pwrite");
  return Host().pwrite(fd, buf, n, off);
}

int FloppyIoctl(unsigned long request, void *arg) {
  FakeDevice &d = *fake;
  switch (request) {
    case FDGETPRM:
      if (!d.medium || !d.detected) return errno = ENODEV, -1;
      *static_cast<floppy_struct *>(arg) = d.geometry;
      return 0;
    case FDPOLLDRVSTAT: {
      auto *state = static_cast<floppy_drive_struct *>(arg);
      *state = {};
      state->flags = !d.medium ? FD_DISK_CHANGED | FD_VERIFY : d.writeProtected ? 0 : FD_DISK_WRITABLE;
      return 0;
    }
    case FDGETDRVTYP:
      std::strcpy(static_cast<char *>(arg), "H1440");
      return 0;
    case FDSETPRM:
      d.geometry = *static_cast<const floppy_struct *>(arg);
      d.detected = true;
      return 0;
    case FDFMTBEG:
      return d.writeProtected || !d.medium ? (errno = EROFS, -1) : 0;
    case FDFMTTRK: {
      const auto *track = static_cast<const format_descr *>(arg);
      if (d.formatError) return errno = d.formatError, -1;
      if (track->track >= d.geometry.track || track->head >= d.geometry.head) return errno = EINVAL, -1;
      std::size_t bytes = std::size_t(d.geometry.sect) * 512;
      std::vector<std::uint8_t> filler(bytes, 0xF6);
      std::ofstream out(d.backing, std::ios::binary | std::ios::in | std::ios::out);
      out.seekp(std::streamoff((track->track * d.geometry.head + track->head) * bytes));
      out.write(reinterpret_cast<const char *>(filler.data()), std::streamsize(bytes));
      return 0;
    }
    case FDFMTEND:
    case FDFLUSH:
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
      std::vector<std::uint8_t> command(io->cmdp, io->cmdp + io->cmd_len);
      const auto *list = static_cast<const std::uint8_t *>(io->dxferp);
      command.insert(command.end(), list, list + io->dxfer_len);
      d.formatUnits.push_back(command);
      io->status = 0;
      io->host_status = 0;
      io->driver_status = 0;
      return 0;
    }
    case SG_SCSI_RESET:
      return 0;
  }
  return errno = ENOTTY, -1;
}

int FakeIoctl(int fd, unsigned long request, void *arg) {
  if (!Ours(fd)) return Host().ioctl(fd, request, arg);
  const char *name = request == FDFLUSH ? "FDFLUSH" : request == BLKFLSBUF ? "BLKFLSBUF" : nullptr;
  if (name) fake->calls.push_back(name);
  if (request == BLKFLSBUF) return 0;
  return major(fake->rdev) == 2 ? FloppyIoctl(request, arg) : SdIoctl(request, arg);
}

// Installs the fake for a test and takes it away after.
class FakeDevices : public ::testing::Test {
 protected:
  void SetUp() override {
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
    drives::sys::SetTable(previous_);
    drives::sys::SetRoots(nullptr, nullptr);
    fake = nullptr;
  }
  // A 3.5-inch high-density floppy drive with this medium in it (empty: unformatted).
  void Floppy(const std::vector<std::uint8_t> &medium, const floppy_struct &geometry) {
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
    std::string dir = sys + "/dev/block/8:80";
    fs::create_directories(dir + "/holders");
    fs::create_directories(sys + "/usb/1-1/1-1:1.0/host6/target6/6:0:0:0");
    fs::create_symlink(sys + "/usb/1-1/1-1:1.0/host6/target6/6:0:0:0", dir + "/device");
    std::ofstream(dir + "/removable") << "1\n";
    std::ofstream(dir + "/size") << medium.size() / 512 << "\n";
    std::ofstream(sys + "/usb/1-1/1-1:1.0/bInterfaceSubClass") << subclass << "\n";
    fs::create_directories(proc + "/self");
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
  std::ofstream(proc + "/self/mountinfo") << "22 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
                                          << "40 22 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n";
  std::ofstream(proc + "/swaps") << "Filename Type Size Used Priority\n";
  drives::sys::SetRoots((drives.Folder() + "/sys").c_str(), proc.c_str());
  HFILE h = 0;
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED);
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
  for (const std::string &call : device.calls) EXPECT_NE(call, "pwrite");
  DosClose(h);
}

TEST_F(FakeDevices, FormattingAFloppyUsesTheDriversFormatsAndFlushesBeforeVerifying) {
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
  for (const std::string &call : device.calls) {
    if (call == "FDFLUSH") flushed = true;
    if (call == "pread") {
      EXPECT_TRUE(flushed);
      flushed = false;
    }
  }
  std::vector<std::uint8_t> medium = drives.Contents('B');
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
  device.capacity = 32ull << 30;
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 9, 512, image.data()), ERROR_DRIVE_TOO_LARGE);
  EXPECT_EQ(Query(h, &block), ERROR_READ_FAULT);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 9, 512, image.data()), ERROR_DRIVE_TOO_LARGE);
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
  UsbDrive(std::vector<std::uint8_t>(1474560, 0), "06");
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_FORMAT_WHOLE_DISK);
  EXPECT_TRUE(device.formatUnits.empty());
  DosClose(h);
}
