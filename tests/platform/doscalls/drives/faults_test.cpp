// Failures of the host, injected through the drives' system-call table, and once for real
// on a full file system: each comes back as the number a user of a diskette drive expects.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
using drives::sys::Call;

namespace {

class DriveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    image = drives.InsertFormatted('A', 1440);
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    drives::sys::ClearFaults();
  }
  void TearDown() override {
    drives::sys::ClearFaults();
    DosClose(h);
  }
  APIRET ReadTrack(unsigned track) {
    return TrackAt(h, DSK_READTRACK, track / 2, track % 2, 18, 512, buf.data());
  }
  APIRET WriteTrack(unsigned track, ULONG function = DSK_WRITETRACK) {
    return TrackAt(h, function, track / 2, track % 2, 18, 512, image.data() + track * 9216);
  }

  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(9216);
  HFILE h = 0;
};

}  // namespace

TEST_F(DriveFaults, AnIoErrorAtTheThirdTrackReadIsAReadFault) {
  drives::sys::InjectFault(Call::Pread, 3, EIO);
  EXPECT_EQ(ReadTrack(0), NO_ERROR);
  EXPECT_EQ(ReadTrack(1), NO_ERROR);
  EXPECT_EQ(ReadTrack(2), ERROR_READ_FAULT);
  EXPECT_EQ(ReadTrack(3), NO_ERROR) << "a fault that fires once";
}

TEST_F(DriveFaults, AFullDiskFromTheFifthWriteOn) {
  drives::sys::InjectFault(Call::Pwrite, 5, ENOSPC, /*sticky=*/true);
  for (unsigned t = 0; t < 4; ++t) EXPECT_EQ(WriteTrack(t), NO_ERROR);
  EXPECT_EQ(WriteTrack(4), ERROR_DISK_FULL);
  EXPECT_EQ(WriteTrack(5), ERROR_DISK_FULL);
  EXPECT_EQ(drives::sys::CallCount(Call::Pwrite), 6u);
}

TEST_F(DriveFaults, EachHostErrorMapsToTheDrivesNumber) {
  struct Case {
    const char *what;
    Call call;
    int error;
    ULONG function;
    APIRET rc;
  } cases[] = {
      {"read EIO", Call::Pread, EIO, DSK_READTRACK, ERROR_READ_FAULT},
      {"read, medium gone", Call::Pread, ENOMEDIUM, DSK_READTRACK, ERROR_NOT_READY},
      {"read ENXIO", Call::Pread, ENXIO, DSK_READTRACK, ERROR_NOT_READY},
      {"write EIO", Call::Pwrite, EIO, DSK_WRITETRACK, ERROR_WRITE_FAULT},
      {"write EROFS", Call::Pwrite, EROFS, DSK_WRITETRACK, ERROR_WRITE_PROTECT},
      {"write EPERM", Call::Pwrite, EPERM, DSK_WRITETRACK, ERROR_WRITE_PROTECT},
      {"write EDQUOT", Call::Pwrite, EDQUOT, DSK_WRITETRACK, ERROR_DISK_FULL},
      {"write EAGAIN", Call::Pwrite, EAGAIN, DSK_WRITETRACK, ERROR_WRITE_FAULT},
      {"write EBUSY", Call::Pwrite, EBUSY, DSK_WRITETRACK, ERROR_WRITE_FAULT},
      {"sync EBUSY", Call::Fdatasync, EBUSY, DSK_WRITETRACK, ERROR_WRITE_FAULT},
      {"sync EIO", Call::Fdatasync, EIO, DSK_WRITETRACK, ERROR_WRITE_FAULT},
      {"sync ENOSPC", Call::Fdatasync, ENOSPC, DSK_WRITETRACK, ERROR_DISK_FULL},
      {"verify read EIO", Call::Pread, EIO, DSK_VERIFYTRACK, ERROR_CRC},
      {"read, unknown failure", Call::Pread, EOVERFLOW, DSK_READTRACK, ERROR_GEN_FAILURE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    drives::sys::InjectFault(c.call, 1, c.error);
    EXPECT_EQ(c.function == DSK_READTRACK ? ReadTrack(7) : WriteTrack(7, c.function), c.rc);
    drives::sys::ClearFaults();
  }
  BIOSPARAMETERBLOCK block;
  drives::sys::InjectFault(Call::Pread, 1, EIO);
  EXPECT_EQ(Query(h, &block), ERROR_READ_FAULT);
}

TEST_F(DriveFaults, FormattingFailuresAreWriteFaultsOrAFullDisk) {
  drives::sys::InjectFault(Call::Pwrite, 1, EIO);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_WRITE_FAULT);
  drives::sys::InjectFault(Call::Ftruncate, 1, EIO);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_WRITE_FAULT);
  drives::sys::InjectFault(Call::Pwrite, 1, ENOSPC);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_DISK_FULL);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), NO_ERROR);
}

TEST(DriveOpenFaults, HostErrorsAtTheOpen) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  HFILE h = 0;
  struct Case {
    Call call;
    int error;
    APIRET rc;
  } cases[] = {{Call::Open, EBUSY, ERROR_SHARING_VIOLATION},
               {Call::Flock, EWOULDBLOCK, ERROR_SHARING_VIOLATION},
               {Call::Open, EACCES, ERROR_ACCESS_DENIED},
               {Call::Open, ENXIO, ERROR_NOT_READY},
               {Call::Stat, ENOTDIR, ERROR_PATH_NOT_FOUND}};
  for (const Case &c : cases) {
    drives::sys::InjectFault(c.call, 1, c.error, /*sticky=*/true);
    EXPECT_EQ(Open("A:", &h), c.rc) << c.error;
    drives::sys::ClearFaults();
  }
  ASSERT_EQ(Open("A:", &h), NO_ERROR) << "a failed open leaves the drive free";
  DosClose(h);
}

// A real full file system: a small tmpfs holding an unformatted image that is formatted
// until the space runs out.
TEST(DriveFullDisk, FormattingOnASmallTmpfsEndsInDiskFull) {
  zarvix_test::TempDrives drives;
  std::string mountPoint = drives.Folder() + "/small";
  std::filesystem::create_directory(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
  std::string path = mountPoint + "/B.img";
  {
    std::FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
  }
  drives.MapDrive('B', path);
  HFILE h = 0;
  APIRET rc = Open("B:", &h);
  unsigned formatted = 0;
  if (rc == NO_ERROR) {
    for (unsigned t = 0; t < 160 && (rc = FormatAt(h, t / 2, t % 2, 18, 512)) == NO_ERROR; ++t) ++formatted;
    DosClose(h);
  }
  umount2(mountPoint.c_str(), MNT_DETACH);
  EXPECT_EQ(rc, ERROR_DISK_FULL);
  EXPECT_GT(formatted, 2u);
  EXPECT_LT(formatted, 8u);
}

// A copy onto an image that failed after formatting track 0 but before writing it leaves
// only filler: the next open finds an unformatted diskette, so the copy can be retried.
TEST(DrivePartialFormat, FillerLeftByAFailedCopyIsAnUnformattedDiskette) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('B', 1440);
  HFILE h = 0;
  ASSERT_EQ(Open("B:", &h), NO_ERROR);
  ASSERT_EQ(FormatAt(h, 0, 0, 18, 512), NO_ERROR);
  std::vector<std::uint8_t> track(9216, 0x5A);
  drives::sys::InjectFault(Call::Pwrite, 1, EIO);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), ERROR_WRITE_FAULT);
  drives::sys::ClearFaults();
  DosClose(h);
  ASSERT_EQ(drives.Contents('B'), std::vector<std::uint8_t>(9216, 0xF6));

  ASSERT_EQ(Open("B:", &h), NO_ERROR);
  BIOSPARAMETERBLOCK block;
  EXPECT_EQ(Query(h, &block), ERROR_READ_FAULT);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), NO_ERROR);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), NO_ERROR);
  DosClose(h);

  // Anything but filler in a file of no diskette's size is still no diskette.
  std::vector<std::uint8_t> almost(9216, 0xF6);
  almost[5000] = 0;
  drives.InsertBytes('B', almost);
  EXPECT_EQ(Open("B:", &h), ERROR_IMAGE_UNKNOWN);
  EXPECT_EQ(drives.Contents('B'), almost);
}

// An image on a read-only file system (a CD, a read-only mount), or one made immutable
// (EPERM), is a write-protected diskette: it can be read, and writing to it is refused.
TEST(DriveOpenFaults, AnImageThatCannotBeOpenedForWritingIsWriteProtected) {
  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
  for (int error : {EROFS, EPERM}) {
    SCOPED_TRACE(error);
    drives::sys::InjectFault(Call::Open, 1, error);  // the read-write open
    HFILE h = 0;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    drives::sys::ClearFaults();
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    std::vector<std::uint8_t> track(9216);
    EXPECT_EQ(TrackAt(h, DSK_READTRACK, 0, 0, 18, 512, track.data()), NO_ERROR);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), ERROR_WRITE_PROTECT);
    EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_WRITE_PROTECT);
    DosClose(h);
  }
  EXPECT_EQ(drives.Contents('A'), image);
}

// A file whose contents cannot be read at the open cannot be told to be a diskette image:
// it is refused, never taken for an unformatted diskette that a write would format.
TEST(DriveOpenFaults, AFileThatCannotBeReadIsNotOpened) {
  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> text(2000, 'x');
  drives.InsertBytes('B', text);
  HFILE h = 0;
  // Every read fails, not just the first: the open may read the kernel's list of loop
  // devices before the file, when another test has one attached.
  drives::sys::InjectFault(Call::Pread, 1, EIO, true);
  APIRET rc = Open("B:", &h);
  drives::sys::ClearFaults();
  EXPECT_EQ(rc, ERROR_READ_FAULT);
  if (rc == NO_ERROR) {
    EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_WRITE_PROTECT) << "it was formatted";
    DosClose(h);
  }
  EXPECT_EQ(drives.Contents('B'), text);

  drives.InsertBytes('B', std::vector<std::uint8_t>(5 * 1024 * 1024, 'x'));
  drives::sys::InjectFault(Call::Pread, 1, EIO, true);
  rc = Open("B:", &h);
  drives::sys::ClearFaults();
  EXPECT_EQ(rc, ERROR_IMAGE_TOO_LARGE) << "its size alone says it is no diskette";
  if (rc == NO_ERROR) DosClose(h);
}
