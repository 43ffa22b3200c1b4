// The stand-in's own calls beside the platform's: the medium's identity, which stays while
// the same diskette stays in the drive and changes with another one; a sector read alone
// through a track layout's first-sector index; and the recalibration, which an image drive
// accepts and does nothing for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

namespace {

using Id = std::array<BYTE, MEDIUM_ID_SIZE>;

APIRET MediumId(HFILE h, Id *id) {
  BYTE zero = 0;
  ULONG parmLen = 1, dataLen = MEDIUM_ID_SIZE;
  return DosDevIOCtl(h, IOCTL_DISK, DSK_MEDIUMID, &zero, 1, &parmLen, id->data(), MEDIUM_ID_SIZE, &dataLen);
}

// The identity as a look of its own sees it: open, ask, close.
APIRET Look(Id *id) {
  HFILE h = 0;
  if (APIRET rc = Open("A:", &h, OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READONLY))
    return rc;
  APIRET rc = MediumId(h, id);
  DosClose(h);
  return rc;
}

// Gives the file a modification time long past, so that any later write stamps it anew
// however coarse the file system's clock is.
void Age(const std::string &path) {
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(DriveMediumId, TheSameImageKeepsItsIdentityAndAnyChangeByAnotherProgramGivesAnother) {
  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 720);
  std::string path = drives.ImagePath('A');
  Age(path);
  Id first{}, again{};
  ASSERT_EQ(Look(&first), NO_ERROR);
  ASSERT_EQ(Look(&again), NO_ERROR);
  EXPECT_EQ(first, again) << "nothing changed";

  struct Change {
    const char *what;
    void (*apply)(const std::string &path, const std::vector<std::uint8_t> &image);
  } changes[] = {
      {"written in place, same size",
       [](const std::string &p, const std::vector<std::uint8_t> &img) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);
         f.write(reinterpret_cast<const char *>(img.data()), 512);
       }},
      {"replaced by a rename",
       [](const std::string &p, const std::vector<std::uint8_t> &img) {
         std::ofstream(p + ".new", std::ios::binary)
             .write(reinterpret_cast<const char *>(img.data()), img.size());
         std::filesystem::rename(p + ".new", p);
       }},
      {"cut to nothing",
       [](const std::string &p, const std::vector<std::uint8_t> &) { std::filesystem::resize_file(p, 0); }},
  };
  Id before = first;
  for (const Change &change : changes) {
    Age(path);
    ASSERT_EQ(Look(&before), NO_ERROR) << change.what;
    change.apply(path, image);
    Id after{};
    ASSERT_EQ(Look(&after), NO_ERROR) << change.what;
    EXPECT_NE(before, after) << change.what;
  }
  drives.Eject('A');
  Id none{};
  EXPECT_EQ(Look(&none), ERROR_NOT_READY);
}

TEST(DriveMediumId, ASectorReadsAloneAndRecalibratingAnImageDoesNothing) {
  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Query(h, &block), NO_ERROR);
  // Sector 7 of cylinder 2, head 1: entry 6 of the track's layout, alone.
  std::vector<std::uint8_t> layout = Layout(18, 512, 2, 1);
  reinterpret_cast<TRACKLAYOUT *>(layout.data())->usFirstSector = 6;
  reinterpret_cast<TRACKLAYOUT *>(layout.data())->cSectors = 1;
  std::vector<std::uint8_t> sector(512);
  EXPECT_EQ(Track(h, DSK_READTRACK, layout, sector.data(), 512), NO_ERROR);
  std::size_t at = ((2 * 2 + 1) * 18 + 6) * 512;
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), image.begin() + at));
  BYTE zero = 0, one = 1;
  ULONG parmLen = 1;
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_RECALIBRATE, &zero, 1, &parmLen, nullptr, 0, nullptr), NO_ERROR);
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_RECALIBRATE, &one, 1, &parmLen, nullptr, 0, nullptr),
            ERROR_INVALID_PARAMETER);
  Id small{};
  ULONG dataLen = 8;
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_MEDIUMID, &zero, 1, &parmLen, small.data(), 8, &dataLen),
            ERROR_INVALID_PARAMETER);
  DosClose(h);
}

}  // namespace
