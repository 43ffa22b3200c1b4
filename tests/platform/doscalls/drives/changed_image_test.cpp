// An image file taken out from under an open drive: deleted, renamed away, or another file
// renamed over it. The diskette has left the drive then, so writing and formatting fail,
// and neither the old file nor the one now at the path is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

namespace {

std::vector<std::uint8_t> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

enum class Step { Write, Format };

struct Change {
  const char *what;
  void (*make)(const std::string &image, const std::string &other);
  APIRET rc;
};

const Change kChanges[] = {
    {"deleted", [](const std::string &image, const std::string &) { std::remove(image.c_str()); },
     ERROR_NOT_READY},
    {"renamed away",
     [](const std::string &image, const std::string &other) { std::rename(image.c_str(), other.c_str()); },
     ERROR_NOT_READY},
    {"another file renamed over it",
     [](const std::string &image, const std::string &other) { std::rename(other.c_str(), image.c_str()); },
     ERROR_WRONG_DISK},
    {"replaced by a link to itself",
     [](const std::string &image, const std::string &other) {
       std::rename(image.c_str(), other.c_str());
       std::filesystem::create_symlink(other, image);
     },
     NO_ERROR},
};

}  // namespace

TEST(DriveImageChanged, WritesAndFormatsStopWhenTheFileLeavesThePath) {
  for (Step step : {Step::Write, Step::Format}) {
    for (const Change &c : kChanges) {
      SCOPED_TRACE(std::string(c.what) + (step == Step::Write ? ", write" : ", format"));
      zarvix_test::TempDrives drives;
      const std::string image = drives.ImagePath('B'), other = drives.Folder() + "/other.img";
      drives.InsertFormatted('B', 1440);
      PutFile(other, zarvix_test::TempDrives::FormattedImage(720));
      HFILE h = 0;
      ASSERT_EQ(Open("B:", &h), NO_ERROR);
      std::vector<std::uint8_t> track(9216, 0x5A);
      ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), NO_ERROR);

      c.make(image, other);
      std::vector<std::uint8_t> atPath = FileBytes(image), atOther = FileBytes(other);
      APIRET rc = step == Step::Write ? TrackAt(h, DSK_WRITETRACK, 3, 1, 18, 512, track.data())
                                      : FormatAt(h, 0, 0, 18, 512);
      EXPECT_EQ(rc, c.rc);
      DosClose(h);
      if (c.rc != NO_ERROR) {
        EXPECT_TRUE(FileBytes(image) == atPath) << "the file now at the path was written";
        EXPECT_TRUE(FileBytes(other) == atOther) << "the file that left the path was written";
      }
    }
  }
}

// The file vanishing while the track is written: the write went to a file no longer in the
// drive, so it is not reported as done.
TEST(DriveImageChanged, AWriteDuringWhichTheFileIsReplacedFails) {
  zarvix_test::TempDrives drives;
  const std::string image = drives.ImagePath('A'), other = drives.Folder() + "/other.img";
  drives.InsertFormatted('A', 720);
  PutFile(other, zarvix_test::TempDrives::FormattedImage(720));
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  static std::string from, to;
  from = other;
  to = image;
  // The sync of the track's write is the moment another process renames its file in.
  static drives::sys::Table table;
  table = drives::sys::HostTable();
  table.fdatasync = [](int fd) {
    std::rename(from.c_str(), to.c_str());
    return ::fdatasync(fd);
  };
  const drives::sys::Table *before = drives::sys::SetTable(&table);
  std::vector<std::uint8_t> track(4608, 0x33);
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 1, 0, 9, 512, track.data()), ERROR_WRONG_DISK);
  drives::sys::SetTable(before);
  DosClose(h);
}

// A look at the path that cannot be made (the folder closed to this user, say) is no proof
// that the diskette is still in the drive: the write fails, whether the look before the
// transfer or the one after its sync is refused.
TEST(DriveImageChanged, AWriteWhosePathCannotBeCheckedFails) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 720);
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  std::vector<std::uint8_t> track(4608, 0x44);
  for (unsigned nth : {1u, 2u}) {
    SCOPED_TRACE(nth == 1 ? "before the transfer" : "after the sync");
    drives::sys::ClearFaults();
    drives::sys::InjectFault(drives::sys::Call::Statx, nth, EACCES);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 2, 0, 9, 512, track.data()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(drives::sys::CallCount(drives::sys::Call::Statx), nth) << "the write went on unchecked";
  }
  drives::sys::ClearFaults();
  EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 2, 0, 9, 512, track.data()), NO_ERROR);
  DosClose(h);
}
