// Opening drives: names, what the drive's path may be, and exclusive use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "doscalls/drives/drive_table.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

TEST(DriveOpen, DriveNamesAreOneLetterAndAColon) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  drives.InsertFormatted('B', 720);
  HFILE h = 0;
  for (const char *name : {"A:", "a:", "B:", "b:"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Open(name, &h), NO_ERROR);
    EXPECT_EQ(DosClose(h), NO_ERROR);
  }
  // C: and Z: have the right shape but name drives other than the two set up here. The others each
  // break the shape: a missing colon, a path after it, two letters, a digit, no name at all.
  for (const char *name : {"C:", "Z:", "A", "A:\\", "AB:", "1:", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Open(name, &h), ERROR_INVALID_DRIVE);
  }
  // The first loop closed the handle of its last open, and a refused open must not leave a live
  // one in h, so one more close has to fail.
  EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);
}

TEST(DriveOpen, OnlyWholeDriveOpensOfAnExistingDrive) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  HFILE h = 0;
  ULONG action = 0;
  // Each refused call differs from the accepted one at the end in a single argument: here the mode
  // lacks OPEN_FLAGS_DASD, in the next two the action asks to replace or to create. The final call
  // shows that the remaining arguments are good.
  EXPECT_EQ(
      DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, kProgramMode & ~OPEN_FLAGS_DASD, nullptr),
      ERROR_NOT_SUPPORTED);
  EXPECT_EQ(DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_REPLACE_IF_EXISTS, kProgramMode, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                    kProgramMode, nullptr),
            ERROR_INVALID_PARAMETER);
  ASSERT_EQ(DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, kProgramMode, nullptr), NO_ERROR);
  EXPECT_EQ(action, ULONG(FILE_EXISTED));
  DosClose(h);
}

TEST(DriveOpen, WhatTheDrivePathHolds) {
  zarvix_test::TempDrives drives;
  std::string folder = drives.Folder() + "/folder", fifo = drives.Folder() + "/fifo";
  std::filesystem::create_directory(folder);
  // Nothing holds the other end of this fifo, so a plain blocking open for reading would hang the
  // test instead of returning an error.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  HFILE h = 0;

  EXPECT_EQ(Open("A:", &h), ERROR_NOT_READY) << "no image file: an empty drive";
  drives.MapDrive('A', folder);
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_IS_FOLDER);
  drives.MapDrive('A', fifo);
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_NOT_DISKETTE);
  drives.MapDrive('A', "/dev/null");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_NOT_DISKETTE);
  // The kernel's own files are regular and empty, but writing to them changes the system.
  drives.MapDrive('A', "/proc/self/comm");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_NOT_DISKETTE);
  drives.MapDrive('A', "");
  EXPECT_EQ(Open("A:", &h), ERROR_INVALID_DRIVE) << "an unmapped drive";

  APIRET error = 0;
  drives::LastRefusedPath('A', &error);
  // The mappings above pointed A elsewhere. It has to name the fixture's own image file again,
  // because that is the file InsertBytes fills.
  drives.MapDrive('A', drives.ImagePath('A'));
  drives.InsertBytes('A', std::vector<std::uint8_t>(5 * 1024 * 1024, 0));
  EXPECT_EQ(Open("A:", &h), ERROR_IMAGE_TOO_LARGE);
  EXPECT_EQ(drives::LastRefusedPath('A', &error), drives.ImagePath('A'));
  EXPECT_EQ(error, ULONG(ERROR_IMAGE_TOO_LARGE));
  // 1,000,000 bytes is 1953 sectors of 512 and 64 bytes over, so the size matches no format, and
  // the zeros hold no usable parameter block either. It is below the 5 MiB refused above, which is
  // why the error differs.
  drives.InsertBytes('A', std::vector<std::uint8_t>(1000 * 1000, 0));
  EXPECT_EQ(Open("A:", &h), ERROR_IMAGE_UNKNOWN) << "no diskette size and no boot sector";
  std::vector<std::uint8_t> text(2000, 'x');
  drives.InsertBytes('A', text);
  EXPECT_EQ(Open("A:", &h), ERROR_IMAGE_UNKNOWN);
  EXPECT_EQ(text, drives.Contents('A')) << "a refused file is left as it was";
}

TEST(DriveOpen, UnformattedAndWriteProtectedDiskettes) {
  zarvix_test::TempDrives drives;
  HFILE h = 0;
  BIOSPARAMETERBLOCK block;
  // An empty file is a diskette without a format, unlike a missing file, which is an empty drive.
  // It opens and locks so that it can be formatted, but there is no size or boot sector to answer
  // a query from.
  drives.InsertBytes('A', {});
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(Lock(h), NO_ERROR);
  EXPECT_EQ(Query(h, &block), ERROR_READ_FAULT);
  DosClose(h);

  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
  drives.SetWriteProtected('A', true);
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  // One track of a 1440K diskette: 18 sectors of 512 bytes are 9216. The fill differs from the
  // image, so the comparison at the end would show a write that got through despite its error
  // code.
  std::vector<std::uint8_t> track(9216, 0x11);
  EXPECT_EQ(TrackAt(h, DSK_READTRACK, 0, 0, 18, 512, track.data()), NO_ERROR);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), ERROR_WRITE_PROTECT);
  EXPECT_EQ(FormatAt(h, 0, 0, 18, 512), ERROR_WRITE_PROTECT);
  DosClose(h);
  EXPECT_EQ(drives.Contents('A'), image);
}

TEST(DriveOpen, ASecondOpenerIsRefusedUntilTheFirstCloses) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  HFILE first = 0, second = 0;
  ASSERT_EQ(Open("A:", &first), NO_ERROR);
  EXPECT_EQ(Open("A:", &second), ERROR_SHARING_VIOLATION);
  // The same image mapped as both drives is the same diskette.
  drives.MapDrive('B', drives.ImagePath('A'));
  EXPECT_EQ(Open("B:", &second), ERROR_SHARING_VIOLATION);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens the path itself: what it inherited of this process's handle table
    // must not be what refuses it, the lock on the image must.
    std::unique_ptr<drives::Drive> drive;
    // The verdict travels in the exit status, since a failed expectation in the child would not
    // reach the parent's results. _exit skips the destructors and exit handlers, so the child does
    // not clean up the folder the parent still uses.
    _exit(drives::OpenDrivePath(drives.ImagePath('A'), true, &drive) == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process is refused too";

  ASSERT_EQ(DosClose(first), NO_ERROR);
  // The child has been waited for, so no descriptor it inherited can still hold the image when the
  // drive is opened again.
  ASSERT_EQ(Open("A:", &second), NO_ERROR);
  DosClose(second);
}

TEST(DriveOpen, WithoutSettingsTheDrivesAreImagesInTheDataFolder) {
  if (std::filesystem::exists("/dev/fd0")) GTEST_SKIP() << "this machine has a floppy drive";
  zarvix_test::TempDrives drives;
  std::string data = drives.Folder() + "/data";
  const char *oldData = std::getenv("XDG_DATA_HOME");
  // The value is copied before setenv, which may invalidate what getenv returned. After that,
  // oldData only tells whether the variable was set, which an empty copy could not.
  std::string saved = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  unsetenv("ZARVIX_DRIVE_A");
  EXPECT_EQ(drives::DrivePath('A'), data + "/zarvix/A.img");
  EXPECT_TRUE(std::filesystem::is_directory(data + "/zarvix")) << "the folder is made";
  HFILE h = 0;
  EXPECT_EQ(Open("A:", &h), ERROR_NOT_READY);
  drives.MapDrive('A', data + "/zarvix/A.img");
  drives.InsertFormatted('A', 720);
  std::filesystem::copy_file(drives.ImagePath('A'), data + "/zarvix/A.img");
  // MapDrive gave A a path of its own while the image was prepared. The setting is removed again
  // so that this open finds the file through the default path.
  unsetenv("ZARVIX_DRIVE_A");
  EXPECT_EQ(Open("A:", &h), NO_ERROR);
  DosClose(h);
  if (oldData)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}
