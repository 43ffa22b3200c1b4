// The parameter block of every standard format, from the boot sector and from the size
// alone, compared with images that mformat (which no one here wrote) makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

namespace {

struct FormatCase {
  unsigned kib;
  USHORT sectors, perTrack, heads, cylinders;
  BYTE media, deviceType;
};

const FormatCase kFormats[] = {
    {160, 320, 8, 1, 40, 0xFE, DEVTYPE_96TPI},      {180, 360, 9, 1, 40, 0xFC, DEVTYPE_96TPI},
    {320, 640, 8, 2, 40, 0xFF, DEVTYPE_96TPI},      {360, 720, 9, 2, 40, 0xFD, DEVTYPE_96TPI},
    {720, 1440, 9, 2, 80, 0xF9, DEVTYPE_UNKNOWN},   {1200, 2400, 15, 2, 80, 0xF9, DEVTYPE_96TPI},
    {1440, 2880, 18, 2, 80, 0xF0, DEVTYPE_UNKNOWN}, {1680, 3360, 21, 2, 80, 0xF0, DEVTYPE_UNKNOWN},
    {1722, 3444, 21, 2, 82, 0xF0, DEVTYPE_UNKNOWN}, {2880, 5760, 36, 2, 80, 0xF0, DEVTYPE_35_288MB},
};

BIOSPARAMETERBLOCK QueryA(APIRET *rc) {
  HFILE h = 0;
  BIOSPARAMETERBLOCK block;
  std::memset(&block, 0xEE, sizeof block);
  *rc = Open("A:", &h);
  if (*rc == NO_ERROR) {
    *rc = Query(h, &block);
    DosClose(h);
  }
  return block;
}

void ExpectBlock(const BIOSPARAMETERBLOCK &b, const FormatCase &f) {
  EXPECT_EQ(+b.usBytesPerSector, 512);
  EXPECT_EQ(+b.cSectors, f.sectors);
  EXPECT_EQ(+b.usSectorsPerTrack, f.perTrack);
  EXPECT_EQ(+b.cHeads, f.heads);
  EXPECT_EQ(+b.cCylinders, f.cylinders);
  EXPECT_EQ(+b.bMedia, f.media);
  EXPECT_EQ(+b.bDeviceType, f.deviceType);
  EXPECT_EQ(+b.fsDeviceAttr, DEVATTR_CHANGELINE);
  EXPECT_EQ(+b.cHiddenSectors, 0u);
  EXPECT_EQ(+b.cLargeSectors, 0u);
  EXPECT_EQ(+b.usReservedSectors, 1);
  EXPECT_EQ(+b.cFATs, 2);
  for (BYTE r : b.abReserved) EXPECT_EQ(r, 0);
}

}  // namespace

TEST(DriveGeometry, EveryStandardFormatFromBootSectorAndFromSize) {
  zarvix_test::TempDrives drives;
  for (const FormatCase &f : kFormats) {
    SCOPED_TRACE(f.kib);
    APIRET rc;
    drives.InsertFormatted('A', f.kib);
    BIOSPARAMETERBLOCK fromBoot = QueryA(&rc);
    ASSERT_EQ(rc, NO_ERROR);
    ExpectBlock(fromBoot, f);

    // No boot sector at all: the size alone gives the same block.
    drives.InsertBytes('A', std::vector<std::uint8_t>(f.kib * 1024, 0));
    BIOSPARAMETERBLOCK fromSize = QueryA(&rc);
    ASSERT_EQ(rc, NO_ERROR);
    EXPECT_EQ(std::memcmp(&fromBoot, &fromSize, sizeof fromBoot), 0);
  }
}

TEST(DriveGeometry, MformatImagesGiveTheBlockComputedFromTheirSize) {
  zarvix_test::TempDrives drives;
  struct Peer {
    const char *args;
    unsigned kib;
  } peers[] = {{"-f 160", 160},           {"-f 180", 180},   {"-f 320", 320},
               {"-f 360", 360},           {"-f 720", 720},   {"-f 1200", 1200},
               {"-f 1440", 1440},         {"-f 2880", 2880}, {"-t 80 -h 2 -s 21", 1680},
               {"-t 82 -h 2 -s 21", 1722}};
  for (const Peer &p : peers) {
    SCOPED_TRACE(p.args);
    drives.Eject('A');
    std::string command =
        std::string("mformat -C ") + p.args + " -i " + drives.ImagePath('A') + " :: >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "mformat is not installed";
    APIRET rc;
    BIOSPARAMETERBLOCK peer = QueryA(&rc);
    ASSERT_EQ(rc, NO_ERROR);
    drives.InsertBytes('A', std::vector<std::uint8_t>(p.kib * 1024, 0));
    BIOSPARAMETERBLOCK computed = QueryA(&rc);
    ASSERT_EQ(rc, NO_ERROR);
    EXPECT_EQ(std::memcmp(&peer, &computed, sizeof peer), 0);
  }
}

// A boot sector whose BPB cannot describe a walkable diskette is ignored: an image of a
// standard size still reads as that format.
TEST(DriveGeometry, GarbageBpbOnStandardSizeFallsBackToTheSize) {
  struct Garbage {
    const char *what;
    std::size_t at;
    unsigned value;
  } cases[] = {{"zero sectors per track", 24, 0},
               {"zero heads", 26, 0},
               {"sector size 0", 11, 0},
               {"sector size 4096", 11, 4096},
               {"sectors not whole cylinders", 19, 2881},
               {"three heads", 26, 3},
               {"160 cylinders of 9 sectors", 24, 9}};
  zarvix_test::TempDrives drives;
  for (const Garbage &g : cases) {
    SCOPED_TRACE(g.what);
    std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
    image[g.at] = std::uint8_t(g.value);
    image[g.at + 1] = std::uint8_t(g.value >> 8);
    // A different media byte shows whether the BPB or the size table was used.
    image[21] = 0xF9;
    drives.InsertBytes('A', image);
    APIRET rc;
    BIOSPARAMETERBLOCK b = QueryA(&rc);
    ASSERT_EQ(rc, NO_ERROR);
    EXPECT_EQ(+b.cSectors, 2880);
    EXPECT_EQ(+b.usSectorsPerTrack, 18);
    EXPECT_EQ(+b.cHeads, 2);
    EXPECT_EQ(+b.bMedia, 0xF0);
  }
}

// A BPB of more cylinders than a drive reaches on a file of no standard size is no
// diskette: refused when the drive is opened, before a copy could read it whole and then
// fail half-way through formatting the target.
TEST(DriveGeometry, ABpbBeyondTheDrivesCylindersIsNoDiskette) {
  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 720);
  image.resize(90 * 2 * 9 * 512);  // 90 cylinders of 9 sectors
  image[19] = (90 * 18) & 0xFF;
  image[20] = (90 * 18) >> 8;
  drives.InsertBytes('A', image);
  APIRET rc;
  QueryA(&rc);
  EXPECT_EQ(rc, ERROR_IMAGE_UNKNOWN);

  image.resize(86 * 2 * 9 * 512);  // the most a drive reaches
  image[19] = (86 * 18) & 0xFF;
  image[20] = (86 * 18) >> 8;
  drives.InsertBytes('A', image);
  BIOSPARAMETERBLOCK b = QueryA(&rc);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(+b.cCylinders, 86);
  HFILE h = 0;
  ASSERT_EQ(Open("A:", &h), NO_ERROR);
  EXPECT_EQ(FormatAt(h, 0, 0, 9, 512), NO_ERROR);
  EXPECT_EQ(FormatAt(h, 85, 0, 9, 512), NO_ERROR) << "every cylinder of it can be formatted";
  DosClose(h);
}

TEST(DriveGeometry, ValidBpbOfAnOddShapeIsUsedAsItStands) {
  zarvix_test::TempDrives drives;
  // 80 cylinders of 10 sectors: 800K, no standard size.
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
  image.resize(800 * 1024);
  image[19] = 1600 & 0xFF;
  image[20] = 1600 >> 8;
  image[24] = 10;
  drives.InsertBytes('A', image);
  APIRET rc;
  BIOSPARAMETERBLOCK b = QueryA(&rc);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(+b.cSectors, 1600);
  EXPECT_EQ(+b.usSectorsPerTrack, 10);
  EXPECT_EQ(+b.cCylinders, 80);
  EXPECT_EQ(+b.bDeviceType, DEVTYPE_UNKNOWN);
}
